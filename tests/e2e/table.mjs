// End to end, the catalogue table's own gestures in the real window (a click on a dot and a
// paint stroke over three tracks are the main window's checks): a press held on a dot opens
// the status picker and the release over an item picks it, a right click opens it for the
// keyboard; at every interface size the platform heads stand over their dots and the picker
// opens over the dot; and a paint stroke across the three platforms of one track writes
// each cell once, while its undo puts back each cell's own old status. Every pointer action
// aims at a page at rest (driver.mjs: steady).
//
// e2e.mjs registers these with `tableChecks`; alone: node tests/e2e/table.mjs <build folder> [part of a name]

import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { runChecks, sleep, withProgram } from "./driver.mjs";
import { CTRL_Z, OLD_TOUCHED, PLATFORMS, TRACK } from "./fixture.mjs";


// Three platforms and one catalogue track touched long ago, already under review on the
// third platform; then the window reads the catalogue again.
async function makeCatalogue(d) {
  for (const [i, [id, name, code]] of PLATFORMS.entries()) {
    await d.sql("INSERT INTO platforms (id, name, code, sort_order) VALUES (?, ?, ?, ?)", [id, name, code, i]);
  }
  await d.sql("INSERT INTO tracks (id, title, stage, added_at, touched_at) VALUES (?, 'Night Drive', 'catalog', datetime('now'), ?)", [TRACK, OLD_TOUCHED]);
  await d.sql("INSERT INTO track_platform_status (id, track_id, platform_id, status) VALUES ('e2e-s3', ?, 'e2e-p3', 'pending')", [TRACK]);
  await reload(d);
  await d.waitFor("return document.querySelectorAll('.track-row .pdot').length", PLATFORMS.length, 30000);
}

