// End to end, duplicate names and Insights in the real window: two catalogue tracks written
// alike put a "1 new duplicate" button in the view head; it opens the duplicates panel,
// "Keep both" says so and the button goes. Insights then shows its figures, as a picture.
//
// e2e.mjs registers these with `duplicatesChecks`; alone: node tests/e2e/duplicates.mjs <build folder>

import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { runChecks, withProgram } from "./driver.mjs";
import { PLATFORMS } from "./fixture.mjs";

const TRACKS = [
  ["e2e-rain", "Rain", "2024-05-01", "uploaded"],
  ["e2e-rain-2", "RAIN", "2025-02-11", "not_uploaded"],
  ["e2e-sun", "Morning Sun", null, "uploaded"],
];

async function makeCatalogue(d) {
  for (const [i, [id, name, code]] of PLATFORMS.entries()) {
    await d.sql("INSERT INTO platforms (id, name, code, sort_order) VALUES (?, ?, ?, ?)", [id, name, code, i]);
  }
  for (const [id, title, date, status] of TRACKS) {
    await d.sql(
      "INSERT INTO tracks (id, title, catalog_date, stage, added_at, touched_at) VALUES (?, ?, ?, 'catalog', datetime('now'), datetime('now'))",
      [id, title, date],
    );
    await d.sql("INSERT INTO track_platform_status (track_id, platform_id, status) VALUES (?, ?, ?)", [id, PLATFORMS[0][0], status]);
  }
  await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
  await d.waitForCatalog();
  await d.waitFor("return document.querySelectorAll('.track-row').length", TRACKS.length, 30000);
}

const headButton = "return document.querySelector('.dup-head-btn')?.textContent || ''";
const notice = "return document.querySelector('.notice')?.textContent || ''";

// A real click on the first button under `css` whose text is `text`.
async function clickButton(d, css, text) {
  await d.waitFor(`return [...document.querySelectorAll(${JSON.stringify(css)})].some((e) => e.textContent.trim() === ${JSON.stringify(text)})`, true);
  await d.script(
    `const e = [...document.querySelectorAll(${JSON.stringify(css)})].find((e) => e.textContent.trim() === ${JSON.stringify(text)});
     document.querySelectorAll('[data-e2e-target]').forEach((x) => x.removeAttribute('data-e2e-target'));
     e.setAttribute('data-e2e-target', ''); return null`,
  );
  await d.centre("[data-e2e-target]");
  await d.click(await d.find("[data-e2e-target]"));
}

export function duplicatesChecks({ check, program, outDir }) {
  check("duplicates: the head's new-duplicate button opens the panel; Keep both keeps the name and the button goes", async () => {
    await withProgram(program, "duplicates", async (d) => {
      await d.waitForCatalog();
      await makeCatalogue(d);
      await d.waitFor(headButton, "1 new duplicate");
      await d.centre(".dup-head-btn");
      await d.click(await d.find(".dup-head-btn"));
      await d.waitFor("return document.querySelector('.dup-panel h2')?.textContent || ''", "Duplicate names");
      await d.waitFor("return [...document.querySelectorAll('.dup-group-name')].map((g) => g.textContent).join(' | ')", "Rain");
      await d.steady("return document.querySelector('.dup-panel')?.getBoundingClientRect().height ?? null");
      writeFileSync(join(outDir, "duplicates-panel.png"), await d.screenshot());
      await clickButton(d, ".dup-keep", "Keep both");
      await d.waitFor(notice, "Kept. You won’t be told about this name again.");
      await d.waitFor(headButton, "");
      await d.waitFor("return JSON.parse(localStorage.getItem('kt.keptDuplicates') || '{}').rain?.join(' ') || ''", "e2e-rain e2e-rain-2");
    });
  });

  check("insights: the figures, the chart and the coverage, as a picture", async () => {
    await withProgram(program, "insights", async (d) => {
      await d.waitForCatalog();
      await makeCatalogue(d);
      await clickButton(d, ".sb-row", "Insights");
      const figures = "return [...document.querySelectorAll('.ins-figure')].map((f) => f.textContent).join(' | ')";
      const year = new Date().getFullYear();
      const written = (y) => TRACKS.filter(([, , date]) => date?.startsWith(String(y))).length;
      await d.waitFor(figures, `3In catalog | 0In progress | ${written(year)}Written in ${year} | ${written(year - 1)}Written in ${year - 1}`);
      await d.waitFor("return document.querySelector('.ins-undated')?.textContent || ''", "Undated · 1");
      await d.waitFor("return document.querySelector('.ins-cov-row')?.textContent || ''", `${PLATFORMS[0][1]}2 / 3`);
      await d.steady("return document.querySelector('.insights')?.getBoundingClientRect().height ?? null");
      writeFileSync(join(outDir, "insights.png"), await d.screenshot());
    });
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const build = resolve(process.argv[2] ?? "build");
  const outDir = join(build, "e2e");
  mkdirSync(outDir, { recursive: true });
  const checks = [];
  duplicatesChecks({ check: (name, body) => checks.push({ name, body }), program: join(build, "src/app/tunewell-automation"), outDir });
  await runChecks(checks);
}
