// End to end, the first import: the sidebar's "Import a table…" shows the guide's pictures,
// then the real GTK open dialog (answered as a user would: the path typed into the chooser
// with xdotool), then the wizard with its tour. The tour is walked to the picker and
// skipped, one unsure column is settled, and a CSV file of 20 rows goes into a new list; the
// notice names them, and its Undo leaves the catalogue as it was. Saves screenshots of the
// pictures, the tour and the wizard in the build folder.
//
// e2e.mjs registers these with `firstImportChecks`.

import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { xdotool } from "./gtk.mjs";
import { withProgram } from "./driver.mjs";

const CHOOSER_TITLE = "Import tracks from a spreadsheet";

// Clicks the element `css` whose text (or accessible name) is `text`, once it is at rest.
async function clickText(d, css, text) {
  const found = await d.script(
    `const el = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.trim() === arguments[1] || e.getAttribute('aria-label') === arguments[1]);
     if (!el) return null; el.scrollIntoView({block: 'nearest', inline: 'nearest'}); el.dataset.e2e = 'target'; return true;`,
    [css, text],
  );
  if (!found) throw new Error(`no ${css} reading ${text}`);
  await d.centre("[data-e2e='target']");
  await d.click(await d.find("[data-e2e='target']"));
  await d.script("document.querySelector(\"[data-e2e='target']\")?.removeAttribute('data-e2e'); return null");
}

async function shoot(d, outDir, name) {
  const shot = join(outDir, name);
  writeFileSync(shot, await d.screenshot());
  const colours = Number(execFileSync("identify", ["-format", "%k", shot], { encoding: "utf8" }));
  if (!(colours > 1)) throw new Error(`the screenshot ${name} is blank (${colours} colour)`);
}

// Twenty tracks with a platform column of marks, a genre and a column without a name.
const marks = ["live", "live", "review", "no", "live"];
function sheet() {
  const rows = ["Title,Pond5,Genre,"];
  for (let i = 1; i <= 20; i++) rows.push(`Song ${String(i).padStart(2, "0")},${marks[i % marks.length]},${i % 2 ? "Rock" : "Jazz"},x${i}`);
  return rows.join("\r\n") + "\r\n";
}
const expected = { uploaded: 0, pending: 0, not_uploaded: 0 };
for (let i = 1; i <= 20; i++) expected[{ live: "uploaded", review: "pending", no: "not_uploaded" }[marks[i % marks.length]]]++;

const cardText = "return document.querySelector('.guide-card')?.textContent ?? ''";
const forwardLabel = "return document.querySelector('.guide-card .guide-forward')?.textContent ?? ''";

