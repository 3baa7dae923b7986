// Measures the In progress board with 1,000 cards on six stages in the real program, each
// figure beside its anchor from the same run:
// 1. first paint: in the running window, the time from pressing "In progress" in the
//    sidebar to the first frame painted after every card is on the board (the cards far down
//    a column with their title only), and to the frame with every card drawn whole; the
//    anchor is the same press on "Full Catalog" (a table of 1,000 catalogue tracks),
//    alternating;
// 2. dragging: a card is dragged by the pointer (WebKitWebDriver actions, a move every 25 ms)
//    from the first column across the visible ones and back, and the time between animation
//    frames is recorded;
//    the anchor is the same page standing idle for as many frames.
//
//   node bench/board_drag.mjs <tunewell-automation> [runs]

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { sqlite, withProgram } from "../tests/e2e/driver.mjs";
import { describe, figures, firstPaint, loadLine, percentile, ratio, startEnv } from "./first_paint.mjs";

const program = process.argv[2];
const runs = Math.max(3, Number(process.argv[3] ?? 5));
const CARDS = 1000;
const STAGES = 6;

const root = mkdtempSync(join(tmpdir(), "tunewell-bench-board-"));
const env = startEnv(root);
const catalogue = join(env.XDG_DATA_HOME, "com.korlem.tunewell", "korlem-tracks.db");

function generate() {
  sqlite(
    catalogue,
    `PRAGMA journal_mode = WAL;
     BEGIN;
     DELETE FROM wip_stages;
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${STAGES - 1})
       INSERT INTO wip_stages (id, name, color, sort_order) SELECT 'st' || i, 'Stage ' || (i + 1), i * 2 + 1, i + 1 FROM n;
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${CARDS - 1})
       INSERT INTO tracks (id, title, stage, wip_stage_id, wip_sort, bpm, musical_key, added_at, touched_at)
       SELECT 't' || i, 'Track ' || i, 'in_progress', 'st' || (i % ${STAGES}), i, CAST(80 + i % 60 AS TEXT), 'A minor',
              datetime('now'), datetime('now', '-' || (i % 40) || ' days') FROM n;
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${CARDS - 1})
       INSERT INTO tracks (id, title, stage, bpm, added_at, touched_at)
       SELECT 'c' || i, 'Done ' || i, 'catalog', CAST(80 + i % 60 AS TEXT), datetime('now'), datetime('now') FROM n;
     INSERT INTO track_todos (id, track_id, text, done, sort_order)
       SELECT 'td' || t.rowid || '-' || k.k, t.id, 'Step ' || k.k, k.k < 2, k.k
       FROM (SELECT rowid, id FROM tracks WHERE stage = 'in_progress') t CROSS JOIN (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) k;
     COMMIT;
     PRAGMA wal_checkpoint(TRUNCATE);`,
  );
}

// Presses the sidebar row and answers the ms to the first frame after `ready` holds.
const SWITCH = `const done = arguments[arguments.length - 1];
  const [label, ready] = arguments;
  const row = [...document.querySelectorAll('.sb-row')].find((e) => e.querySelector('.sb-label')?.textContent.trim() === label);
  if (!row) return done({ error: 'no sidebar row ' + label });
  const test = ready === 'board'
    ? () => document.querySelectorAll('.bv-card').length === ${CARDS}
    : () => document.querySelectorAll('.track-row').length > 0 && !document.querySelector('.bv');
  const start = performance.now();
  row.click();
  // An idle page paints no frames, so the wait for the views is polled; the frame after
  // the change is then the paint of it.
  // The board draws the cards far down its columns whole right after its first frame: the
  // time to that is the second figure.
  const whole = () => !document.querySelector('.bv-card.is-title-only');
  let first = 0;
  const rest = () => (whole() ? requestAnimationFrame(() => done({ ms: first, whole: performance.now() - start })) : setTimeout(rest, 1));
  const look = () => (test() ? requestAnimationFrame(() => { first = performance.now() - start; rest(); }) : setTimeout(look, 1));
  look();`;

async function switchTo(d, label, ready) {
  const r = await d.async(SWITCH, [label, ready], 60000);
  if (r.error) throw new Error(r.error);
  return r;
}

const BOARD_READY = "board";
const TABLE_READY = "table";

// Records frame intervals until told to stop.
const RECORD = `window.__frames = []; let last = 0; window.__recording = true;
  const tick = (now) => { if (last) window.__frames.push(now - last); last = now; if (window.__recording) requestAnimationFrame(tick); };
  requestAnimationFrame(tick); return null`;
