// End to end, track actions in the real window: a right click on a row opens its menu, and
// "Move to list" with a list moves the track there; dragging a ticked row onto a sidebar
// list moves every ticked row, and Ctrl+Z puts them back; the bulk bar over ticked rows is
// saved as a picture.
//
// e2e.mjs registers these with `actionChecks`; alone: node tests/e2e/actions.mjs <build folder>

import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { runChecks, withProgram } from "./driver.mjs";
import { CTRL_Z } from "./fixture.mjs";

const OPEN = "return document.documentElement.dataset.catalog || ''";
const ROWS = "return document.querySelectorAll('.track-row').length";
const LISTS = [
  ["e2e-a", "Library A", 1],
  ["e2e-b", "Library B", 2],
];
const TRACKS = [
  ["e2e-1", "Blue Hour"],
  ["e2e-2", "Night Drive"],
  ["e2e-3", "Morning Light"],
];

async function makeCatalogue(d) {
  await d.sql("DELETE FROM lists");
  for (const [id, name, order] of LISTS) await d.sql("INSERT INTO lists (id, name, sort_order) VALUES (?, ?, ?)", [id, name, order]);
  for (const [id, title] of TRACKS) {
    await d.sql(
      "INSERT INTO tracks (id, title, list_id, stage, added_at, touched_at) VALUES (?, ?, 'e2e-a', 'catalog', datetime('now'), datetime('now'))",
      [id, title],
    );
  }
  await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
  await d.waitFor(OPEN, "open", 30000);
  await d.waitFor(ROWS, TRACKS.length, 30000);
  await d.answerUsagePrompt();
}

const count = (listId) => `return document.querySelector('.sb-list[data-list-id="${listId}"] .sb-count')?.textContent || ''`;

async function mark(d, css, text) {
  const script = `const e = [...document.querySelectorAll(${JSON.stringify(css)})].find((e) => e.textContent.trim().startsWith(${JSON.stringify(text ?? "")}));
    if (!e) return false;
    document.querySelectorAll('[data-e2e-target]').forEach((x) => x.removeAttribute('data-e2e-target'));
    e.setAttribute('data-e2e-target', ''); return true`;
  await d.waitFor(script, true);
  return d.find("[data-e2e-target]");
}

// Polls the catalogue until the query's ids read as expected.
async function waitForRows(d, query, expected, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let seen = "";
  while (Date.now() < end) {
    seen = (await d.select(query)).map((r) => r.id).join(" ");
    if (seen === expected) return;
  }
  throw new Error(`${query}: expected ${expected}, saw ${seen}`);
}

const center = (r) => ({ x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) });

async function rowTitle(d, trackId) {
  return d.rect(await d.find(`.track-row[data-track-id="${trackId}"] .cell-title, .track-row[data-track-id="${trackId}"]`));
}

async function tick(d, trackId) {
  await d.click(await d.find(`.track-row[data-track-id="${trackId}"] .cell-tickbox input`));
}

