// End to end, releases: two ticked rows go to a new release from the bulk bar; in the
// Releases view the two are reordered by dragging, and the order is stored. A picture of the
// view is saved.
//
// e2e.mjs registers these with `releaseChecks`; alone: node tests/e2e/releases.mjs <build folder>

import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { runChecks, withProgram } from "./driver.mjs";

const TRACKS = [
  ["e2e-1", "Morning Light"],
  ["e2e-2", "Night Drive"],
];

async function makeCatalogue(d) {
  for (const [id, title] of TRACKS) {
    await d.sql("INSERT INTO tracks (id, title, stage, added_at, touched_at) VALUES (?, ?, 'catalog', datetime('now'), datetime('now'))", [id, title]);
  }
  // The first-use hints would come up over the bulk bar.
  await d.script("localStorage.setItem('kt.hints', 'off'); document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
  await d.waitForCatalog();
  await d.waitFor("return document.querySelectorAll('.track-row').length", TRACKS.length, 30000);
}

// Marks the first element under `css` whose text starts with `text` and answers its id.
async function mark(d, css, text) {
  const find = `[...document.querySelectorAll(${JSON.stringify(css)})].find((e) => e.textContent.trim().startsWith(${JSON.stringify(text)}))`;
  await d.waitFor(`return Boolean(${find})`, true);
  await d.script(`document.querySelectorAll('[data-e2e-target]').forEach((x) => x.removeAttribute('data-e2e-target')); ${find}.setAttribute('data-e2e-target', ''); return null`);
  return d.find("[data-e2e-target]");
}

async function type(d, text) {
  const actions = [];
  for (const ch of text) actions.push({ type: "keyDown", value: ch }, { type: "keyUp", value: ch });
  await d.actions([{ type: "key", id: "keyboard", actions }]);
  await d.releaseActions().catch(() => {});
}

const order = (d) =>
  d.select("SELECT rt.track_id FROM release_tracks rt JOIN releases r ON r.id = rt.release_id WHERE r.title = 'Night Album' ORDER BY rt.position").then((rows) => rows.map((r) => r.track_id).join(","));

async function waitForOrder(d, expected) {
  for (let i = 0; i < 200; i++) {
    if ((await order(d)) === expected) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`release order: ${await order(d)}, expected ${expected}`);
}

export function releaseChecks({ check, program, outDir }) {
  check("releases: two ticked rows go to a new release from the bulk bar; dragging reorders them", async () => {
    await withProgram(program, "releases", async (d) => {
      await d.waitForCatalog();
      await makeCatalogue(d);
      for (const [id] of TRACKS) await d.click(await d.find(`.track-row[data-track-id="${id}"] .cell-tickbox input`));
      await d.waitFor("return document.querySelector('.bulk-count')?.textContent || ''", "2 selected");
      await d.click(await mark(d, ".bulk-bar button", "Add to release…"));
      await d.waitFor("return [...document.querySelectorAll('[role=dialog]')].map((e) => e.getAttribute('aria-label')).join('|') + ' / ' + (document.activeElement?.tagName || '')", "Add the selected tracks to a release / INPUT");
      await type(d, "Night Album\uE007");
      // The release takes the ticked rows in the table's order.
      const shownOrder = await d.script("return [...document.querySelectorAll('.track-row')].map((r) => r.dataset.trackId).join(',')");
      await waitForOrder(d, shownOrder);
      const reversed = shownOrder.split(",").reverse().join(",");

      await d.click(await mark(d, ".sidebar button, .sidebar [role=button]", "Releases"));
      await d.click(await mark(d, ".rel-line", "▸"));
      await d.waitFor("return document.querySelectorAll('.rel-track').length", 2);
      const places = await d.steady(
        "return [...document.querySelectorAll('.rel-track')].map((e) => { const r = e.getBoundingClientRect(); return { x: Math.round(r.left + 40), y: Math.round(r.top + r.height / 2), h: Math.round(r.height) }; })",
        ".rel-tracks",
      );
      const [first, second] = places;
      await d.mouse([
        { type: "pointerMove", x: second.x, y: second.y, duration: 0 },
        { type: "pointerDown", button: 0 },
        { type: "pointerMove", x: second.x, y: second.y - 8, duration: 50 },
        { type: "pointerMove", x: first.x, y: first.y - Math.round(first.h / 3), duration: 200 },
        { type: "pointerMove", x: first.x, y: first.y - Math.round(first.h / 3) - 1, duration: 50 },
        { type: "pointerUp", button: 0 },
      ]);
      await d.releaseActions().catch(() => {});
      await waitForOrder(d, reversed);
      const titles = Object.fromEntries(TRACKS);
      await d.waitFor("return [...document.querySelectorAll('.rel-tracktitle')].map((e) => e.textContent).join(',')", reversed.split(",").map((id) => titles[id]).join(","));
      await d.steady("return document.querySelectorAll('.rel-track').length", ".rel-view");
      writeFileSync(join(outDir, "releases-view.png"), await d.screenshot());
    });
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const build = resolve(process.argv[2] ?? "build");
  const outDir = join(build, "e2e");
  mkdirSync(outDir, { recursive: true });
  const checks = [];
  releaseChecks({ check: (name, body) => checks.push({ name, body }), program: join(build, "src/app/tunewell-automation"), outDir });
  await runChecks(checks);
}
