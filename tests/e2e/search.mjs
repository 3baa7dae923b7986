// End to end, search and filters above the catalogue table in the real window: a typed query
// shows where it found tracks (the scope chips and the "Found in other fields" heading), a
// value chosen in the Genre facet narrows the rows and is there again after the window
// reloads (the view's memory), and the columns chooser opens beside the bar.
//
// e2e.mjs registers these with `searchChecks`; alone: node tests/e2e/search.mjs <build folder>

import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { runChecks, withProgram } from "./driver.mjs";
import { PLATFORMS } from "./fixture.mjs";

const ROWS = "return document.querySelectorAll('.track-row').length";

const TRACKS = [
  ["e2e-blue", "Blue Hour", "House", null],
  ["e2e-night", "Night Drive", "Pop", "a blue mood for late roads"],
  ["e2e-morning", "Morning Light", "House", null],
];

async function reload(d) {
  await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
  await d.waitForCatalog();
}

async function makeCatalogue(d) {
  for (const [i, [id, name, code]] of PLATFORMS.entries()) {
    await d.sql("INSERT INTO platforms (id, name, code, sort_order) VALUES (?, ?, ?, ?)", [id, name, code, i]);
  }
  for (const [id, title, genre, description] of TRACKS) {
    await d.sql(
      "INSERT INTO tracks (id, title, genre, description, stage, added_at, touched_at) VALUES (?, ?, ?, ?, 'catalog', datetime('now'), datetime('now'))",
      [id, title, genre, description],
    );
  }
  await reload(d);
  await d.waitFor(ROWS, TRACKS.length, 30000);
}

async function typeText(d, text) {
  const actions = [];
  for (const ch of text) actions.push({ type: "keyDown", value: ch }, { type: "keyUp", value: ch });
  await d.actions([{ type: "key", id: "keyboard", actions }]);
  await d.releaseActions().catch(() => {});
}

// A real click on the first element under `css` whose text starts with `text`.
async function clickText(d, css, text) {
  await d.waitFor(`return [...document.querySelectorAll(${JSON.stringify(css)})].some((e) => e.textContent.trim().startsWith(${JSON.stringify(text)}))`, true);
  await d.script(
    `const e = [...document.querySelectorAll(${JSON.stringify(css)})].find((e) => e.textContent.trim().startsWith(${JSON.stringify(text)}));
     document.querySelectorAll('[data-e2e-target]').forEach((x) => x.removeAttribute('data-e2e-target'));
     e.setAttribute('data-e2e-target', ''); return null`,
  );
  await d.click(await d.find("[data-e2e-target]"));
}

const chipTexts = "return [...document.querySelectorAll('.scope-chips:not(.is-measure) .scope-chip')].map((c) => c.textContent.replace(/\\s+/g, ' ').trim()).join(' | ')";

