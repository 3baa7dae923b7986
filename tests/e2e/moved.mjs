// End to end, moved folders: a linked track's folder is renamed on disk before the program
// starts; the files check at start marks the track moved and the bar says so; "Find them"
// asks for a folder in the real GTK chooser (answered with xdotool), the dialog finds the
// folder and relinks it, and Ctrl+Z puts the old link back. Saves a screenshot of the dialog
// in the build folder.
//
// e2e.mjs registers these with `movedChecks`.

import { execFileSync } from "node:child_process";
import { mkdirSync, renameSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { xdotool } from "./gtk.mjs";
import { withProgram } from "./driver.mjs";
import { monoWav } from "./wav.mjs";

const CONTROL = "\uE009";
// The chooser's title as a pattern for xdotool.
const CHOOSER_TITLE = "Where are the moved folders\\?";

async function clickText(d, css, text) {
  const found = await d.script(
    `const el = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.trim() === arguments[1]);
     if (!el) return null; el.scrollIntoView({block: 'center'}); el.dataset.e2e = 'target'; return true;`,
    [css, text],
  );
  if (!found) throw new Error(`no ${css} reading ${text}`);
  await d.centre("[data-e2e='target']");
  await d.click(await d.find("[data-e2e='target']"));
  await d.script("document.querySelector(\"[data-e2e='target']\")?.removeAttribute('data-e2e'); return null");
}

// Types a folder into the chooser's location field and picks it.
function chooseFolder(chooser, folder) {
  xdotool(["windowfocus", "--sync", chooser]);
  xdotool(["key", "--clearmodifiers", "ctrl+l"]);
  xdotool(["type", "--clearmodifiers", "--delay", "30", `${folder}/`]);
  // The chooser completes the only folder inside as selected text: Delete takes it away.
  xdotool(["key", "--clearmodifiers", "Delete"]);
  xdotool(["key", "--clearmodifiers", "Return"]);
}

const linkOf = "SELECT t.folder_path AS folder, t.files_state AS state, v.path AS file FROM tracks t JOIN track_versions v ON v.track_id = t.id WHERE t.id = 'e2e-rain'";

const link = (rows) => JSON.stringify(rows.map((r) => [r.folder, r.state, r.file]));

export function movedChecks({ check, program, outDir }) {
  check("moved folders: a renamed track folder is marked, found through the real chooser, relinked, and Ctrl+Z undoes it; screenshot", async () => {
    await withProgram(program, "moved", async (d, { root }) => {
      await d.waitForCatalog();
      const old = join(root, "music", "Old", "Rain");
      mkdirSync(old, { recursive: true });
      const audio = monoWav(1);
      writeFileSync(join(old, "Rain.wav"), audio);
      await d.sql(
        "INSERT INTO tracks (id, title, stage, catalog_no, folder_path, files_state, added_at, touched_at) VALUES ('e2e-rain', 'Rain', 'catalog', '1', ?, 'ok', '2024-01-01 00:00:00', '2024-01-01 00:00:00')",
        [old],
      );
      await d.sql("INSERT INTO track_versions (id, track_id, label, file, sort_order, kind, kind_manual, path, size) VALUES ('e2e-v1', 'e2e-rain', 'Rain', 'Rain.wav', 0, 'version', 0, ?, ?)", [
        join(old, "Rain.wav"),
        audio.length,
      ]);
      const parent = join(root, "music", "New");
      renameSync(join(root, "music", "Old"), parent);
      // The first-use hints would come up over the bar.
      await d.script("localStorage.setItem('kt.hints', 'off'); document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
      await d.waitForCatalog();

      const bar = "return document.querySelector('.moved-bar [role=status]')?.textContent ?? ''";
      await d.waitFor(bar, "The folders of 1 track are not where they were.", 30000);
      await clickText(d, ".moved-bar button", "Find them");

      const chooser = xdotool(["search", "--sync", "--onlyvisible", "--name", `^${CHOOSER_TITLE}$`]).split("\n")[0];
      xdotool(["windowfocus", "--sync", chooser]);
      // The chooser starts on Recent, where nothing can be opened: Alt+Home leaves it.
      xdotool(["key", "--clearmodifiers", "alt+Home"]);
      chooseFolder(chooser, parent);
      // Enter on a typed folder may first open it in the chooser; a second Enter picks it.
      const opened = "return Boolean(document.querySelector('.mv-dialog'))";
      if (!(await d.waitFor(opened, true, 3000).then(() => true, () => false))) chooseFolder(chooser, parent);

      const relink = "return [...document.querySelectorAll('.mv-foot button')].map((b) => b.textContent).pop() ?? ''";
      await d.waitFor(relink, "Relink 1 track", 60000);
      await d.waitFor("return [...document.querySelectorAll('.mv-tab')].map((t) => t.textContent).join('|')", "Found1");
      await d.steady("const c = document.querySelector('.mv-dialog').getBoundingClientRect(); return [c.width, c.height]");
      const shot = join(outDir, "moved-dialog.png");
      writeFileSync(shot, await d.screenshot());
      const colours = Number(execFileSync("identify", ["-format", "%k", shot], { encoding: "utf8" }));
      if (!(colours > 1)) throw new Error(`the screenshot is blank (${colours} colour)`);

      await clickText(d, ".mv-foot button", "Relink 1 track");
      await d.waitFor(opened, false);
      // The reload after relinking takes the bar away: the catalogue holds the new link.
      await d.waitFor("return Boolean(document.querySelector('.moved-bar'))", false);
      const relinked = { folder: join(parent, "Rain"), state: "ok", file: join(parent, "Rain", "Rain.wav") };
      const now = await d.select(linkOf);
      if (link(now) !== link([relinked])) throw new Error(`after relinking: ${JSON.stringify(now)}`);

      await d.script("document.activeElement?.blur(); return null");
      await d.keys([CONTROL], "z");
      await d.waitFor(bar, "The folders of 1 track are not where they were.");
      const back = await d.select(linkOf);
      const was = { folder: old, state: "moved", file: join(old, "Rain.wav") };
      if (link(back) !== link([was])) throw new Error(`after Ctrl+Z: ${JSON.stringify(back)}`);
    });
  });
}
