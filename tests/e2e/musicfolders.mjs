// End to end, the settings window's Files tab: "Add folder…" opens the real GTK folder
// chooser, answered as a user would (Ctrl+L, the path, Enter, typed with xdotool); the found
// dialog links the folder's files to the catalogue's track; the tab then lists the folder and
// says every track has its files, and a check of the folders runs. The tab is saved as a
// picture; the track's card lists its versions and a version row plays.
//
// e2e.mjs registers these with `musicFoldersChecks`; alone: node tests/e2e/musicfolders.mjs <build folder>

import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { xdotool } from "./gtk.mjs";
import { runChecks, withProgram } from "./driver.mjs";
import { monoWav, tone330 } from "./wav.mjs";

const CONTROL = "\uE009";
const ESCAPE = "\uE00C";
const CHOOSER_TITLE = "Choose a folder where your music lives";

const wav = (seconds, rate = 22050) => monoWav(seconds, rate, tone330(rate));

function typeIntoChooser(chooser, folder, trailing) {
  xdotool(["windowfocus", "--sync", chooser]);
  xdotool(["key", "--clearmodifiers", "ctrl+l"]);
  xdotool(["type", "--clearmodifiers", "--delay", "30", trailing ? `${folder}/` : folder]);
  // The chooser completes the only folder inside as selected text: Delete takes it away.
  xdotool(["key", "--clearmodifiers", "Delete"]);
  xdotool(["key", "--clearmodifiers", "Return"]);
}

// xdotool ends with status 1 when no window matches.
function chooserShown() {
  try {
    return xdotool(["search", "--onlyvisible", "--name", `^${CHOOSER_TITLE}$`], 10000) !== "";
  } catch {
    return false;
  }
}

const shownTab = "return document.querySelector('.settings-panel .settings-title')?.textContent ?? 'closed'";
const CARD = "return document.querySelector('.mf-card')?.textContent ?? ''";
const FOLDER_ROWS = "return [...document.querySelectorAll('.mf-row[data-place-id]')].map((r) => r.querySelector('.mf-crumb')?.textContent ?? '')";
const CLOCK = "return document.querySelector('.ply-bar .ply-clock')?.textContent || ''";
const secondsOf = (clock) => {
  const m = /^(\d+):(\d\d)$/.exec(clock);
  return m ? Number(m[1]) * 60 + Number(m[2]) : -1;
};

export function musicFoldersChecks({ check, program, outDir }) {
  check("music folders: a folder added in the real chooser lists, links its track's files, checks again; screenshot; a version plays", async () => {
    await withProgram(program, "musicfolders", async (d, { root }) => {
      await d.waitForCatalog();
      await d.sql(
        "INSERT INTO tracks (id, title, stage, catalog_no, added_at, touched_at) VALUES ('e2e-mf', 'Night Drive', 'catalog', '1', datetime('now'), datetime('now'))",
      );
      await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
      await d.waitForCatalog();
      await d.waitFor("return document.querySelectorAll('.track-row[data-track-id]').length", 1, 30000);
      const music = join(root, "music");
      const folder = join(music, "Night Drive");
      mkdirSync(folder, { recursive: true });
      writeFileSync(join(folder, "Night Drive.wav"), wav(6));
      writeFileSync(join(folder, "Night Drive (Instrumental).wav"), wav(5));
      // A second folder inside keeps the chooser from completing the path to the only one.
      mkdirSync(join(music, "Sketches"));

      // A press of Ctrl+, within 350 ms of another is rightly dropped; press until it opens.
      for (let i = 0; ; i++) {
        await d.keys([CONTROL], ",");
        const shown = await d.waitFor(shownTab, (t) => t !== "closed", 1000).catch(() => null);
        if (shown) break;
        if (i === 4) throw new Error("Ctrl+, did not open the settings");
      }
      await d.clickText(".settings-rail-item", "Files");
      await d.waitFor(shownTab, "Files");
      await d.waitFor(CARD, (t) => t.includes("tunewell doesn’t know where your music is yet."));

      await d.clickText(".mf-card button", "Add folder…");
      const chooser = xdotool(["search", "--sync", "--onlyvisible", "--name", `^${CHOOSER_TITLE}$`]).split("\n")[0];
      xdotool(["windowfocus", "--sync", chooser]);
      // The chooser starts on Recent, where nothing can be opened: Alt+Home leaves it.
      xdotool(["key", "--clearmodifiers", "alt+Home"]);
      // Enter on a typed folder may first open it in the chooser; Enter again picks it. Each
      // try waits for the found dialog, and stops once the chooser has gone.
      const opened = "return Boolean(document.querySelector('.found-dialog'))";
      for (let attempt = 0; attempt < 4; attempt++) {
        if (attempt > 0 && !chooserShown()) break;
        typeIntoChooser(chooser, music, attempt === 0);
        if (await d.waitFor(opened, true, 3000).then(() => true, () => false)) break;
      }
      await d.waitFor(opened, true, 60000);

      const button = "return document.querySelector('.found-main-btn')?.textContent ?? ''";
      await d.waitFor(button, "Link 1 track", 60000);
      await d.clickText(".found-main-btn", "Link 1 track");
      await d.waitFor(opened, false, 60000);
      await d.waitFor(FOLDER_ROWS, (rows) => rows.length === 1 && rows[0].endsWith("music"));
      await d.waitFor(CARD, (t) => t.includes("All 1 track has its files."), 30000);
      const versions = await d.select("SELECT path FROM track_versions WHERE track_id = 'e2e-mf' ORDER BY path");
      if (versions.length !== 2) throw new Error(`linked: ${JSON.stringify(versions)}`);

      await d.clickText(".mf-footer button", "Check folders now");
      await d.waitFor("return document.querySelector('.mf-footer-text')?.textContent ?? ''", "Checked just now.", 60000);
      await d.waitFor(CARD, (t) => t.includes("All 1 track has its files."));
      await d.steady("const c = document.querySelector('.settings-panel').getBoundingClientRect(); return [c.width, c.height, document.querySelector('.mf-tab')?.textContent]");
      const shot = join(outDir, "settings-files.png");
      writeFileSync(shot, await d.screenshot());
      const colours = Number(execFileSync("identify", ["-format", "%k", shot], { encoding: "utf8" }));
      if (!(colours > 1)) throw new Error(`the screenshot is blank (${colours} colour)`);

      await d.keys([], ESCAPE);
      await d.waitFor(shownTab, "closed");
      await d.click(await d.find('.track-row[data-track-id="e2e-mf"]'));
      await d.waitFor("return document.querySelectorAll('aside.card .fz-row').length", 2, 30000);
      await d.click(await d.find("aside.card .fz-row"));
      await d.waitFor(CLOCK, (c) => secondsOf(c) >= 1, 30000);
    });
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const build = resolve(process.argv[2] ?? "build");
  const outDir = join(build, "e2e");
  mkdirSync(outDir, { recursive: true });
  const checks = [];
  musicFoldersChecks({ check: (name, body) => checks.push({ name, body }), program: join(build, "src/app/tunewell-automation"), outDir });
  await runChecks(checks);
}