// Loads the page again and waits for the new page's open catalogue (the old page carries a
// mark the new one lacks).
async function reload(d) {
  await d.script("window.__e2eOld = true; document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
  await d.waitFor("return !window.__e2eOld", true, 30000);
  await d.waitForCatalog();
}

const cells = async (d) =>
  (await d.select("SELECT platform_id, status FROM track_platform_status WHERE track_id = ? ORDER BY platform_id", [TRACK]))
    .map((r) => `${r.platform_id}=${r.status}`)
    .join(" ");

async function waitForCells(d, expected) {
  let last;
  for (let i = 0; i < 80; i++) {
    last = await cells(d);
    if (last === expected) return;
    await sleep(100);
  }
  throw new Error(`cells are ${last}, expected ${expected}`);
}

const label = (platformId) => `return document.querySelector('.track-row [data-col="${platformId}"]')?.getAttribute('aria-label') || ''`;

// Where to point at an element: its centre once the page is at rest.
const centreOf = (d, css) => d.centre(css);

async function pressCtrlZ(d) {
  await d.actions(CTRL_Z);
  await d.releaseActions().catch(() => {});
}

export function tableChecks({ check, program, outDir }) {
  check("table: a press held on a dot opens the picker; releasing over Reject picks it; a right click and Enter pick too", async () => {
    await withProgram(program, "table-hold", async (d) => {
      await d.waitForCatalog();
      await makeCatalogue(d);
      const dot = await centreOf(d, '.track-row [data-col="e2e-p1"]');
      await d.mouse([
        { type: "pointerMove", x: dot.x, y: dot.y, duration: 0 },
        { type: "pointerDown", button: 0 },
        { type: "pause", duration: 400 },
      ]);
      await d.waitFor("return !!document.querySelector('.status-picker:not(.is-closing)')", true);
      // The picker has finished opening before its item is measured.
      const reject = await centreOf(d, '.status-picker:not(.is-closing) [data-status="rejected"]');
      await d.mouse([
        { type: "pointerMove", x: reject.x + 30, y: reject.y, duration: 150 },
        { type: "pointerUp", button: 0 },
      ]);
      await d.releaseActions().catch(() => {});
      await d.waitFor(label("e2e-p1"), "Pond5: Reject");
      await waitForCells(d, "e2e-p1=rejected e2e-p3=pending");

      // The picker from a right click, moved and chosen with the keyboard.
      await d.waitFor("return !!document.querySelector('.status-picker')", false);
      await centreOf(d, '.track-row [data-col="e2e-p2"]');
      await d.mouse([
        { type: "pointerMove", origin: { "element-6066-11e4-a52e-4f735466cecf": await d.find('.track-row [data-col="e2e-p2"]') }, x: 0, y: 0, duration: 0 },
        { type: "pointerDown", button: 2 },
        { type: "pointerUp", button: 2 },
      ]);
      await d.releaseActions().catch(() => {});
      await d.waitFor("return document.activeElement?.dataset?.status || ''", "not_marked");
      await d.actions([{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value: "\uE013" }, { type: "keyUp", value: "\uE013" }, { type: "keyDown", value: "\uE007" }, { type: "keyUp", value: "\uE007" }] }]);
      await d.releaseActions().catch(() => {});
      await d.waitFor(label("e2e-p2"), "Envato: Reject");
      await waitForCells(d, "e2e-p1=rejected e2e-p2=rejected e2e-p3=pending");
    });
  });

  check("table: at every interface size each platform's head stands centred over its column of dots, and the picker opens over the dot", async () => {
    await withProgram(program, "table-sizes", async (d) => {
      await d.waitForCatalog();
      // Two groups, so that the gap between them is measured too.
      await d.sql("INSERT INTO platform_groups (id, name, sort_order) VALUES ('e2e-g1', 'Stock', 1), ('e2e-g2', 'Music', 2)");
      const platforms = [...PLATFORMS.map(([id, name, code]) => [id, name, code, "e2e-g1"]), ["e2e-p4", "Songtradr", "ST", "e2e-g2"], ["e2e-p5", "Musicbed", "MB", "e2e-g2"]];
      for (const [i, [id, name, code, group]] of platforms.entries()) {
        await d.sql("INSERT INTO platforms (id, name, code, sort_order, group_id) VALUES (?, ?, ?, ?, ?)", [id, name, code, i, group]);
      }
      await d.sql("INSERT INTO tracks (id, title, stage, added_at, touched_at) VALUES (?, 'Night Drive', 'catalog', datetime('now'), ?)", [TRACK, OLD_TOUCHED]);
      for (const size of [80, 100, 120, 140, 150]) {
        await d.script(`localStorage.setItem('kt.zoom', '${size}'); return null`);
        await reload(d);
        await d.waitFor("return document.querySelectorAll('.track-row .pdot').length", platforms.length, 30000);
        // Where things are drawn on the screen, read through hit-testing: this web view
        // answers a box inside a zoomed element in that element's own pixels, so a box's
        // screen place is its box times the zoom in force, and the element found at that
        // point proves it.
        const columns = await d.steady(`
          const zoomOf = (el) => { let z = 1; for (let e = el; e; e = e.parentElement) z *= parseFloat(getComputedStyle(e).zoom) || 1; return z; };
          const onScreen = (el) => { const r = el.getBoundingClientRect(); const z = zoomOf(el); return { x: (r.left + r.width / 2) * z, y: (r.top + r.height / 2) * z, width: r.width * z }; };
          const found = (p) => document.elementFromPoint(p.x, p.y);
          const strip = document.querySelector('.track-row .pstrip');
          const stripLeft = strip.getBoundingClientRect().left;
          // The track has no status yet: one painted layer per dot, in platform order.
          const faces = getComputedStyle(strip).getPropertyValue('--dots-at').split(',').map((p) => parseFloat(p));
          return [...strip.querySelectorAll('.pdot')].map((dot, i) => {
            const headEl = document.querySelector('.platform-head[data-col="' + dot.dataset.col + '"]');
            const head = onScreen(headEl);
            const box = onScreen(dot);
            return {
              col: dot.dataset.col,
              head: head.x,
              dot: box.x,
              headWidth: head.width,
              dotWidth: box.width,
              hits: found(head) === headEl && found(box) === dot && found({ x: head.x, y: box.y }) === dot,
              face: faces[i] - (dot.getBoundingClientRect().left - stripLeft),
            };
          });`);
        for (const c of columns) {
          const where = `at ${size} %, ${c.col}: head at ${c.head.toFixed(1)} px, dot at ${c.dot.toFixed(1)} px (${c.headWidth.toFixed(1)} and ${c.dotWidth.toFixed(1)} px wide)`;
          if (!c.hits) throw new Error(`${where}: the point under the head's centre is not its dot`);
          if (Math.abs(c.head - c.dot) > 1) throw new Error(`${where}: the head is off its column`);
          if (Math.abs(c.dotWidth - (26 * size) / 100) > 0.5 || Math.abs(c.headWidth - c.dotWidth) > 0.5) throw new Error(`${where}: not drawn at the interface size`);
          if (Math.abs(c.face - 5) > 0.5) throw new Error(`${where}: the painted face sits ${c.face} px into its box`);
        }
        // A right click where the dot is drawn opens the picker centred over it.
        const dot = columns[1];
        const y = await d.script(`const el = document.querySelector('.track-row [data-col="${dot.col}"]'); const r = el.getBoundingClientRect(); let z = 1; for (let e = el; e; e = e.parentElement) z *= parseFloat(getComputedStyle(e).zoom) || 1; return (r.top + r.height / 2) * z;`);
        await d.mouse([
          { type: "pointerMove", x: Math.round(dot.dot), y: Math.round(y), duration: 0 },
          { type: "pointerDown", button: 2 },
          { type: "pointerUp", button: 2 },
        ]);
        await d.releaseActions().catch(() => {});
        await d.waitFor("return !!document.querySelector('.status-picker:not(.is-closing)')", true);
        const picker = await d.steady(
          "const r = document.querySelector('.status-picker:not(.is-closing)').getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 };",
          ".status-picker",
        );
        if (Math.abs(picker.x - dot.dot) > 1.5 || Math.abs(picker.y - y) > 1.5) {
          throw new Error(`at ${size} %, the picker opened at (${picker.x}, ${picker.y}) for the dot drawn at (${dot.dot}, ${y})`);
        }
        await d.actions([{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value: "\uE00C" }, { type: "keyUp", value: "\uE00C" }] }]);
        await d.releaseActions().catch(() => {});
        await d.waitFor("return !!document.querySelector('.status-picker')", false);
      }
    });
  });

  check("table: a stroke across the three platforms of one track paints each once; undo puts back each cell's own status", async () => {
    await withProgram(program, "table-paint-row", async (d) => {
      await d.waitForCatalog();
      await makeCatalogue(d);
      await d.click(await d.find('[aria-label="Choose paint brush status"]'));
      await d.click(await d.find('.paint-brush-menu [role="menuitemradio"]'));
      await d.waitFor("return document.querySelectorAll('.paint-target').length", PLATFORMS.length);
      const points = [];
      for (const [id] of PLATFORMS) points.push(await centreOf(d, `.paint-target[data-platform-id="${id}"]`));
      // Across all three and back to the first: each is painted once.
      await d.mouse([
        { type: "pointerMove", x: points[0].x, y: points[0].y, duration: 0 },
        { type: "pointerDown", button: 0 },
        { type: "pointerMove", x: points[1].x, y: points[1].y, duration: 100 },
        { type: "pointerMove", x: points[2].x, y: points[2].y, duration: 100 },
        { type: "pointerMove", x: points[1].x, y: points[1].y, duration: 100 },
        { type: "pointerMove", x: points[0].x, y: points[0].y, duration: 100 },
        { type: "pointerUp", button: 0 },
      ]);
      await d.releaseActions().catch(() => {});
      await waitForCells(d, "e2e-p1=uploaded e2e-p2=uploaded e2e-p3=uploaded");
      await d.waitFor("return document.querySelector('.undo-toast')?.textContent.includes('Painted Live on 3 status cells.') || false", true);
      await d.steady("return document.querySelector('.undo-toast')?.getBoundingClientRect().top ?? null", ".undo-toast");
      writeFileSync(join(outDir, "table-row-painted.png"), await d.screenshot());

      await pressCtrlZ(d);
      await waitForCells(d, "e2e-p1=not_marked e2e-p2=not_marked e2e-p3=pending");
      // The cells show the undone statuses before the undo has put the track's stamp back.
      await d.waitForRows("SELECT touched_at FROM tracks WHERE id = ?", [TRACK], (rows) => rows[0]?.touched_at === OLD_TOUCHED);
      await d.waitFor("return document.querySelector('.paint-target[data-platform-id=\"e2e-p3\"]')?.className.includes('pdot-pending') || false", true);
    });
  });

}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const build = resolve(process.argv[2] ?? "build");
  const outDir = join(build, "e2e");
  mkdirSync(outDir, { recursive: true });
  const checks = [];
  tableChecks({ check: (name, body) => checks.push({ name, body }), program: join(build, "src/app/tunewell-automation"), outDir });
  // A third argument keeps only the checks whose names contain it.
  const only = process.argv[3];
  await runChecks(only ? checks.filter((c) => c.name.includes(only)) : checks);
}