export function firstImportChecks({ check, program, outDir }) {
  check("first import: pictures, the real open dialog, the tour, a CSV of 20 rows into a new list, and Undo; screenshots", async () => {
    await withProgram(program, "firstimport", async (d, { root }) => {
      await d.waitForCatalog();
      await d.sql("INSERT INTO platforms (id, name, code, sort_order, group_id, hidden) VALUES ('e2e-p5', 'Pond5', 'P5', 100, 'default-group', 0)");
      await d.sql(
        "INSERT INTO tracks (id, title, stage, catalog_no, added_at, touched_at) VALUES ('e2e-old', 'Older Song', 'catalog', '1', '2024-01-01 00:00:00', '2024-01-01 00:00:00')",
      );
      await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
      await d.waitForCatalog();
      await d.waitFor("return document.querySelectorAll('.track-row[data-track-id]').length", 1);
      const before = {
        tracks: await d.select("SELECT id, title, list_id FROM tracks ORDER BY id"),
        lists: await d.select("SELECT id, name FROM lists ORDER BY id"),
        statuses: await d.select("SELECT COUNT(*) AS n FROM track_platform_status"),
      };
      mkdirSync(join(root, "sheets"));
      const file = join(root, "sheets", "first-import.csv");
      writeFileSync(file, sheet());

      // The pictures come before the open dialog.
      await clickText(d, ".sb-add", "Add track");
      await d.waitFor("return [...document.querySelectorAll('[role=menuitem]')].map((e) => e.textContent.trim()).includes('Import a table…')", true);
      await clickText(d, "[role='menuitem']", "Import a table…");
      await d.waitFor("return document.querySelector('.guide-page-title')?.textContent ?? ''", "The sheet most producers keep will do.");
      await d.waitFor("return [...document.querySelectorAll('.guide-picture img')].every((i) => i.complete && i.naturalWidth > 0)", true);
      await d.steady("const r = document.querySelector('.guide-picture').getBoundingClientRect(); return [r.width, r.height]");
      await shoot(d, outDir, "import-guide-pictures.png");
      await clickText(d, ".guide-page-foot button", "Next");
      await d.waitFor("return document.querySelector('.guide-toggle [aria-pressed=true]')?.textContent ?? ''", "In tunewell");
      if ((await d.script("return localStorage.getItem('kt.importIntro')")) !== null) throw new Error("the guide counts as seen too early");
      await clickText(d, ".guide-page-foot button", "Choose spreadsheet…");

      // The GTK file chooser: the path typed into its location field, as a user would. A
      // chooser still settling may drop the first keys: while it stays open without the
      // wizard showing, the path is typed again.
      const chooser = xdotool(["search", "--sync", "--onlyvisible", "--name", `^${CHOOSER_TITLE}$`]).split("\n")[0];
      const opening = "return Boolean(document.querySelector('.guide-card'))";
      for (let attempt = 0; ; attempt++) {
        xdotool(["windowfocus", "--sync", chooser]);
        xdotool(["key", "--clearmodifiers", "ctrl+l"]);
        xdotool(["key", "--clearmodifiers", "ctrl+a"]);
        xdotool(["type", "--clearmodifiers", "--delay", "30", file]);
        xdotool(["key", "--clearmodifiers", "Return"]);
        if (await d.waitFor(opening, true, 5000).then(() => true, () => false)) break;
        const open = execFileSync("xdotool", ["search", "--onlyvisible", "--name", `^${CHOOSER_TITLE}$`], { encoding: "utf8" }).trim();
        if (attempt === 2 || open === "") break;
      }

      // The wizard opens with the tour at its opening card, which waits for the file.
      await d.waitFor(cardText, "This is the import window. Let me show you what is what. After that it is all simple.SkipShow me", 60000);
      await d.waitFor("return document.querySelector('.guide-card .guide-forward')?.disabled", false);
      await d.waitFor("return Boolean(document.querySelector('.import-grid'))", true);
      await clickText(d, ".guide-card button", "Show me");
      await d.waitFor("return /^1 of \\d+How many tracks, and where\\. The file has 20 new tracks\\./.test(document.querySelector('.guide-card')?.textContent ?? '')", true);
      // Forward until the card that opens the picker on the unsure column.
      for (let i = 0; i < 10 && !(await d.script(cardText)).includes("Choose what the column becomes."); i++) {
        const was = await d.script(cardText);
        await clickText(d, ".guide-card button", "Next");
        await d.waitFor(`return (document.querySelector('.guide-card')?.textContent ?? '') !== ${JSON.stringify(was)}`, true);
      }
      const pickCard = await d.script(cardText);
      if (!pickCard.includes("Choose what the column becomes.")) throw new Error(`no pick card: ${pickCard}`);
      await d.waitFor("return Boolean(document.querySelector('.import-picker'))", true);
      await d.steady("const c = document.querySelector('.guide-card').getBoundingClientRect(); const f = document.querySelector('.guide-frame').getBoundingClientRect(); return [c.left, c.top, f.left, f.top, f.width, f.height]");
      await shoot(d, outDir, "import-tour.png");
      await clickText(d, ".guide-card button", "Skip");
      await d.waitFor("return Boolean(document.querySelector('.guide-tour'))", false);
      await d.waitFor("return Boolean(document.querySelector('.import-picker'))", false);
      if ((await d.script("return localStorage.getItem('kt.importIntro')")) !== "seen") throw new Error("the skipped tour left the guide unseen");

      // Settle the unsure column from the summary's button.
      const look = await d.script("return document.querySelector('[data-guide=yellow]')?.textContent ?? ''");
      const left = Number(/\d+/.exec(look)?.[0] ?? "0");
      if (left < 1) throw new Error(`no column to look at: ${look}`);
      await clickText(d, "[data-guide=yellow]", look);
      await d.waitFor("return Boolean(document.querySelector('.import-picker'))", true);
      // The picker's first choice is the suggested one.
      await d.script("document.querySelector('.import-picker .import-choice').dataset.e2e = 'target'; return null");
      await d.centre("[data-e2e='target']");
      await d.click(await d.find("[data-e2e='target']"));
      await d.waitFor(
        left === 1
          ? "return Boolean(document.querySelector('[data-guide=yellow]'))"
          : "return document.querySelector('[data-guide=yellow]')?.textContent ?? ''",
        left === 1 ? false : `Look at ${left - 1} column${left - 1 === 1 ? "" : "s"}`,
      );

      // A new list for the tracks.
      await clickText(d, "[data-opens=list]", "Change list");
      await clickText(d, ".import-panel .import-chip", "+ New list");
      await d.waitFor("return document.activeElement?.getAttribute('placeholder') ?? ''", "Name the new list");
      const input = await d.find("input[placeholder='Name the new list']");
      await d.call("POST", d.s(`/element/${input}/value`), { text: "First import\uE007" });
      await d.waitFor("return document.querySelector('[data-guide=result]')?.textContent.includes('to a new list') && document.querySelector('[data-guide=result] b:last-of-type')?.textContent", "First import");
      const button = "return document.querySelector('[data-guide=import]')?.textContent ?? ''";
      await d.waitFor(button, "Import 20 tracks");
      await d.steady("const r = document.querySelector('.import-dialog').getBoundingClientRect(); return [r.width, r.height]");
      await shoot(d, outDir, "import-wizard.png");

      await clickText(d, "[data-guide=import]", "Import 20 tracks");
      await d.waitFor("return Boolean(document.querySelector('.import-dialog'))", false, 60000);
      await d.waitFor("return document.querySelector('.undo-toast-msg')?.textContent ?? ''", "20 imported");
      const lists = await d.select("SELECT id FROM lists WHERE name = 'First import'");
      if (lists.length !== 1) throw new Error(`lists named First import: ${JSON.stringify(lists)}`);
      const inList = await d.select("SELECT title FROM tracks WHERE list_id = ? ORDER BY title", [lists[0].id]);
      if (inList.length !== 20 || inList[0].title !== "Song 01" || inList[19].title !== "Song 20") throw new Error(`tracks in the new list: ${JSON.stringify(inList)}`);
      const statuses = await d.select(
        "SELECT s.status AS status, COUNT(*) AS n FROM track_platform_status s JOIN tracks t ON t.id = s.track_id WHERE t.list_id = ? AND s.platform_id = 'e2e-p5' GROUP BY s.status",
        [lists[0].id],
      );
      const got = Object.fromEntries(statuses.map((s) => [s.status, Number(s.n)]));
      if (JSON.stringify(got) !== JSON.stringify(Object.fromEntries(Object.entries(expected).sort()))) throw new Error(`statuses ${JSON.stringify(got)}, expected ${JSON.stringify(expected)}`);

      // Undo from the notice leaves the catalogue as it was.
      await clickText(d, ".undo-toast-button", "Undo (Ctrl+Z)");
      await d.waitFor("return document.querySelectorAll('.track-row[data-track-id]').length", 1, 30000);
      const after = {
        tracks: await d.select("SELECT id, title, list_id FROM tracks ORDER BY id"),
        lists: await d.select("SELECT id, name FROM lists ORDER BY id"),
        statuses: await d.select("SELECT COUNT(*) AS n FROM track_platform_status"),
      };
      if (JSON.stringify(after) !== JSON.stringify(before)) throw new Error(`after undo ${JSON.stringify(after)}, before ${JSON.stringify(before)}`);
    });
  });
}