export function searchChecks({ check, program, outDir }) {
  check("search: a query shows where it found tracks; a Genre value narrows the rows and comes back after a reload", async () => {
    await withProgram(program, "search-bar", async (d) => {
      await d.waitForCatalog();
      await makeCatalogue(d);

      await d.click(await d.find(".lib-search-box"));
      await typeText(d, "blue");
      await d.waitFor(chipTexts, "All 2 | Titles 1 | Descriptions 1");
      await d.waitFor("return document.querySelector('.lib-divider')?.textContent || ''", "Found in other fields");
      await d.waitFor("return [...document.querySelectorAll('.track-row')].map((r) => r.dataset.trackId).join(' ')", "e2e-blue e2e-night");
      await clickText(d, ".scope-chip", "Descriptions");
      await d.waitFor("return [...document.querySelectorAll('.track-row')].map((r) => r.dataset.trackId).join(' ')", "e2e-night");
      await d.click(await d.find(".lib-search-clear"));
      await d.waitFor(ROWS, TRACKS.length);
      await d.waitFor("return document.querySelectorAll('.scope-chips').length", 0);

      await d.click(await d.find(".filter-menu-btn"));
      await clickText(d, ".filter-menu-item", "Genre");
      await clickText(d, ".facet-pop .facet-row", "House");
      await d.waitFor(ROWS, 2);
      await d.waitFor("return document.querySelector('.facet.is-active .facet-btn')?.textContent || ''", "Genre · House");
      // The view's memory is written a moment after the last change; then a reload reads it.
      await d.waitFor("return (localStorage.getItem('kt.libFilter') || '').includes('House')", true);
      await reload(d);
      await d.waitFor("return document.querySelector('.facet.is-active .facet-btn')?.textContent || ''", "Genre · House", 30000);
      await d.waitFor(ROWS, 2);
    });
  });

  check("search: the bar with a facet set, the scope chips and the columns chooser open, as a picture", async () => {
    await withProgram(program, "search-columns", async (d) => {
      await d.waitForCatalog();
      await makeCatalogue(d);
      await d.click(await d.find(".lib-search-box"));
      await typeText(d, "blue");
      await d.waitFor(chipTexts, "All 2 | Titles 1 | Descriptions 1");
      await d.click(await d.find(".filter-menu-btn"));
      await clickText(d, ".filter-menu-item", "Genre");
      await clickText(d, ".facet-pop .facet-row", "House");
      await d.waitFor(ROWS, 1);
      await d.click(await d.find(".col-chooser-btn"));
      await d.waitFor("return !!document.querySelector('.col-pop') && !document.querySelector('.facet-pop')", true);
      await d.waitFor("return document.querySelector('.col-chooser-btn')?.textContent.startsWith('Columns') || false", true);
      await d.waitFor("return document.fonts.status", "loaded");
      writeFileSync(join(outDir, "search-bar-and-columns.png"), await d.screenshot());
    });
  });

  check("columns: dragging Mood down onto the Files marker makes it the first field of Files", async () => {
    await withProgram(program, "columns-drag", async (d) => {
      await d.waitForCatalog();
      await makeCatalogue(d);
      await d.click(await d.find(".col-chooser-btn"));
      await d.waitFor("return !!document.querySelector('.col-pop')", true);
      // Bring the Files marker into the popover's view with Mood above it.
      await d.script("const m = document.querySelector('.col-field[data-key=\"mood\"]'); m.scrollIntoView({ block: 'start' }); return null");
      const handle = await d.rect(await d.find('.col-field[data-key="mood"] .col-handle'));
      const marker = await d.rect(await d.find('.col-zone[data-key="zone:files"]'));
      const from = { x: Math.round(handle.x + handle.width / 2), y: Math.round(handle.y + handle.height / 2) };
      const to = { x: Math.round(marker.x + marker.width / 2), y: Math.round(marker.y + marker.height / 2) };
      await d.mouse([
        { type: "pointerMove", x: from.x, y: from.y, duration: 0 },
        { type: "pointerDown", button: 0 },
        { type: "pointerMove", x: from.x, y: from.y + 6, duration: 50 },
        { type: "pointerMove", x: to.x, y: to.y - 10, duration: 200 },
        { type: "pointerMove", x: to.x, y: to.y, duration: 100 },
        { type: "pointerUp", button: 0 },
      ]);
      await d.releaseActions().catch(() => {});
      const order = "const o = JSON.parse(localStorage.getItem('kt.fieldPlacement') || '{}').order || []; return o[o.indexOf('zone:files') + 1] || ''";
      await d.waitFor(order, "mood");
      await d.waitFor("const rows = [...document.querySelectorAll('.col-order > [data-key]')].map((r) => r.dataset.key); return rows[rows.indexOf('zone:files') + 1] || ''", "mood");
    });
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const build = resolve(process.argv[2] ?? "build");
  const outDir = join(build, "e2e");
  mkdirSync(outDir, { recursive: true });
  const checks = [];
  searchChecks({ check: (name, body) => checks.push({ name, body }), program: join(build, "src/app/tunewell-automation"), outDir });
  await runChecks(checks);
}
