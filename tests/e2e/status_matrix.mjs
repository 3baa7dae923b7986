// End to end checks of the status matrix, registered by e2e.mjs with `statusMatrixChecks`:
// a click on a dot with undo, a paint stroke over three dots with one undo, and a
// screenshot of the table in the build folder.
//
// The catalogue is made through the program's own database bridge (the statements the
// interface sends), then the page is loaded again so the main window reads it at start.

import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { withProgram } from "./driver.mjs";
import { CTRL_Z, OLD_TOUCHED, PLATFORMS, TITLE, TRACK } from "./fixture.mjs";

// Three platforms in the seed group and one unfiled catalogue track touched long ago; the
// third platform already has the track under review.
async function makeCatalogue(d) {
  for (const [i, [id, name, code]] of PLATFORMS.entries()) {
    await d.sql("INSERT INTO platforms (id, name, code, sort_order, group_id, hidden) VALUES (?, ?, ?, ?, 'default-group', 0)", [id, name, code, i]);
  }
  await d.sql(
    "INSERT INTO tracks (id, title, stage, catalog_no, added_at, updated_at, touched_at) VALUES (?, ?, 'catalog', '1', datetime('now'), datetime('now'), ?)",
    [TRACK, TITLE, OLD_TOUCHED],
  );
  await d.sql("INSERT INTO track_platform_status (id, track_id, platform_id, status) VALUES ('e2e-s3', ?, 'e2e-p3', 'pending')", [TRACK]);
  // The old page carries a mark the new one lacks.
  await d.script("window.__e2eOld = true; location.reload(); return null");
  await d.waitFor("return !window.__e2eOld", true);
  await d.waitForCatalog();
  await d.waitFor(`return document.querySelectorAll('.track-row .pdot').length`, PLATFORMS.length);
  // Pointer actions aim at the dots once the table stands still.
  await d.steady(`return [...document.querySelectorAll('.track-row .pdot')].map((e) => e.getBoundingClientRect().left)`, ".track-row .pdot");
}

const dotLabel = (platformId) =>
  `return document.querySelector('.track-row .pdot[data-col="${platformId}"]')?.getAttribute('aria-label') ?? ''`;

async function pressUndo(d) {
  await d.actions(CTRL_Z);
  await d.releaseActions();
}

async function waitForSql(sql, file, query, expected, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = sql(file, query);
    if (last === expected) return;
    if (Date.now() > end) throw new Error(`${query}: waited for ${JSON.stringify(expected)}, last saw ${JSON.stringify(last)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

export function statusMatrixChecks({ check, program, sql, outDir }) {
  check("table: a click on a dot writes Live, and Ctrl+Z puts back not marked with the old touched time", async () => {
    await withProgram(program, "e2e-table-click", async (d, { data }) => {
      await d.waitForCatalog();
      await makeCatalogue(d);
      const db = join(data, "korlem-tracks.db");
      await d.waitFor(dotLabel("e2e-p1"), "Pond5: Not marked");
      const dot = await d.find('.track-row .pdot[data-col="e2e-p1"]');
      await d.call("POST", d.s(`/element/${dot}/click`), {});
      await d.waitFor(dotLabel("e2e-p1"), "Pond5: Live");
      await waitForSql(sql, db, `SELECT status FROM track_platform_status WHERE track_id='${TRACK}' AND platform_id='e2e-p1'`, "uploaded");
      const touched = sql(db, `SELECT touched_at FROM tracks WHERE id='${TRACK}'`);
      if (touched === OLD_TOUCHED) throw new Error("the click did not stamp the track as touched");

      await pressUndo(d);
      await d.waitFor(
        `return document.body.innerText.includes('Undone: Set Live on Pond5 for \u201c${TITLE}\u201d.')`,
        true,
      );
      await d.waitFor(dotLabel("e2e-p1"), "Pond5: Not marked");
      await waitForSql(sql, db, `SELECT status FROM track_platform_status WHERE track_id='${TRACK}' AND platform_id='e2e-p1'`, "not_marked");
      await waitForSql(sql, db, `SELECT touched_at FROM tracks WHERE id='${TRACK}'`, OLD_TOUCHED);
    });
  });

  check("table: a paint stroke across three dots writes all three, one undo takes them back; screenshot", async () => {
    await withProgram(program, "e2e-table-paint", async (d, { data }) => {
      await d.waitForCatalog();
      await makeCatalogue(d);
      const db = join(data, "korlem-tracks.db");
      const statuses = `SELECT group_concat(platform_id || '=' || status, ' ') FROM (SELECT platform_id, status FROM track_platform_status WHERE track_id='${TRACK}' ORDER BY platform_id)`;

      await d.call("POST", d.s(`/element/${await d.find('button[aria-label="Choose paint brush status"]')}/click`), {});
      await d.call("POST", d.s(`/element/${await d.find('.paint-brush-menu [role="menuitemradio"]')}/click`), {});
      await d.waitFor("return document.querySelectorAll('.paint-target').length", PLATFORMS.length);
      await d.steady(`return [...document.querySelectorAll('.paint-target')].map((e) => e.getBoundingClientRect().left)`, ".paint-target");

      const targets = [];
      for (const [id] of PLATFORMS) targets.push(await d.find(`.paint-target[data-platform-id="${id}"]`));
      const origin = (el) => ({ type: "pointerMove", duration: 60, origin: { "element-6066-11e4-a52e-4f735466cecf": el }, x: 0, y: 0 });
      await d.call("POST", d.s("/actions"), {
        actions: [
          {
            type: "pointer",
            id: "mouse",
            parameters: { pointerType: "mouse" },
            actions: [
              origin(targets[0]),
              { type: "pointerDown", button: 0 },
              origin(targets[1]),
              origin(targets[2]),
              { type: "pointerUp", button: 0 },
            ],
          },
        ],
      });
      await d.call("DELETE", d.s("/actions"));
      await waitForSql(sql, db, statuses, "e2e-p1=uploaded e2e-p2=uploaded e2e-p3=uploaded");
      await d.waitFor("return document.body.innerText.includes('Painted Live on 3 status cells.')", true);

      // The table with its matrix, for the build folder.
      const png = await d.screenshot();
      const shot = join(outDir, "table.png");
      writeFileSync(shot, png);
      const colours = Number(execFileSync("identify", ["-format", "%k", shot], { encoding: "utf8" }));
      if (!(colours > 1)) throw new Error(`the table screenshot is blank (${colours} colour)`);

      await pressUndo(d);
      const expected = "e2e-p1=not_marked e2e-p2=not_marked e2e-p3=pending";
      await waitForSql(sql, db, statuses, expected);
      await waitForSql(sql, db, `SELECT touched_at FROM tracks WHERE id='${TRACK}'`, OLD_TOUCHED);
    });
  });
}
