// End to end, the CSV export: from Settings → Import & export, the export dialog writes the
// catalogue through the real GTK save dialog, answered as a user would (the path typed into
// the file chooser with xdotool), and the file's bytes are compared exactly. Saves a
// screenshot of the export dialog in the build folder.
//
// e2e.mjs registers these with `exportChecks`.

import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { xdotool } from "./gtk.mjs";
import { withProgram } from "./driver.mjs";

const CONTROL = "\uE009";
const CHOOSER_TITLE = "Export to a spreadsheet";

// Clicks the element `css` whose text (or accessible name) is `text`, once it is at rest.
// `around` names an enclosing element to click instead (a switch is drawn by its label).
async function clickText(d, css, text, around = null) {
  const found = await d.script(
    `let el = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.trim() === arguments[1] || e.getAttribute('aria-label') === arguments[1]);
     if (el && arguments[2]) el = el.closest(arguments[2]);
     if (!el) return null; el.scrollIntoView({block: 'center'}); el.dataset.e2e = 'target'; return true;`,
    [css, text, around],
  );
  if (!found) throw new Error(`no ${css} reading ${text}`);
  await d.centre("[data-e2e='target']");
  await d.click(await d.find("[data-e2e='target']"));
  await d.script("document.querySelector(\"[data-e2e='target']\")?.removeAttribute('data-e2e'); return null");
}

// xdotool on the test's display; `--sync` steps wait for the state they name, bounded here.
// The catalogue of the check: a list whose name holds the separator, two platforms, and three
// catalogue tracks whose cells need the guard, quoting, a line break and UTF-8.
async function furnish(d) {
  await d.sql("INSERT INTO lists (id, name, sort_order) VALUES ('e2e-list', 'Rock, Pop', 0)");
  const platforms = [
    ["e2e-p1", "Pond5", "P5"],
    ["e2e-p2", "Envato", "ENV"],
  ];
  for (const [i, [id, name, code]] of platforms.entries()) {
    await d.sql("INSERT INTO platforms (id, name, code, sort_order, group_id, hidden) VALUES (?, ?, ?, ?, 'default-group', 0)", [id, name, code, 100 + i]);
  }
  const tracks = [
    ["e2e-t1", '=1+"2"', "e2e-list", "7", "2024-05-03", "month", 2024, "Ambient", "first line\nsecond line", "2024-01-03 00:00:00"],
    ["e2e-t2", "Café — 東京", null, null, "2023-01-02", "day", null, null, null, "2024-01-02 00:00:00"],
    ["e2e-t3", "-12.5", null, "9", null, null, null, "House", null, "2024-01-01 00:00:00"],
  ];
  for (const [id, title, list, no, date, precision, year, genre, notes, added] of tracks) {
    await d.sql(
      "INSERT INTO tracks (id, title, list_id, catalog_no, catalog_date, catalog_date_precision, year, genre, notes, stage, added_at, touched_at) " +
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'catalog', ?, ?)",
      [id, title, list, no, date, precision, year, genre, notes, added, added],
    );
  }
  await d.sql("INSERT INTO track_platform_status (id, track_id, platform_id, status) VALUES ('e2e-s1', 'e2e-t1', 'e2e-p1', 'uploaded')");
  await d.sql("INSERT INTO track_platform_status (id, track_id, platform_id, status) VALUES ('e2e-s2', 'e2e-t2', 'e2e-p2', 'pending')");
}

