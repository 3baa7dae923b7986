// End to end, the found dialog: the sidebar's "Tracks from a folder…" opens the real GTK
// folder chooser, answered as a user would (Ctrl+L, the path, Enter, typed with xdotool);
// the dialog shows the folder's new track, adds it, and Ctrl+Z takes it away again. Saves a
// screenshot of the dialog in the build folder.
//
// e2e.mjs registers these with `foundChecks`.

import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { xdotool } from "./gtk.mjs";
import { withProgram } from "./driver.mjs";
import { monoWav } from "./wav.mjs";

const CONTROL = "\uE009";
const CHOOSER_TITLE = "Choose the folder your tracks live in";

// A mono 8 kHz 16-bit WAV file of one second.
function wav(path) {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, monoWav(1));
}

const rows = "return document.querySelectorAll('.track-row[data-track-id]').length";

export function foundChecks({ check, program, outDir }) {
  check("found dialog: a folder chosen in the real chooser shows its new track, adds it, and Ctrl+Z removes it; screenshot", async () => {
    await withProgram(program, "found", async (d, { root }) => {
      await d.waitForCatalog();
      await d.sql(
        "INSERT INTO tracks (id, title, stage, catalog_no, added_at, touched_at) VALUES ('e2e-old', 'Older Song', 'catalog', '1', '2024-01-01 00:00:00', '2024-01-01 00:00:00')",
      );
      await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
      await d.waitForCatalog();
      await d.waitFor(rows, 1);
      const folder = join(root, "music", "Night Drive");
      wav(join(folder, "Night Drive.wav"));

      await d.clickText(".sb-add", "Add track");
      await d.waitFor("return [...document.querySelectorAll('[role=menuitem]')].map((e) => e.textContent.trim()).includes('Tracks from a folder…')", true);
      await d.clickText("[role='menuitem']", "Tracks from a folder…");
      const chooser = xdotool(["search", "--sync", "--onlyvisible", "--name", `^${CHOOSER_TITLE}$`]).split("\n")[0];
      xdotool(["windowfocus", "--sync", chooser]);
      // The chooser starts on Recent, where nothing can be opened: Alt+Home leaves it.
      xdotool(["key", "--clearmodifiers", "alt+Home"]);
      xdotool(["key", "--clearmodifiers", "ctrl+l"]);
      xdotool(["type", "--clearmodifiers", "--delay", "30", `${join(root, "music")}/`]);
      // The chooser completes the only folder inside as selected text: Delete takes it away.
      xdotool(["key", "--clearmodifiers", "Delete"]);
      xdotool(["key", "--clearmodifiers", "Return"]);

      // Enter on a typed folder first opens it in the chooser; a second Enter picks it.
      const opened = "return Boolean(document.querySelector('.found-dialog'))";
      if (!(await d.waitFor(opened, true, 3000).then(() => true, () => false))) {
        xdotool(["windowfocus", "--sync", chooser]);
        xdotool(["key", "--clearmodifiers", "ctrl+l"]);
        xdotool(["type", "--clearmodifiers", "--delay", "30", join(root, "music")]);
        xdotool(["key", "--clearmodifiers", "Delete"]);
        xdotool(["key", "--clearmodifiers", "Return"]);
      }
      await d.waitFor("return Boolean(document.querySelector('[aria-label=\"Add Night Drive\"]'))", true, 60000);
      const button = "return document.querySelector('.found-main-btn')?.textContent ?? ''";
      await d.waitFor(button, "Add 1 track");
      await d.steady("const c = document.querySelector('.found-dialog').getBoundingClientRect(); return [c.width, c.height]");
      const shot = join(outDir, "found-dialog.png");
      writeFileSync(shot, await d.screenshot());
      const colours = Number(execFileSync("identify", ["-format", "%k", shot], { encoding: "utf8" }));
      if (!(colours > 1)) throw new Error(`the screenshot is blank (${colours} colour)`);

      await d.clickText(".found-main-btn", "Add 1 track");
      await d.waitFor("return Boolean(document.querySelector('.found-dialog'))", false);
      // The folder lies in no music folder: the window offers to keep watching it.
      await d.waitFor("return document.querySelector('.confirm-card h2')?.textContent ?? ''", "Keep watching this folder?");
      await d.clickText(".confirm-card button", "Not now");
      await d.waitFor(rows, 2);
      const titles = await d.select("SELECT title FROM tracks ORDER BY title");
      if (JSON.stringify(titles.map((t) => t.title)) !== JSON.stringify(["Night Drive", "Older Song"])) throw new Error(`tracks: ${JSON.stringify(titles)}`);

      await d.script("document.activeElement?.blur(); return null");
      await d.keys([CONTROL], "z");
      await d.waitFor(rows, 1);
      const left = await d.select("SELECT title FROM tracks");
      if (left.length !== 1) throw new Error(`after undo: ${JSON.stringify(left)}`);
    });
  });
}
