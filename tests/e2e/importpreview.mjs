// End to end, the import wizard's preview: from Settings → Import & export, a CSV chosen in
// the real GTK open dialog (the path typed in as a user would) opens the wizard; the grid
// draws its cells by target, the first column that needs a look opens its picker beside its
// header, and a screenshot of the wizard is saved in the build folder.
//
// e2e.mjs registers these with `importPreviewChecks`.

import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { xdotool } from "./gtk.mjs";
import { withProgram } from "./driver.mjs";

const CONTROL = "\uE009";
const CHOOSER_TITLE = "Import tracks from a spreadsheet";

// Ten tracks: a status column of a platform you have, a tick column, genres, tempos, a
// platform list, and two date columns of which the fuller one takes the date.
const SHEET = [
  "Title,Pond5,Vocal?,Genre,BPM,Platforms,Date,Added",
  'Night Drive,live,yes,"Synthwave, Retro",118,"Pond5, Zeta - review",07.05.2023,2023-05-09',
  "Low Tide,review,,Ambient,72,Zeta,,2023-05-10",
  "Glass Rain,maybe,yes,Ambient; Calm,90,,,2023-05-11",
  "Copper Sun,reject,no,Cinematic,128,Pond5,,2023-05-12",
  ",live,,Rock,100,,,2023-05-13",
  "Tin Roof,,yes,Folk,96,Zeta,,2023-05-14",
  "Red Kite,live,,Rock,140,,,2023-05-15",
  "Slow Orbit,no,,Ambient,60,,,2023-05-16",
  "Paper Moon,live,,Jazz,84,,,2023-05-17",
  "Last Light,live,,Piano,70,,,2023-05-18",
].join("\n");

