// End to end, the In progress board in the real window: dragging a card into the next column
// moves it there and Ctrl+Z puts it back in its place; a to-do added in the card shows as the
// card's progress; the board is saved as a picture.
//
// e2e.mjs registers these with `boardChecks`; alone: node tests/e2e/board.mjs <build folder>

import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { runChecks, withProgram } from "./driver.mjs";
import { CTRL_Z } from "./fixture.mjs";

const STAGES = [
  ["e2e-s1", "Writing", 9, 1],
  ["e2e-s2", "Mix", 11, 2],
  ["e2e-s3", "Master", 2, 3],
];
const CARDS = [
  ["e2e-1", "Blue Hour", "e2e-s1", 1],
  ["e2e-2", "Night Drive", "e2e-s1", 2],
  ["e2e-3", "Morning Light", "e2e-s2", 1],
];

const column = (stageId) =>
  `return [...document.querySelectorAll('.bv-column[data-stage-id="${stageId}"] .bv-card')].map((e) => e.dataset.trackId).join(' ')`;

async function makeBoard(d) {
  await d.waitForCatalog();
  await d.sql("DELETE FROM wip_stages");
  for (const [id, name, color, order] of STAGES) {
    await d.sql("INSERT INTO wip_stages (id, name, color, sort_order) VALUES (?, ?, ?, ?)", [id, name, color, order]);
  }
  for (const [id, title, stage, sort] of CARDS) {
    await d.sql(
      "INSERT INTO tracks (id, title, stage, wip_stage_id, wip_sort, added_at, touched_at) VALUES (?, ?, 'in_progress', ?, ?, datetime('now'), datetime('now'))",
      [id, title, stage, sort],
    );
  }
  await d.sql("INSERT INTO track_todos (id, track_id, text, done, sort_order) VALUES ('e2e-t1', 'e2e-3', 'Check mono', 1, 1)");
  await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
  await d.waitForCatalog();
  await d.script(
    `const row = [...document.querySelectorAll('.sb-row')].find((e) => e.querySelector('.sb-label')?.textContent.trim() === 'In progress');
     row?.click(); return Boolean(row)`,
  );
  await d.waitFor(column("e2e-s1"), "e2e-1 e2e-2", 30000);
}


export function boardChecks({ check, program, outDir }) {
  check("board: a card dragged to the next column moves there; Ctrl+Z puts it back in place", async () => {
    await withProgram(program, "board-drag", async (d) => {
      await makeBoard(d);
      const from = await d.centre('.bv-card[data-track-id="e2e-1"]');
      const to = await d.centre('.bv-column[data-stage-id="e2e-s2"] .bv-body');
      await d.mouse([
        { type: "pointerMove", x: from.x, y: from.y, duration: 0 },
        { type: "pointerDown", button: 0 },
        { type: "pointerMove", x: from.x + 10, y: from.y + 2, duration: 60 },
        { type: "pointerMove", x: to.x, y: to.y + 40, duration: 300 },
        { type: "pointerMove", x: to.x + 2, y: to.y + 44, duration: 100 },
        { type: "pointerUp", button: 0 },
      ]);
      await d.releaseActions().catch(() => {});
      await d.waitFor(column("e2e-s2"), "e2e-3 e2e-1");
      await d.waitFor(column("e2e-s1"), "e2e-2");
      // The board moves the card as soon as it is dropped; the write follows.
      await d.waitForRows("SELECT wip_stage_id AS s FROM tracks WHERE id = 'e2e-1'", [], (rows) => rows[0]?.s === "e2e-s2");
      await d.click(await d.find(".bv-head .view-title"));
      await d.actions(CTRL_Z);
      await d.releaseActions().catch(() => {});
      await d.waitFor(column("e2e-s1"), "e2e-1 e2e-2");
      await d.waitFor(column("e2e-s2"), "e2e-3");
      await d.waitFor("return document.fonts.status", "loaded");
      writeFileSync(join(outDir, "board.png"), await d.screenshot());
    });
  });

  check("board: a to-do added in the card shows as the card's progress", async () => {
    await withProgram(program, "board-todo", async (d) => {
      await makeBoard(d);
      await d.click(await d.find('.bv-card[data-track-id="e2e-3"]'));
      await d.waitFor("return document.querySelector('.bv-card[data-track-id=\"e2e-3\"] .bv-done')?.textContent || ''", "1/1");
      await d.waitFor("return Boolean(document.querySelector('textarea[aria-label=\"Add an item\"]'))", true);
      const box = await d.find('textarea[aria-label="Add an item"]');
      await d.click(box);
      await d.call("POST", d.s(`/element/${box}/value`), { text: "Render WAV\uE007" });
      await d.waitFor("return document.querySelector('.bv-card[data-track-id=\"e2e-3\"] .bv-done')?.textContent || ''", "1/2");
      await d.waitForRows("SELECT text FROM track_todos WHERE track_id = 'e2e-3' ORDER BY sort_order", [], (rows) => rows.map((r) => r.text).join("|") === "Check mono|Render WAV");
    });
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const build = resolve(process.argv[2] ?? "build");
  const outDir = join(build, "e2e");
  mkdirSync(outDir, { recursive: true });
  const checks = [];
  boardChecks({ check: (name, body) => checks.push({ name, body }), program: join(build, "src/app/tunewell-automation"), outDir });
  await runChecks(checks);
}
