// Cold start to first paint: the program on an empty catalogue against its anchor, a bare
// GTK window with one WebKitGTK view on a static page (bench/bare_window), measured
// alternately in the same run so that both see the same load on the machine.
//
// The program is the test build started with --report-first-paint: it prints "first-paint"
// once its main window has painted a frame with the catalogue open, and ends. Every start
// gets empty data folders, so the program creates the catalogue and runs every schema
// step. The starts share one cache folder, as starts on a user's computer do; the first
// round, with that folder empty, is reported on its own.
//
//   node bench/startup.mjs <tunewell-automation> <bare_window> [runs]

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, figures, freshFirstPaint, loadLine, ms, ratio } from "./first_paint.mjs";

const [program, bare] = process.argv.slice(2, 4);
const runs = Math.max(3, Number(process.argv[4] ?? 5));

const subjects = [
  { name: "bare window", program: bare, args: [] },
  { name: "bare window, WebKit's default drawing", program: bare, args: ["--default-drawing"] },
  { name: "program, empty catalogue", program, args: ["--report-first-paint"] },
];

const cache = mkdtempSync(join(tmpdir(), "tunewell-bench-cache-"));
try {
  const loadBefore = loadLine();
  const first = [];
  for (const s of subjects) first.push(`${s.name} ${ms(await freshFirstPaint(s.program, s.args, cache))}`);
  console.log(`first round, empty caches (not counted): ${first.join(", ")}`);

  const times = subjects.map(() => []);
  for (let i = 0; i < runs; i++) {
    const line = [];
    for (const [k, s] of subjects.entries()) {
      const t = await freshFirstPaint(s.program, s.args, cache);
      times[k].push(t);
      line.push(`${s.name} ${ms(t)}`);
    }
    console.log(`run ${i + 1}: ${line.join(", ")}`);
  }

  const [anchor, , start] = times.map(figures);
  for (const [k, s] of subjects.entries()) console.log(`${s.name}: ${describe(figures(times[k]))}`);
  console.log(
    `cold start to first paint, empty catalogue: median ${ms(start.median)} = ${ratio(start.median, anchor.median)} ` +
      `the bare window's ${ms(anchor.median)} (min ${ms(start.min)} = ${ratio(start.min, anchor.min)} ` +
      `its ${ms(anchor.min)}; goal ≤ 1.25×)`,
  );
  console.log(`load average (1, 5, 15 min): ${loadBefore} before, ${loadLine()} after`);
} finally {
  rmSync(cache, { recursive: true, force: true });
}
