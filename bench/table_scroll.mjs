// Measures the catalogue table with 10,000 tracks on 30 platforms in the real program:
// 1. start to first paint: the test build started with --report-first-paint prints
//    "first-paint" once the main window has painted the opened catalogue (the table) and
//    ends; the time from spawning it is taken, RUNS times on the same catalogue;
// 2. scrolling: the program under WebKitWebDriver scrolls the table's list from top to
//    bottom, one step per animation frame, and the time between frames is recorded.
//
//   node bench/table_scroll.mjs <tunewell-automation> [runs]

import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { sqlite, withProgram } from "../tests/e2e/driver.mjs";

const program = process.argv[2];
const runs = Number(process.argv[3] ?? 5);
const TRACKS = 10_000;
const PLATFORMS = 30;
const STEP_PX = 480;

const root = mkdtempSync(join(tmpdir(), "tunewell-bench-table-"));
const env = {
  ...process.env,
  HOME: join(root, "home"),
  XDG_DATA_HOME: join(root, "data"),
  XDG_CONFIG_HOME: join(root, "config"),
  XDG_CACHE_HOME: join(root, "cache"),
};
mkdirSync(env.HOME, { recursive: true });
const catalogue = join(env.XDG_DATA_HOME, "com.korlem.tunewell", "korlem-tracks.db");

// Starts the program and answers the milliseconds until it reports its first paint.
function firstPaint() {
  return new Promise((ok, bad) => {
    const start = process.hrtime.bigint();
    const child = spawn(program, ["--report-first-paint"], { env, stdio: ["ignore", "pipe", "inherit"] });
    let painted = null;
    let buffer = "";
    const timer = setTimeout(() => child.kill("SIGKILL"), 60000);
    child.stdout.on("data", (chunk) => {
      buffer += chunk;
      if (painted === null && /^first-paint$/m.test(buffer)) painted = Number(process.hrtime.bigint() - start) / 1e6;
    });
    child.on("exit", () => {
      clearTimeout(timer);
      if (painted === null) bad(new Error("the program ended without reporting its first paint"));
      else ok(painted);
    });
  });
}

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

const pct = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((sorted.length - 1) * p))];

try {
  // The first start creates the catalogue with every schema step.
  await firstPaint();
  generate();
  const counts = sqlite(catalogue, "SELECT (SELECT COUNT(*) FROM tracks) || ' tracks, ' || (SELECT COUNT(*) FROM platforms) || ' platforms, ' || (SELECT COUNT(*) FROM track_platform_status) || ' statuses';");
  console.log(`catalogue: ${counts}`);

  const warm = await firstPaint();
  console.log(`warm-up start (not counted): ${warm.toFixed(0)} ms`);
  const times = [];
  for (let i = 0; i < runs; i++) {
    const ms = await firstPaint();
    times.push(ms);
    console.log(`start ${i + 1}: ${ms.toFixed(0)} ms`);
  }
  times.sort((a, b) => a - b);
  console.log(
    `start to the table's first paint: median ${pct(times, 0.5).toFixed(0)} ms of ${runs} (min ${times[0].toFixed(0)}, max ${times[times.length - 1].toFixed(0)}; goal under 1500 ms)`,
  );

  await withProgram(
    program,
    "bench",
    async (d) => {
      await d.waitFor("return document.documentElement.dataset.catalog || ''", "open", 60000);
      await d.waitFor("return document.querySelectorAll('.track-row').length > 0", true, 60000);
      const result = await d.async(
        `const done = arguments[arguments.length - 1];
         const step = arguments[0];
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
           if (list.scrollTop >= end - 1) return done({ frames, height: list.scrollHeight, rows: document.querySelectorAll('.track-row').length });
           list.scrollTop = Math.min(end, list.scrollTop + step);
           requestAnimationFrame(tick);
         };
         requestAnimationFrame(() => requestAnimationFrame(tick));`,
        [STEP_PX],
        600000,
      );
      if (result.error) throw new Error(result.error);
      const frames = [...result.frames].sort((a, b) => a - b);
      console.log(
        `scrolling ${result.height} px in ${STEP_PX} px steps (${result.frames.length} frames, ${result.rows} rows rendered at the end): ` +
          `frame time median ${pct(frames, 0.5).toFixed(1)} ms, 95th percentile ${pct(frames, 0.95).toFixed(1)} ms, ` +
          `worst ${frames[frames.length - 1].toFixed(1)} ms (goal: 95th percentile under 16 ms)`,
      );
    },
    { root },
  );
} finally {
  rmSync(root, { recursive: true, force: true });
}
