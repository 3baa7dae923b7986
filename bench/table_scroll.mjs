// Measures the catalogue table with 10,000 tracks on 30 platforms in the real program, each
// figure beside its anchor from the same run:
// 1. start to first paint: the test build started with --report-first-paint prints
//    "first-paint" once the main window has painted the opened catalogue (the table) and
//    ends. Starts on the 10,000-track catalogue alternate with cold starts on an empty one
//    (fresh folders each time), the anchor;
// 2. scrolling: the program under WebKitWebDriver scrolls the table's list from top to
//    bottom, one step per animation frame, and the time between frames is recorded. Then,
//    in the same web view, the program's page gives way to the plain table of
//    plain_table.js, which scrolls the same way: the anchor. Frames of that page standing
//    idle are recorded too.
//
//   node bench/table_scroll.mjs <tunewell-automation> [runs]

import { readFileSync, rmSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { sqlite, withProgram } from "../tests/e2e/driver.mjs";
import { describe, figures, firstPaint, freshFirstPaint, loadLine, ms, percentile, ratio, startEnv } from "./first_paint.mjs";

const program = process.argv[2];
const runs = Math.max(3, Number(process.argv[3] ?? 5));
const TRACKS = 10_000;
const PLATFORMS = 30;
const STEP_PX = 480;
const IDLE_FRAMES = 120;
const plainTable = readFileSync(join(dirname(fileURLToPath(import.meta.url)), "plain_table.js"), "utf8");

const root = mkdtempSync(join(tmpdir(), "tunewell-bench-table-"));
const env = startEnv(root);
const catalogue = join(env.XDG_DATA_HOME, "com.korlem.tunewell", "korlem-tracks.db");
const emptyCache = mkdtempSync(join(tmpdir(), "tunewell-bench-cache-"));

const statuses = ["uploaded", "not_uploaded", "pending", "rejected", "not_marked"];
function generate() {
  sqlite(
    catalogue,
    `PRAGMA journal_mode = WAL;
     BEGIN;
     INSERT INTO platform_groups (id, name, sort_order) VALUES ('g1', 'Stock marketplaces', 1), ('g2', 'Distributors', 2);
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${PLATFORMS - 1})
       INSERT INTO platforms (id, name, code, sort_order, group_id)
       SELECT 'p' || i, 'Platform ' || i, 'P' || i, i, CASE WHEN i < 18 THEN 'g1' ELSE 'g2' END FROM n;
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${TRACKS - 1})
       INSERT INTO tracks (id, title, catalog_no, catalog_date, genre, mood, bpm, durations)
       SELECT 't' || i, 'Track ' || i, CAST(i + 1 AS TEXT), '2024-01-' || printf('%02d', i % 28 + 1),
              'Ambient', 'Calm', CAST(80 + i % 60 AS TEXT), '2:31' FROM n;
     INSERT INTO track_platform_status (id, track_id, platform_id, status)
       SELECT 's' || t.rowid || '-' || p.rowid, t.id, p.id,
              CASE (t.rowid + p.rowid) % 5 ${statuses.map((s, k) => `WHEN ${k} THEN '${s}'`).join(" ")} END
       FROM tracks t CROSS JOIN platforms p;
     COMMIT;
     PRAGMA wal_checkpoint(TRUNCATE);`,
  );
}

// Scrolls the page's tallest scrolling element from top to bottom, STEP_PX a frame, or,
// given 0, lets IDLE_FRAMES frames pass; answers the times between frames.
const FRAMES = `const done = arguments[arguments.length - 1];
  const [step, idleFrames] = arguments;
  const lists = [...document.querySelectorAll('*')].filter((el) => el.scrollHeight - el.clientHeight > 1000);
  const list = lists.sort((a, b) => (b.scrollHeight - b.clientHeight) - (a.scrollHeight - a.clientHeight))[0];
  if (!list) return done({ error: 'no scrolling list' });
  list.scrollTop = 0;
  const frames = [];
  let last = 0;
  const tick = (now) => {
    if (last) frames.push(now - last);
    last = now;
    const end = list.scrollHeight - list.clientHeight;
    if (step === 0 ? frames.length >= idleFrames : list.scrollTop >= end - 1) {
      return done({ frames, height: list.scrollHeight });
    }
    if (step) list.scrollTop = Math.min(end, list.scrollTop + step);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(() => requestAnimationFrame(tick));`;

async function frames(d, step) {
  const result = await d.async(FRAMES, [step, IDLE_FRAMES], 600000);
  if (result.error) throw new Error(result.error);
  const sorted = [...result.frames].sort((a, b) => a - b);
  return { median: percentile(sorted, 0.5), p95: percentile(sorted, 0.95), worst: sorted[sorted.length - 1], n: sorted.length, height: result.height };
}
const frameLine = (f) => `median ${f.median.toFixed(1)} ms, 95th percentile ${f.p95.toFixed(1)} ms, worst ${f.worst.toFixed(1)} ms (${f.n} frames)`;

try {
  const loadBefore = loadLine();
  // The first start creates the catalogue with every schema step.
  await firstPaint(program, ["--report-first-paint"], env);
  generate();
  const counts = sqlite(catalogue, "SELECT (SELECT COUNT(*) FROM tracks) || ' tracks, ' || (SELECT COUNT(*) FROM platforms) || ' platforms, ' || (SELECT COUNT(*) FROM track_platform_status) || ' statuses';");
  console.log(`catalogue: ${counts}`);

  const warmFull = await firstPaint(program, ["--report-first-paint"], env);
  const warmEmpty = await freshFirstPaint(program, ["--report-first-paint"], emptyCache);
  console.log(`warm-up starts (not counted): 10k tracks ${ms(warmFull)}, empty ${ms(warmEmpty)}`);
  const full = [];
  const empty = [];
  for (let i = 0; i < runs; i++) {
    full.push(await firstPaint(program, ["--report-first-paint"], env));
    empty.push(await freshFirstPaint(program, ["--report-first-paint"], emptyCache));
    console.log(`start ${i + 1}: 10k tracks ${ms(full[i])}, empty catalogue ${ms(empty[i])}`);
  }
  const f = figures(full);
  const e = figures(empty);
  console.log(`start to the table's first paint, 10k tracks: ${describe(f)}`);
  console.log(`cold start to first paint, empty catalogue (anchor): ${describe(e)}`);
  console.log(
    `start with 10k tracks against the empty start: median ${ratio(f.median, e.median)}, min ${ratio(f.min, e.min)} (goal ≤ 1.5×)`,
  );

  await withProgram(
    program,
    "bench",
    async (d) => {
      await d.waitFor("return document.documentElement.dataset.catalog || ''", "open", 60000);
      await d.waitFor("return document.querySelectorAll('.track-row').length > 0", true, 60000);
      // The row pitch (a row's height and the space to the next), for the plain page.
      const rowHeight = await d.script(
        `const [a, b] = [...document.querySelectorAll('.track-row')].map((r) => r.getBoundingClientRect());
         return b ? b.top - a.top : a.height;`,
      );
      const own = await frames(d, STEP_PX);
      const rendered = await d.script("return document.querySelectorAll('.track-row').length");
      console.log(`program: scrolling ${own.height} px in ${STEP_PX} px steps (${rendered} rows rendered at the end): ${frameLine(own)}`);

      const pool = await d.script(`return (${plainTable})(arguments[0])`, [{ tracks: TRACKS, platforms: PLATFORMS, rowHeight }]);
      const plain = await frames(d, STEP_PX);
      console.log(`plain table page (anchor, ${pool} recycled rows, ${rowHeight} px apart): scrolling ${plain.height} px: ${frameLine(plain)}`);
      const idle = await frames(d, 0);
      console.log(`plain table page standing idle: ${frameLine(idle)}`);
      console.log(
        `scroll frame time against the plain page: 95th percentile ${ratio(own.p95, plain.p95)}, median ${ratio(own.median, plain.median)} (goal ≤ 1.2×)`,
      );
    },
    { root },
  );
  console.log(`load average (1, 5, 15 min): ${loadBefore} before, ${loadLine()} after`);
} finally {
  rmSync(root, { recursive: true, force: true });
  rmSync(emptyCache, { recursive: true, force: true });
}