export function exportChecks({ check, program, outDir }) {
  check("export: Settings → Export writes the catalogue through the real save dialog, byte for byte; screenshot", async () => {
    await withProgram(program, "export", async (d, { root }) => {
      await d.waitForCatalog();
      await furnish(d);
      // The window reads the catalogue anew, so the screen behind the export shows the tracks.
      await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
      await d.waitForCatalog();
      await d.waitFor("return document.querySelectorAll('.track-row[data-track-id]').length", 3);
      const target = join(root, "out", "catalogue.csv");
      mkdirSync(join(root, "out"));

      await d.keys([CONTROL], ",");
      await d.waitFor("return Boolean(document.querySelector('.settings-panel'))", true);
      await clickText(d, ".settings-rail-item", "Import & export");
      await clickText(d, ".exchange-action .setting-label", "Export to a spreadsheet…");
      const mainButton = "return document.querySelector('.exp-btn.is-main')?.textContent ?? ''";
      await d.waitFor(mainButton, "Export 3 tracks");
      await d.waitFor("return [...document.querySelectorAll('.exp-chip')].some((c) => c.textContent === 'On screen (3)' && !c.disabled)", true);
      // The platforms' columns on beside the preset "Spreadsheet": a choice of the user's own.
      await clickText(d, ".exp-switch", "Include Platforms in the file", "label");
      await d.waitFor("return document.querySelector('.exp-custom')?.textContent ?? ''", "Custom");

      const rest = "const c = document.querySelector('.exp-card').getBoundingClientRect(); return [c.width, c.height, document.querySelectorAll('.exp-preview tr').length]";
      await d.steady(rest);
      const png = await d.screenshot();
      const shot = join(outDir, "export-dialog.png");
      writeFileSync(shot, png);
      const colours = Number(execFileSync("identify", ["-format", "%k", shot], { encoding: "utf8" }));
      if (!(colours > 1)) throw new Error(`the screenshot is blank (${colours} colour)`);

      await clickText(d, ".exp-btn.is-main", "Export 3 tracks");
      // The GTK file chooser: wait for its window, give it the keyboard, type the path over the
      // suggested name and press Enter, as a user would.
      const chooser = xdotool(["search", "--sync", "--onlyvisible", "--name", `^${CHOOSER_TITLE}$`]).split("\n")[0];
      xdotool(["windowfocus", "--sync", chooser]);
      xdotool(["key", "--clearmodifiers", "ctrl+a"]);
      xdotool(["type", "--clearmodifiers", "--delay", "30", target]);
      xdotool(["key", "--clearmodifiers", "Return"]);

      await d.waitFor("return document.querySelector('.notice')?.textContent ?? ''", "Exported 3 tracks to a spreadsheet.", 60000);
      await d.waitFor("return Boolean(document.querySelector('.exp-card'))", false);
      if (!existsSync(target)) throw new Error(`no file at ${target}`);
      const expected = Buffer.concat([
        Buffer.from([0xef, 0xbb, 0xbf]),
        Buffer.from(
          [
            "#,Title,List,Date,Year,Pond5,Envato,Release,UPC,BPM,Key,Genre,Subgenre,Mood,Character,Use case,Instruments,Vocals,Energy,Era,Tags,Description,Notes,Stems,Lengths,ISRC,ISWC",
            '7,"\'=1+""2""","Rock, Pop",2024-05,2024,Live,,,,,,Ambient,,,,,,,,,,,"first line\nsecond line",,,,',
            ",Café — 東京,,2023-01-02,,,Review,,,,,,,,,,,,,,,,,,,,",
            "9,-12.5,,,,,,,,,,House,,,,,,,,,,,,,,,",
          ].join("\r\n"),
          "utf8",
        ),
      ]);
      const written = readFileSync(target);
      if (!written.equals(expected)) {
        throw new Error(`the file differs:\n${JSON.stringify(written.toString("utf8"))}\nexpected\n${JSON.stringify(expected.toString("utf8"))}`);
      }
      // The options are kept for the next export, without the scope.
      const kept = JSON.parse(await d.script("return localStorage.getItem('kt.exportSettings')"));
      if (Object.keys(kept).join() !== "includeInProgress,fields,platformIds,delimiter,bom,guard" || kept.fields.platforms !== true) {
        throw new Error(`kept options: ${JSON.stringify(kept)}`);
      }
    });
  });
}