const STOP = "window.__recording = false; return window.__frames";
// The pointer goes from point to point as a hand moves it, in steps of 25 ms (a move every
// frame or two), rather than in one jump per column.
const STEP_MS = 25;
function steps(start, points, msEach) {
  const moves = [];
  let at = { x: start.x + 10, y: start.y + 4 };
  for (const p of points) {
    const n = Math.max(1, Math.round(msEach / STEP_MS));
    for (let i = 1; i <= n; i++) {
      moves.push({ type: "pointerMove", x: Math.round(at.x + ((p.x - at.x) * i) / n), y: Math.round(at.y + ((p.y - at.y) * i) / n), duration: STEP_MS });
    }
    at = p;
  }
  return moves;
}

const frameLine = (sorted) =>
  `median ${percentile(sorted, 0.5).toFixed(1)} ms, 95th percentile ${percentile(sorted, 0.95).toFixed(1)} ms, worst ${sorted[sorted.length - 1].toFixed(1)} ms (${sorted.length} frames)`;

try {
  const loadBefore = loadLine();
  await firstPaint(program, ["--report-first-paint"], env);
  generate();
  console.log(`catalogue: ${sqlite(catalogue, "SELECT (SELECT COUNT(*) FROM tracks WHERE stage = 'in_progress') || ' cards on ' || (SELECT COUNT(*) FROM wip_stages) || ' stages, ' || (SELECT COUNT(*) FROM track_todos) || ' to-dos';")}`);

  await withProgram(
    program,
    "bench",
    async (d) => {
      await d.waitForCatalog(60000);
      await d.waitFor("return document.querySelectorAll('.track-row').length > 0", true, 60000);
      // Warm-up: both views once.
      await switchTo(d, "In progress", BOARD_READY);
      await switchTo(d, "Full Catalog", TABLE_READY);
      const board = [];
      const whole = [];
      const table = [];
      for (let i = 0; i < runs; i++) {
        const r = await switchTo(d, "In progress", BOARD_READY);
        board.push(r.ms);
        whole.push(r.whole);
        table.push((await switchTo(d, "Full Catalog", TABLE_READY)).ms);
        console.log(`switch ${i + 1}: board ${board[i].toFixed(0)} ms (every card whole ${whole[i].toFixed(0)} ms), table ${table[i].toFixed(0)} ms`);
      }
      const b = figures(board);
      const t = figures(table);
      console.log(`press to the board's first paint, ${CARDS} cards: ${describe(b)} (goal < 300 ms)`);
      console.log(`press to the frame with every card drawn whole: ${describe(figures(whole))}`);
      console.log(`press to the table's first paint, 1,000 catalogue tracks (anchor): ${describe(t)}`);
      console.log(`board against table: median ${ratio(b.median, t.median)}`);

      await switchTo(d, "In progress", BOARD_READY);
      const cols = await d.steady(
        `return [...document.querySelectorAll('.bv-column')].map((c) => { const r = c.getBoundingClientRect(); return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + 200) }; })`,
      );
      const from = await d.centre(".bv-column .bv-card");
      const visible = cols.filter((c) => c.x < 1400);
      const path = [...visible, ...[...visible].reverse()];
      await d.script(RECORD);
      await d.mouse([
        { type: "pointerMove", x: from.x, y: from.y, duration: 0 },
        { type: "pointerDown", button: 0 },
        { type: "pointerMove", x: from.x + 10, y: from.y + 4, duration: 50 },
        ...steps(from, path, 500),
        // Back over the first column and let go above its own place: nothing moves.
        { type: "pointerMove", x: from.x, y: from.y, duration: 300 },
        { type: "pointerUp", button: 0 },
      ]);
      await d.releaseActions().catch(() => {});
      const drag = (await d.script(STOP)).sort((a, b) => a - b);
      await d.script(RECORD);
      await d.async("const done = arguments[arguments.length - 1]; let n = 0; const f = () => (++n > arguments[0] ? done(null) : requestAnimationFrame(f)); requestAnimationFrame(f);", [drag.length], 120000);
      const idle = (await d.script(STOP)).sort((a, b) => a - b);
      console.log(`dragging a card across ${visible.length} visible columns and back: ${frameLine(drag)} (goal: 95th percentile < 16 ms)`);
      console.log(`the board standing idle (anchor): ${frameLine(idle)}`);
      console.log(`drag against idle: 95th percentile ${ratio(percentile(drag, 0.95), percentile(idle, 0.95))}`);
    },
    { root },
  );
  console.log(`load average (1, 5, 15 min): ${loadBefore} before, ${loadLine()} after`);
} finally {
  rmSync(root, { recursive: true, force: true });
}
