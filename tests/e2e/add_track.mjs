// End to end, Add track in the real window: Ctrl+N opens the dialog, a title and Enter add a
// catalogue track, which the catalogue then shows selected; the dialog is saved as a picture.
//
// e2e.mjs registers these with `addTrackChecks`; alone: node tests/e2e/add_track.mjs <build folder>

import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { runChecks, withProgram } from "./driver.mjs";

const DIALOG = "return Boolean(document.querySelector('[role=dialog][aria-label=\"Add track\"]'))";
const FOCUS_IN_TITLE = "return document.activeElement?.getAttribute('aria-label') || ''";

async function keys(d, list) {
  const actions = [];
  for (const k of list) {
    if (Array.isArray(k)) {
      const [held, key] = k;
      actions.push({ type: "keyDown", value: held }, { type: "keyDown", value: key }, { type: "keyUp", value: key }, { type: "keyUp", value: held });
    } else {
      for (const ch of k) actions.push({ type: "keyDown", value: ch }, { type: "keyUp", value: ch });
    }
  }
  await d.actions([{ type: "key", id: "keyboard", actions }]);
  await d.releaseActions().catch(() => {});
}

const CONTROL = "\uE009";
const ENTER = "\uE007";

async function openDialog(d) {
  await d.waitForCatalog();
  await d.click(await d.find(".view-title"));
  await keys(d, [[CONTROL, "n"]]);
  await d.waitFor(DIALOG, true);
  await d.waitFor(FOCUS_IN_TITLE, "Title");
}

export function addTrackChecks({ check, program, outDir }) {
  check("add track: Ctrl+N, a title and Enter add a catalogue track that opens selected", async () => {
    await withProgram(program, "add-track", async (d) => {
      await openDialog(d);
      await d.waitFor("return document.querySelector('.add-foot .btn-accent')?.textContent || ''", "Add to catalog");
      await keys(d, ["Paper Moon", ENTER]);
      await d.waitFor(DIALOG, false);
      const rows = await d.select("SELECT id, stage, catalog_no FROM tracks WHERE title = 'Paper Moon'");
      if (rows.length !== 1 || rows[0].stage !== "catalog" || !rows[0].catalog_no) throw new Error(`added rows: ${JSON.stringify(rows)}`);
      const id = rows[0].id;
      await d.waitFor(`return document.querySelector('.track-row[data-track-id="${id}"]') ? 'shown' : ''`, "shown");
      await d.waitFor(
        `return document.querySelector('.track-row[data-track-id="${id}"]')?.getAttribute('aria-selected') === 'true' || document.querySelector('.track-row[data-track-id="${id}"]')?.classList.contains('is-selected') ? 'selected' : ''`,
        "selected",
      );
    });
  });

  check("add track: the dialog is saved as a picture", async () => {
    await withProgram(program, "add-track-picture", async (d) => {
      await openDialog(d);
      await keys(d, ["Night Drive"]);
      await d.steady("return document.querySelector('.add-dialog')?.getBoundingClientRect().toJSON() ?? null", ".add-dialog");
      await d.waitFor("return document.fonts.status", "loaded");
      writeFileSync(join(outDir, "add-track.png"), await d.screenshot());
    });
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const build = resolve(process.argv[2] ?? "build");
  const outDir = join(build, "e2e");
  mkdirSync(outDir, { recursive: true });
  const checks = [];
  addTrackChecks({ check: (name, body) => checks.push({ name, body }), program: join(build, "src/app/tunewell-automation"), outDir });
  await runChecks(checks);
}
