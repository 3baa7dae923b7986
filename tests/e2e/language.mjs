// End to end, the interface's languages: choosing "Русский" in Settings → Appearance reloads
// the window in Russian, the status picker names the five statuses in Russian, and a
// screenshot of the Russian main window is saved in the build folder.
//
// e2e.mjs registers these with `languageChecks`.

import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { withProgram } from "./driver.mjs";
import { OLD_TOUCHED, PLATFORMS, TITLE, TRACK } from "./fixture.mjs";

const CONTROL = "\uE009";
const ESCAPE = "\uE00C";

const shownTab = "return document.querySelector('.settings-panel .settings-title')?.textContent ?? 'closed'";

export function languageChecks({ check, program, outDir }) {
  check("language: Русский in Appearance reloads the window in Russian; the picker names the statuses in Russian; screenshot", async () => {
    await withProgram(program, "language", async (d) => {
      await d.waitForCatalog();
      for (const [i, [id, name, code]] of PLATFORMS.entries()) {
        await d.sql("INSERT INTO platforms (id, name, code, sort_order, group_id, hidden) VALUES (?, ?, ?, ?, 'default-group', 0)", [id, name, code, i]);
      }
      await d.sql(
        "INSERT INTO tracks (id, title, stage, catalog_no, added_at, updated_at, touched_at) VALUES (?, ?, 'catalog', '1', datetime('now'), datetime('now'), ?)",
        [TRACK, TITLE, OLD_TOUCHED],
      );

      // Settings → Appearance → Русский. A press of Ctrl+, within 350 ms of another is
      // rightly dropped; press again until the window is there.
      // A second press while the first is still opening the window would ask for the
      // remembered tab again after the click below, so each press gets time to land.
      for (let i = 0; ; i++) {
        await d.keys([CONTROL], ",");
        const shown = await d.waitFor(shownTab, (t) => t !== "closed", 8000).catch(() => null);
        if (shown) break;
        if (i === 2) throw new Error("Ctrl+, did not open the settings");
      }
      await d.steady(shownTab, ".settings-panel");
      await d.clickText(".settings-rail-item", "Appearance");
      await d.waitFor(shownTab, "Appearance");
      await d.script("window.__e2eOld = true; return null");
      await d.clickText(".lang-button", "Русский");

      // The window loads again, in Russian, with the catalogue the bridge wrote.
      await d.waitFor("return !window.__e2eOld", true, 30000);
      await d.waitForCatalog();
      await d.waitFor("return document.documentElement.lang", "ru");
      await d.waitFor("return document.querySelector('.view-title')?.textContent ?? ''", "Все треки");
      await d.waitFor("return document.querySelectorAll('.track-row .pdot').length", PLATFORMS.length, 30000);
      await d.steady(`return [...document.querySelectorAll('.track-row .pdot')].map((e) => e.getBoundingClientRect().left)`, ".track-row .pdot");

      // A right click on a dot opens the status picker.
      const dot = await d.find(`.track-row [data-col="${PLATFORMS[0][0]}"]`);
      await d.mouse([
        { type: "pointerMove", origin: { "element-6066-11e4-a52e-4f735466cecf": dot }, x: 0, y: 0, duration: 0 },
        { type: "pointerDown", button: 2 },
        { type: "pointerUp", button: 2 },
      ]);
      await d.releaseActions().catch(() => {});
      await d.waitFor("return !!document.querySelector('.status-picker:not(.is-closing)')", true);
      const names = await d.waitFor(
        "return [...document.querySelectorAll('.status-picker:not(.is-closing) [data-status]')].map((e) => (e.getAttribute('aria-label') || e.textContent).trim()).sort().join(' · ')",
        (t) => t.split(" · ").length === 5,
      );
      const expected = ["В продаже", "Загрузить", "На проверке", "Отклонён", "Не отмечен"].sort().join(" · ");
      if (names !== expected) throw new Error(`the picker reads ${names}, not ${expected}`);
      await d.keys([], ESCAPE);
      await d.waitFor("return !!document.querySelector('.status-picker')", false);

      const png = await d.screenshot();
      const shot = join(outDir, "russian-main-window.png");
      writeFileSync(shot, png);
      const colours = Number(execFileSync("identify", ["-format", "%k", shot], { encoding: "utf8" }));
      if (!(colours > 1)) throw new Error(`the screenshot is blank (${colours} colour)`);
    });
  });
}
