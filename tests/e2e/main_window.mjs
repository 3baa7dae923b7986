// End to end, the main window and its status matrix: the real program (its test build)
// under Xvfb, driven by WebKitWebDriver. The catalogue is made through the program's own
// database bridge, then the window reloads and the user's gestures run through the driver.
//
//   node tests/e2e/main_window.mjs <build folder>

import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { sleep, withProgram } from "./driver.mjs";

const build = resolve(process.argv[2] ?? "build");
const program = join(build, "src/app/tunewell-automation");
const outDir = join(build, "e2e");
mkdirSync(outDir, { recursive: true });

const CTRL = "\uE009";
const OPEN = "return document.documentElement.dataset.catalog || ''";

async function reloadWindow(d) {
  await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
  await sleep(300);
  await d.waitFor(OPEN, "open", 30000);
  await d.waitFor("return document.querySelectorAll('.track-row').length > 0", true, 30000);
}

// The catalogue the checks start from: platforms and tracks as the program writes them.
async function makeCatalogue(d, platforms, titles) {
  const pids = [];
  for (const [k, name] of platforms.entries()) {
    const id = `p-${k}-${Date.now()}`;
    await d.sql("INSERT INTO platforms (id, name, code, sort_order) VALUES (?, ?, ?, ?)", [id, name, name.slice(0, 2).toUpperCase(), k]);
    pids.push(id);
  }
  const tids = [];
  for (const [k, title] of titles.entries()) {
    const id = `t-${k}-${Date.now()}`;
    await d.sql("INSERT INTO tracks (id, title, stage, touched_at, added_at) VALUES (?, ?, 'catalog', ?, datetime('now', ?))", [
      id,
      title,
      `2024-05-0${k + 1} 09:00:00`,
      `-${k} minutes`,
    ]);
    tids.push(id);
  }
  return { pids, tids };
}

function dotOf(d, title, platformId) {
  return d.script(
    `const row = [...document.querySelectorAll('.track-row')].find((r) => r.textContent.includes(arguments[0]));
     return row ? row.querySelector('[data-col="' + arguments[1] + '"]') : null;`,
    [title, platformId],
  );
}

const elementId = (ref) => (ref ? Object.values(ref)[0] : null);

async function pressCtrlZ(d) {
  await d.actions([
    {
      type: "key",
      id: "keyboard",
      actions: [
        { type: "keyDown", value: CTRL },
        { type: "keyDown", value: "z" },
        { type: "keyUp", value: "z" },
        { type: "keyUp", value: CTRL },
      ],
    },
  ]);
  await d.releaseActions().catch(() => {});
}

async function status(d, trackId, platformId) {
  const rows = await d.select("SELECT status FROM track_platform_status WHERE track_id = ? AND platform_id = ?", [trackId, platformId]);
  return rows[0]?.status ?? null;
}

const touched = async (d, id) => (await d.select("SELECT touched_at FROM tracks WHERE id = ?", [id]))[0]?.touched_at;

const checks = [];
const check = (name, body) => checks.push({ name, body });

check("a click on a dot writes Live; Ctrl+Z puts back not marked with the old touched time", async () => {
  await withProgram(program, "dot", async (d) => {
    await d.waitFor(OPEN, "open", 30000);
    const { pids, tids } = await makeCatalogue(d, ["Bandcamp"], ["Night Drive"]);
    await reloadWindow(d);
    const before = await touched(d, tids[0]);
    if ((await status(d, tids[0], pids[0])) !== null) throw new Error("the cell has a status row before the click");
    const dot = elementId(await dotOf(d, "Night Drive", pids[0]));
    if (!dot) throw new Error("no status dot for the track");
    await d.click(dot);
    await d.waitFor(
      `return document.querySelector('.track-row [data-col="${pids[0]}"]')?.getAttribute('aria-label') || ''`,
      "Bandcamp: Live",
    );
    for (let i = 0; i < 50 && (await status(d, tids[0], pids[0])) !== "uploaded"; i++) await sleep(100);
    if ((await status(d, tids[0], pids[0])) !== "uploaded") throw new Error("the click did not write uploaded");
    if ((await touched(d, tids[0])) === before) throw new Error("the click did not stamp the track as touched");

    await pressCtrlZ(d);
    await d.waitFor(
      "return document.querySelector('.notice')?.textContent || ''",
      "Undone: Set Live on Bandcamp for “Night Drive”.",
    );
    for (let i = 0; i < 50 && (await status(d, tids[0], pids[0])) !== "not_marked"; i++) await sleep(100);
    if ((await status(d, tids[0], pids[0])) !== "not_marked") throw new Error("the undo did not put back not marked");
    const after = await touched(d, tids[0]);
    if (after !== before) throw new Error(`touched_at after undo is ${after}, expected ${before}`);
    await d.waitFor(
      `return document.querySelector('.track-row [data-col="${pids[0]}"]')?.getAttribute('aria-label') || ''`,
      "Bandcamp: Not marked",
    );
  });
});

check("a paint stroke across three dots writes all three; one undo takes them back; screenshot", async () => {
  await withProgram(program, "paint", async (d) => {
    await d.waitFor(OPEN, "open", 30000);
    const titles = ["Alpha Waves", "Beta Shore", "Gamma Road"];
    const { pids, tids } = await makeCatalogue(d, ["Pond5"], titles);
    await reloadWindow(d);
    const brush = elementId(await d.script("return document.querySelector('[aria-label=\"Choose paint brush status\"]')"));
    if (!brush) throw new Error("no paint brush button");
    await d.click(brush);
    const live = elementId(
      await d.waitFor(
        "return [...document.querySelectorAll('[role^=menuitem]')].find((m) => m.textContent.trim() === 'Live') || null",
        (v) => v !== null,
      ),
    );
    await d.click(live);
    const centres = [];
    for (const t of titles) {
      const dot = elementId(await dotOf(d, t, pids[0]));
      const r = await d.rect(dot);
      centres.push({ x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) });
    }
    await d.actions([
      {
        type: "pointer",
        id: "mouse",
        parameters: { pointerType: "mouse" },
        actions: [
          { type: "pointerMove", x: centres[0].x, y: centres[0].y, duration: 0 },
          { type: "pointerDown", button: 0 },
          { type: "pointerMove", x: centres[1].x, y: centres[1].y, duration: 120 },
          { type: "pointerMove", x: centres[2].x, y: centres[2].y, duration: 120 },
          { type: "pointerUp", button: 0 },
        ],
      },
    ]);
    await d.releaseActions().catch(() => {});
    const all = async (want) => {
      for (let i = 0; i < 50; i++) {
        const got = await Promise.all(tids.map((t) => status(d, t, pids[0])));
        if (got.every((s) => s === want)) return;
        await sleep(100);
      }
      throw new Error(`not every painted cell became ${want}`);
    };
    await all("uploaded");

    await sleep(300);
    const shot = await d.screenshot();
    if (shot.subarray(1, 4).toString() !== "PNG") throw new Error("not a PNG screenshot");
    writeFileSync(join(outDir, "table.png"), shot);

    await pressCtrlZ(d);
    await all("not_marked");
    await d.waitFor("return document.querySelector('.notice')?.textContent || ''", "Undone: Painted Live on 3 status cells.");
  });
});

let passed = 0;
let failed = 0;
for (const c of checks) {
  const start = Date.now();
  try {
    await c.body();
    passed++;
    console.log(`ok   ${c.name} (${Date.now() - start} ms)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${c.name}\n  ${String(e.stack || e).split("\n").join("\n  ")}`);
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