export function importPreviewChecks({ check, program, outDir }) {
  check("import preview: a CSV through the real open dialog; cells by target, the picker beside its header; screenshot", async () => {
    await withProgram(program, "importpreview", async (d, { root }) => {
      await d.waitForCatalog();
      await d.sql("INSERT INTO platforms (id, name, code, sort_order, group_id, hidden) VALUES ('e2e-p1', 'Pond5', 'P5', 100, 'default-group', 0)");
      // The guide was seen on an earlier import: the entry goes straight to the open dialog.
      await d.script("localStorage.setItem('kt.importIntro', 'seen'); document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
      await d.waitForCatalog();
      mkdirSync(join(root, "in"));
      const file = join(root, "in", "tracks.csv");
      writeFileSync(file, SHEET);

      await d.keys([CONTROL], ",");
      await d.waitFor("return Boolean(document.querySelector('.settings-panel'))", true);
      await d.clickText(".settings-rail-item", "Import & export");
      await d.clickText(".exchange-action .setting-label", "Import tracks…");
      // The GTK open dialog, answered as a user would: it may start on Recent, where nothing can
      // be typed in, so Alt+Home leaves it; then Ctrl+L, the path, and Enter. Keys typed while
      // the location bar slides in can be lost, so the path is typed once more over the first
      // (Ctrl+A). The chooser checks a typed path before Enter opens it; an Enter that came too
      // early is pressed again, and after that the whole answer is given once more.
      const chooser = xdotool(["search", "--sync", "--onlyvisible", "--name", `^${CHOOSER_TITLE}$`]).split("\n")[0];
      const type = () => {
        xdotool(["windowfocus", "--sync", chooser]);
        xdotool(["key", "--clearmodifiers", "alt+Home"]);
        xdotool(["key", "--clearmodifiers", "ctrl+l"]);
        xdotool(["type", "--clearmodifiers", "--delay", "30", file]);
        xdotool(["key", "--clearmodifiers", "ctrl+a"]);
        xdotool(["type", "--clearmodifiers", "--delay", "30", file]);
      };
      const enter = () => {
        xdotool(["windowfocus", "--sync", chooser]);
        xdotool(["key", "--clearmodifiers", "Return"]);
      };
      const opened = "return Boolean(document.querySelector('.import-dialog'))";
      for (const step of [type, enter, enter, type, enter, enter]) {
        // A chooser that closed meanwhile (the file was slow to read) takes no more keys.
        try {
          step();
        } catch (e) {
          if (step === type) throw e;
        }
        if (step === enter && (await d.waitFor(opened, true, 3000).then(() => true, () => false))) break;
      }
      await d.waitFor("return document.querySelectorAll('.import-grid tbody tr').length", 9, 60000);
      // Cells by target: a status dot per platform mark, a tick box per check, chips per genre.
      const cells = await d.script(`
        const cell = (r, c) => document.querySelectorAll('.import-grid tbody tr')[r].querySelector("td[data-column='" + c + "']");
        return [
          cell(0, 1).title, cell(2, 1).title, cell(3, 1).querySelector('[role=img]').getAttribute('aria-label'),
          cell(0, 2).querySelector('[role=img]').getAttribute('aria-label'), cell(3, 2).title,
          [...cell(0, 3).querySelectorAll('.import-cell-chip')].map((c) => c.textContent).join('|'),
          getComputedStyle(cell(0, 4)).textAlign,
          document.querySelector('.import-more').textContent.trim(),
        ];`);
      const expected = [
        "live becomes Live",
        "maybe isn’t a status tunewell knows. It comes in as Not marked.",
        "Reject",
        "Ticked",
        "no isn’t a yes. It comes in unticked.",
        "Synthwave|Retro",
        "right",
        "2 more rows in your file",
      ];
      if (JSON.stringify(cells) !== JSON.stringify(expected)) throw new Error(`cells read ${JSON.stringify(cells)}, expected ${JSON.stringify(expected)}`);

      // Widths are measured: the platform list is at least its floor, the title column too.
      const widths = await d.script("return [...document.querySelectorAll('.import-grid thead th')].map((th) => Math.round(th.getBoundingClientRect().width))");
      if (!(widths[0] === 40 && widths[1] >= 230 && widths[6] >= 290 && widths[5] >= 110)) throw new Error(`column widths ${JSON.stringify(widths)}`);

      // Header keys: one header is in the tab order, so Tab leaves the headers; End goes to the
      // last header and scrolls it into view (the grid is narrower than its columns).
      await d.script("document.querySelector('button[data-header][tabindex=\"0\"]').focus(); return null");
      await d.keys([], "\uE004");
      const afterTab = await d.script("return document.activeElement?.hasAttribute('data-header') ?? false");
      if (afterTab) throw new Error("Tab went from one column header to another");
      await d.script("document.querySelector('button[data-header=\"1\"]').focus(); return null");
      await d.keys([], "\uE010");
      const end = `const a = document.activeElement; const w = document.querySelector('.import-grid-wrap').getBoundingClientRect();
        const r = a.closest('th').getBoundingClientRect(); return [a.dataset.header, Math.round(w.right - r.right), document.querySelector('.import-grid-wrap').scrollLeft];`;
      const [last, spare, scrolled] = await d.steady(end);
      // The last column can't have room beyond it: it is scrolled fully into view.
      if (last !== "7" || spare < 0 || !(scrolled > 0)) throw new Error(`End focused header ${last}, ${spare} px from the grid's right edge`);
      await d.script("document.querySelector('.import-grid-wrap').scrollLeft = 0; return null");

      // The look walk opens the first column that needs one, beside its header and inside the dialog.
      const look = await d.script("return [...document.querySelectorAll('.import-summary button')].find((b) => /^Look at \\d+ columns?$/.test(b.textContent.trim()))?.textContent.trim() ?? ''");
      if (!look) throw new Error("no Look at button");
      await d.clickText(".import-summary button", look);
      await d.waitFor("return Boolean(document.querySelector('.import-picker.is-placed'))", true);
      const rest = `const p = document.querySelector('.import-picker').getBoundingClientRect();
        const col = document.querySelector('.import-grid th.is-open').getBoundingClientRect();
        const dlg = document.querySelector('.import-dialog').getBoundingClientRect();
        const foot = document.querySelector('.import-foot').getBoundingClientRect();
        return [p.left, p.right, p.top, p.bottom, p.width, col.left, col.right, col.top, dlg.left, dlg.right, foot.top].map(Math.round);`;
      const [pl, pr, pt, pb, pw, hl, hr, ht, dl, dr, ft] = await d.steady(rest);
      const beside = Math.abs(pl - (hr + 10)) <= 1 || Math.abs(pr - (hl - 10)) <= 1 || pr <= dr - 14;
      if (pw !== 320 || !beside || pl < dl + 14 - 1 || pr > dr - 14 + 1 || Math.abs(pt - ht) > 1 || pb > ft - 14 + 1) {
        throw new Error(`the picker stands at ${JSON.stringify({ pl, pr, pt, pb, pw })}, header ${JSON.stringify({ hl, hr, ht })}, dialog ${dl}–${dr}, footer ${ft}`);
      }
      const png = await d.screenshot();
      const shot = join(outDir, "import-preview.png");
      writeFileSync(shot, png);
      const colours = Number(execFileSync("identify", ["-format", "%k", shot], { encoding: "utf8" }));
      if (!(colours > 1)) throw new Error(`the screenshot is blank (${colours} colour)`);
    });
  });
}
