// End to end, the first-run setup and "Clear catalog": a fresh data folder opens the setup
// at step 1; after skipping it, Import & export runs it again, two ticked services become two
// status columns, and "Reset everything" brings the setup back. Saves a screenshot of the
// setup in the build folder.
//
// e2e.mjs registers these with `setupChecks`.

import { execFileSync } from "node:child_process";
import { existsSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { withProgram } from "./driver.mjs";

const OPEN = "return document.documentElement.dataset.catalog || ''";
const SETUP = "return document.querySelector('[role=dialog][aria-label=\"Set up tunewell\"] h2')?.textContent ?? 'closed'";
const CONTROL = "\uE009";

async function clickText(d, css, text) {
  const found = await d.script(
    `const el = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.trim() === arguments[1] || e.getAttribute('aria-label') === arguments[1]);
     if (!el) return null; el.scrollIntoView({block: 'center'}); el.dataset.e2e = 'target'; return true;`,
    [css, text],
  );
  if (!found) throw new Error(`no ${css} reading ${text}`);
  await d.click(await d.find("[data-e2e='target']"));
  await d.script("document.querySelector(\"[data-e2e='target']\")?.removeAttribute('data-e2e'); return null");
}

async function openSettings(d) {
  for (let i = 0; ; i++) {
    await d.actions([
      {
        type: "key",
        id: "keyboard",
        actions: [
          { type: "keyDown", value: CONTROL },
          { type: "keyDown", value: "," },
          { type: "keyUp", value: "," },
          { type: "keyUp", value: CONTROL },
        ],
      },
    ]);
    await d.releaseActions().catch(() => {});
    const shown = await d.waitFor("return Boolean(document.querySelector('.settings-panel'))", true, 1000).catch(() => null);
    if (shown) return;
    if (i === 4) throw new Error("Ctrl+, did not open the settings");
  }
}

export function setupChecks({ check, program, outDir }) {
  check("setup: first start, skip, run again with two services, reset everything; screenshot", async () => {
    await withProgram(program, "setup", async (d) => {
      await d.waitFor(OPEN, "open", 30000);
      await d.waitFor(SETUP, "Start with what you have");
      const left = await d.script("return document.querySelector('.setup-skip').textContent");
      if (left !== "Skip setup") throw new Error(`the setup's first button reads ${left}`);
      await d.async(`const done = arguments[arguments.length - 1];
        document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(null))));`);
      const shot = join(outDir, "setup.png");
      writeFileSync(shot, await d.screenshot());
      const colours = Number(execFileSync("identify", ["-format", "%k", shot], { encoding: "utf8" }));
      if (!(colours > 1) || !existsSync(shot)) throw new Error(`the screenshot is blank (${colours} colour)`);

      await clickText(d, ".setup-skip", "Skip setup");
      await d.waitFor(SETUP, "closed");
      await d.waitFor("return localStorage.getItem('kt.setupSkipped')", "1");
      await d.answerUsagePrompt();

      await openSettings(d);
      await clickText(d, ".settings-rail-item", "Import & export");
      await clickText(d, ".exchange-action .setting-label", "Run setup again…");
      await d.waitFor(SETUP, "Start with what you have");
      await clickText(d, ".setup-next", "Pick platforms");
      await d.waitFor(SETUP, "Where do you upload?");
      await clickText(d, ".setup-item", "Pond5P5");
      // A known service typed in the search and Enter tick that service.
      await d.click(await d.find(".setup-search"));
      const typed = [..."bandcamp", "\uE007"].flatMap((value) => [{ type: "keyDown", value }, { type: "keyUp", value }]);
      await d.actions([{ type: "key", id: "keyboard", actions: typed }]);
      await d.releaseActions().catch(() => {});
      await d.waitFor("return document.querySelector('.setup-count')?.textContent", "2 selected");
      await clickText(d, ".setup-add", "Add platforms");
      await d.waitFor(SETUP, "closed");

      // With a track in the list, the table draws the two status columns.
      await d.sql("INSERT INTO tracks (id, title, list_id, added_at) VALUES ('e2e-t', 'Night Drive', 'stocks', datetime('now'))");
      await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
      await d.waitFor(OPEN, "open", 30000);
      await d.waitFor("return [...document.querySelectorAll('.platform-head')].map((h) => h.textContent).join(' ')", "P5 BC");

      await openSettings(d);
      await clickText(d, ".settings-rail-item", "Import & export");
      await clickText(d, ".btn-danger", "Clear catalog…");
      await clickText(d, ".clear-chip", "Everything");
      await clickText(d, ".confirm-card button", "Reset everything");
      await d.waitFor(SETUP, "Start with what you have", 20000);
      await d.waitFor("return document.querySelector('.setup-skip').textContent", "Skip setup");
      const left2 = await d.select("SELECT (SELECT COUNT(*) FROM tracks) AS t, (SELECT COUNT(*) FROM platforms) AS p");
      if (left2[0].t !== 0 || left2[0].p !== 0) throw new Error(`after the reset: ${JSON.stringify(left2)}`);
    });
  });
}