export function actionChecks({ check, program, outDir }) {
  check("actions: a right click on a row, Move to list and a list moves the track there", async () => {
    await withProgram(program, "row-menu-move", async (d) => {
      await d.waitFor(OPEN, "open", 30000);
      await makeCatalogue(d);
      await d.waitFor(count("e2e-b"), "0");
      const at = center(await rowTitle(d, "e2e-2"));
      await d.mouse([
        { type: "pointerMove", x: at.x, y: at.y, duration: 0 },
        { type: "pointerDown", button: 2 },
        { type: "pointerUp", button: 2 },
      ]);
      await d.releaseActions().catch(() => {});
      await d.waitFor("return document.querySelector('.track-row.row-menu-target')?.dataset.trackId || ''", "e2e-2");
      await d.click(await mark(d, ".ctx-item", "Move to list"));
      await d.click(await mark(d, ".ctx-menu + .ctx-menu .ctx-item", "Library B"));
      await d.waitFor(count("e2e-b"), "1");
      await d.waitFor(count("e2e-a"), "2");
      await d.waitFor("return document.querySelectorAll('.ctx-menu').length", 0);
    });
  });

  check("actions: dragging a ticked row onto a sidebar list moves every ticked row; Ctrl+Z puts them back", async () => {
    await withProgram(program, "drag-to-list", async (d) => {
      await d.waitFor(OPEN, "open", 30000);
      await makeCatalogue(d);
      await tick(d, "e2e-1");
      await tick(d, "e2e-3");
      await d.waitFor("return document.querySelector('.bulk-count')?.textContent || ''", "2 selected");
      const from = center(await rowTitle(d, "e2e-3"));
      const to = center(await d.rect(await d.find('.sb-list[data-list-id="e2e-b"]')));
      await d.mouse([
        { type: "pointerMove", x: from.x, y: from.y, duration: 0 },
        { type: "pointerDown", button: 0 },
        { type: "pointerMove", x: from.x + 8, y: from.y + 2, duration: 60 },
        { type: "pointerMove", x: to.x + 4, y: to.y, duration: 250 },
        { type: "pointerMove", x: to.x, y: to.y, duration: 100 },
        { type: "pointerUp", button: 0 },
      ]);
      await d.releaseActions().catch(() => {});
      await d.waitFor(count("e2e-b"), "2");
      await d.waitFor(count("e2e-a"), "1");
      await d.waitFor("return document.querySelectorAll('.bulk-bar').length", 0);
      await d.click(await d.find(".view-title"));
      await d.actions(CTRL_Z);
      await d.releaseActions().catch(() => {});
      await d.waitFor(count("e2e-b"), "0");
      await d.waitFor(count("e2e-a"), "3");
    });
  });

  check("actions: dragging a list onto another list's row reorders the lists and keeps the order after a reload", async () => {
    await withProgram(program, "list-reorder", async (d) => {
      await d.waitFor(OPEN, "open", 30000);
      await makeCatalogue(d);
      const order = "return [...document.querySelectorAll('.sb-list')].map((e) => e.dataset.listId).join(' ')";
      await d.waitFor(order, "e2e-a e2e-b");
      const from = center(await d.rect(await d.find('.sb-list[data-list-id="e2e-b"]')));
      const to = center(await d.rect(await d.find('.sb-list[data-list-id="e2e-a"]')));
      await d.mouse([
        { type: "pointerMove", x: from.x, y: from.y, duration: 0 },
        { type: "pointerDown", button: 0 },
        { type: "pointerMove", x: from.x, y: from.y - 8, duration: 60 },
        { type: "pointerMove", x: to.x, y: to.y - 4, duration: 200 },
        { type: "pointerMove", x: to.x, y: to.y - 6, duration: 100 },
        { type: "pointerUp", button: 0 },
      ]);
      await d.releaseActions().catch(() => {});
      await d.waitFor(order, "e2e-b e2e-a");
      // The stored positions, before the window reads them again.
      await waitForRows(d, "SELECT id FROM lists ORDER BY sort_order", "e2e-b e2e-a");
      await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
      await d.waitFor(OPEN, "open", 30000);
      await d.waitFor(order, "e2e-b e2e-a", 30000);
    });
  });

  check("actions: the bulk bar over two ticked rows, as a picture", async () => {
    await withProgram(program, "bulk-bar", async (d) => {
      await d.waitFor(OPEN, "open", 30000);
      await makeCatalogue(d);
      await tick(d, "e2e-1");
      await tick(d, "e2e-2");
      await d.waitFor("return document.querySelector('.bulk-bar')?.getAttribute('aria-label') || ''", "Bulk edit selected tracks");
      await d.waitFor("return document.fonts.status", "loaded");
      writeFileSync(join(outDir, "bulk-bar.png"), await d.screenshot());
    });
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const build = resolve(process.argv[2] ?? "build");
  const outDir = join(build, "e2e");
  mkdirSync(outDir, { recursive: true });
  const checks = [];
  actionChecks({ check: (name, body) => checks.push({ name, body }), program: join(build, "src/app/tunewell-automation"), outDir });
  await runChecks(checks);
}
