// Measures, for each run, the time from starting the program to the moment its main
// window has painted a frame with the catalogue open. The test build, started with
// --report-first-paint, prints "first-paint" at that moment and ends. Every run gets an
// empty data folder, so the catalogue is created and all schema steps run. The runs share
// one cache folder, as starts on a user's computer do (the graphics stack keeps compiled
// shaders there); the very first start, with that folder empty, is reported on its own.
//
//   node bench/startup.mjs <tunewell-automation> [runs]

import { spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const program = process.argv[2];
const runs = Number(process.argv[3] ?? 5);

const cache = mkdtempSync(join(tmpdir(), "tunewell-bench-cache-"));

function once() {
  const root = mkdtempSync(join(tmpdir(), "tunewell-bench-"));
  const env = {
    ...process.env,
    HOME: join(root, "home"),
    XDG_DATA_HOME: join(root, "data"),
    XDG_CONFIG_HOME: join(root, "config"),
    XDG_CACHE_HOME: cache,
  };
  mkdirSync(env.HOME, { recursive: true });
  return new Promise((ok, bad) => {
    const start = process.hrtime.bigint();
    const child = spawn(program, ["--report-first-paint"], { env, stdio: ["ignore", "pipe", "inherit"] });
    let painted = null;
    let buffer = "";
    const timer = setTimeout(() => child.kill("SIGKILL"), 30000);
    child.stdout.on("data", (chunk) => {
      buffer += chunk;
      if (painted === null && /^first-paint$/m.test(buffer)) {
        painted = Number(process.hrtime.bigint() - start) / 1e6;
      }
    });
    child.on("exit", () => {
      clearTimeout(timer);
      try {
        rmSync(root, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
      } catch {
        // left for the system's temporary-file cleanup
      }
      if (painted === null) bad(new Error("the program ended without reporting its first paint"));
      else ok(painted);
    });
  });
}

const first = await once();
console.log(`first start, empty caches: ${first.toFixed(0)} ms (not counted)`);
const times = [];
for (let i = 0; i < runs; i++) {
  const ms = await once();
  times.push(ms);
  console.log(`run ${i + 1}: ${ms.toFixed(0)} ms`);
}
const sorted = [...times].sort((a, b) => a - b);
const median = sorted[Math.floor(sorted.length / 2)];
console.log(`startup to first paint with the catalog open: median ${median.toFixed(0)} ms of ${runs} runs ` +
  `(min ${sorted[0].toFixed(0)}, max ${sorted[sorted.length - 1].toFixed(0)})`);
