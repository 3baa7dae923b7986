// End to end, the focus window beside the main window: opened from the table's focus button,
// a list and a platform picked in it, a status dot clicked there shows in the main window's
// table; the same button closes it again. A screenshot holds both windows.
//
// e2e.mjs registers these with `focusChecks`; alone: node tests/e2e/focus.mjs <build folder>

import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { runChecks, withProgram } from "./driver.mjs";
import { PLATFORMS } from "./fixture.mjs";

const LIST = "e2e-list";
const TRACK = "e2e-rain";

async function makeCatalogue(d) {
  for (const [i, [id, name, code]] of PLATFORMS.entries()) {
    await d.sql("INSERT INTO platforms (id, name, code, sort_order) VALUES (?, ?, ?, ?)", [id, name, code, i]);
  }
  await d.sql("INSERT INTO lists (id, name, sort_order) VALUES (?, 'Stocks', 5)", [LIST]);
  await d.sql("INSERT INTO list_platforms (list_id, platform_id, sort_order) VALUES (?, 'e2e-p1', 0), (?, 'e2e-p2', 1)", [LIST, LIST]);
  await d.sql(
    "INSERT INTO tracks (id, title, list_id, stage, added_at, touched_at) VALUES (?, 'Rain on Glass', ?, 'catalog', datetime('now'), datetime('now'))",
    [TRACK, LIST],
  );
  await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
  await d.waitForCatalog();
  await d.waitFor("return document.querySelectorAll('.track-row').length", 1, 30000);
}

export function focusChecks({ check, program, outDir }) {
  check("focus window: a dot clicked in it shows in the main table; the focus button closes it", async () => {
    await withProgram(program, "focus", async (d) => {
      await d.waitForCatalog();
      await makeCatalogue(d);
      const [main] = await d.handles();
      await d.clickWhere(".side-btn", "return e.getAttribute('aria-label') === 'Open the focus window'");
      const handles = await d.windowCount(2);
      const side = handles.find((h) => h !== main);

      await d.switchTo(side);
      await d.waitFor("return Boolean(document.querySelector('.focus-listbutton'))", true, 30000);
      await d.clickWhere(".focus-listbutton", "return true");
      await d.clickWhere("[role=menuitemradio]", "return e.textContent.includes('Stocks')");
      await d.waitFor("return document.querySelector('.focus-listbutton').getAttribute('aria-label')", "List: Stocks. Change list");
      await d.clickWhere(".focus-toggle input", "return e.closest('label').textContent.includes('Pond5')");
      await d.waitFor("return document.querySelectorAll('.focus-row').length", 1);
      await d.clickWhere(".focus-row .pdot", "return e.getAttribute('aria-label') === 'Pond5: Not marked'");
      await d.waitFor("return document.querySelector('.focus-row .pdot').getAttribute('aria-label')", "Pond5: Live");

      await d.switchTo(main);
      await d.waitFor(`return document.querySelector('.track-row .pdot[data-col="e2e-p1"]')?.getAttribute('aria-label') ?? ''`, (v) => v.includes("Live"));
      await d.waitForRows("SELECT status FROM track_platform_status WHERE track_id = ? AND platform_id = 'e2e-p1'", [TRACK], (rows) => rows[0]?.status === "uploaded");

      // Both windows, as the X server shows them.
      const shot = join(outDir, "focus-window.png");
      execFileSync("import", ["-window", "root", shot]);
      const colours = Number(execFileSync("identify", ["-format", "%k", shot], { encoding: "utf8" }));
      if (!(colours > 1)) throw new Error(`the screenshot is blank (${colours} colour)`);

      await d.clickWhere(".side-btn", "return e.getAttribute('aria-label') === 'Close the focus window'");
      await d.windowCount(1);
      await d.waitFor("return document.querySelector('.side-btn')?.getAttribute('aria-pressed')", "false");
    });
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const build = resolve(process.argv[2] ?? "build");
  const outDir = join(build, "e2e");
  mkdirSync(outDir, { recursive: true });
  const checks = [];
  focusChecks({ check: (name, body) => checks.push({ name, body }), program: join(build, "src/app/tunewell-automation"), outDir });
  await runChecks(checks);
}
