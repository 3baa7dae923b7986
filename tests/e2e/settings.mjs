// End to end, the settings window and the main window's keys: Ctrl+, opens the tab shown
// last, a key rebound in the Shortcuts tab starts its command, and a window of 1,100 px
// keeps the sidebar collapsed when Tab asks to open it. Saves a screenshot of the settings
// window in the build folder.
//
// e2e.mjs registers these with `settingsChecks`.

import { existsSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { withProgram } from "./driver.mjs";

const CONTROL = "\uE009";
const ESCAPE = "\uE00C";
const TAB = "\uE004";

const shownTab = "return document.querySelector('.settings-panel .settings-title')?.textContent ?? 'closed'";
const notice = "return document.querySelector('.notice')?.textContent ?? ''";

async function clickText(d, css, text) {
  const id = await d.script(
    `const el = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.trim() === arguments[1] || e.getAttribute('aria-label') === arguments[1]);
     if (!el) return null; el.scrollIntoView({block: 'center'}); el.dataset.e2e = 'target'; return true;`,
    [css, text],
  );
  if (!id) throw new Error(`no ${css} reading ${text}`);
  await d.click(await d.find("[data-e2e='target']"));
  await d.script("document.querySelector(\"[data-e2e='target']\")?.removeAttribute('data-e2e'); return null");
}

export function settingsChecks({ check, program, outDir }) {
  check("settings: Ctrl+, opens the tab shown last; a rebound key runs its command; screenshot", async () => {
    await withProgram(program, "settings", async (d, { data }) => {
      await d.waitForCatalog();
      await d.keys([CONTROL], ",");
      await d.waitFor(shownTab, "Files");
      await clickText(d, ".settings-rail-item", "Keyboard shortcuts");
      await d.waitFor(shownTab, "Keyboard shortcuts");
      await d.keys([], ESCAPE);
      await d.waitFor(shownTab, "closed");
      // A new load of the window remembers it too (and starts a fresh repeat guard: the
      // same key within 350 ms would rightly do nothing).
      await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
      await d.waitForCatalog();
      await d.keys([CONTROL], ",");
      await d.waitFor(shownTab, "Keyboard shortcuts");

      // Back up now has no keys of its own; give it Ctrl+B and use them.
      await clickText(d, ".sk-keys", "Back up now: no keys. Add keys");
      await d.waitFor("return document.querySelector('.sk-row.is-recording')?.dataset.command ?? ''", "backup");
      await d.keys([CONTROL], "b");
      await d.waitFor("return localStorage.getItem('kt.shortcuts')", JSON.stringify({ backup: "⌘B" }));
      await d.keys([], ESCAPE);
      await d.waitFor(shownTab, "closed");
      const pressed = Date.now();
      await d.keys([CONTROL], "b");
      await d.waitFor(notice, "Backup saved on this computer.");
      // A copy made within the launch copy's second takes its name, so look at the times.
      const copies = readdirSync(join(data, "backups")).filter((f) => f.endsWith(".db"));
      const newest = Math.max(...copies.map((f) => statSync(join(data, "backups", f)).mtimeMs));
      if (!(newest >= pressed - 1000)) throw new Error(`no copy made after the key: ${copies.join(", ")}`);

      // The window on its About tab, for the eye. (A press within 350 ms of the last Ctrl+,
      // is rightly dropped; press again until the window is there.)
      for (let i = 0; ; i++) {
        await d.keys([CONTROL], ",");
        const shown = await d.waitFor(shownTab, (t) => t !== "closed", 1000).catch(() => null);
        if (shown) break;
        if (i === 4) throw new Error("Ctrl+, did not open the settings");
      }
      await clickText(d, ".settings-rail-item", "About");
      await d.waitFor(shownTab, "About");
      await d.async(`const done = arguments[arguments.length - 1];
        document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(null))));`);
      const png = await d.screenshot();
      const shot = join(outDir, "settings-window.png");
      writeFileSync(shot, png);
      const colours = Number(execFileSync("identify", ["-format", "%k", shot], { encoding: "utf8" }));
      if (!(colours > 1) || !existsSync(shot)) throw new Error(`the screenshot is blank (${colours} colour)`);

      // The licences of this build load on request.
      await clickText(d, ".settings-button", "Show licenses");
      await d.waitFor("return /^\\d+ libraries and one font\\.$/.test(document.querySelector('.lic-count')?.textContent ?? '')", true);
      // And the view sits inside the window, not somewhere below its long list.
      await d.waitFor(
        "const r = document.querySelector('.lic-view').getBoundingClientRect(); return r.top >= 0 && r.bottom <= innerHeight && r.height > 200",
        true,
      );
    });
  });

  check("a window of 1,100 px answers Tab with the narrow-window notice", async () => {
    await withProgram(program, "narrow", async (d) => {
      await d.waitForCatalog();
      await d.call("POST", d.s("/window/rect"), { width: 1100, height: 800 });
      await d.waitFor("return window.matchMedia('(max-width: 1140px)').matches", true);
      await d.waitFor("return document.body.classList.contains('sb-rail')", true);
      await d.keys([], TAB);
      await d.waitFor(notice, "Window is too narrow — the sidebar stays collapsed.");
      const stored = await d.script("return localStorage.getItem('kt.sbRail')");
      if (stored !== null) throw new Error(`the rail was stored as ${stored}`);
    });
  });
}
