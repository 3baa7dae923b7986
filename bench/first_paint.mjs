// Shared by the start-up and table benchmarks: one timed start of a program that prints
// "first-paint" once its window has painted (the test build given --report-first-paint, or
// bench/bare_window), the figures of a set of runs, and the machine's load.

import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";

// Folders for one start: HOME and XDG folders inside `root`, the XDG cache at `cache` (the
// graphics stack keeps compiled shaders there, as it does on a user's computer).
export function startEnv(root, cache) {
  const env = {
    ...process.env,
    HOME: join(root, "home"),
    XDG_DATA_HOME: join(root, "data"),
    XDG_CONFIG_HOME: join(root, "config"),
    XDG_CACHE_HOME: cache ?? join(root, "cache"),
  };
  mkdirSync(env.HOME, { recursive: true });
  return env;
}

// Starts `program` with `args` and answers the milliseconds from spawning it to its
// "first-paint" line; fails when it ends without one.
export function firstPaint(program, args, env, timeoutMs = 60000) {
  return new Promise((ok, bad) => {
    const start = process.hrtime.bigint();
    const child = spawn(program, args, { env, stdio: ["ignore", "pipe", "inherit"] });
    let painted = null;
    let buffer = "";
    const timer = setTimeout(() => child.kill("SIGKILL"), timeoutMs);
    child.stdout.on("data", (chunk) => {
      buffer += chunk;
      if (painted === null && /^first-paint$/m.test(buffer)) painted = Number(process.hrtime.bigint() - start) / 1e6;
    });
    child.on("exit", () => {
      clearTimeout(timer);
      if (painted === null) bad(new Error(`${program} ended without reporting its first paint`));
      else ok(painted);
    });
  });
}

// A start on folders of its own, removed afterwards (a cold start: no catalogue, no
// website data).
export async function freshFirstPaint(program, args, cache) {
  const root = mkdtempSync(join(tmpdir(), "tunewell-bench-"));
  try {
    return await firstPaint(program, args, startEnv(root, cache));
  } finally {
    try {
      rmSync(root, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
    } catch {
      // left for the system's temporary-file cleanup
    }
  }
}

export const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((sorted.length - 1) * p))];

// {min, median, max} of a list of times.
export function figures(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return { min: sorted[0], median: percentile(sorted, 0.5), max: sorted[sorted.length - 1], n: sorted.length };
}

export const ms = (v) => `${v.toFixed(0)} ms`;
export const ratio = (a, b) => `${(a / b).toFixed(2)}×`;

// "min 612 ms, median 640 ms, max 702 ms of 5"
export const describe = (f) => `min ${ms(f.min)}, median ${ms(f.median)}, max ${ms(f.max)} of ${f.n}`;

export const loadLine = () => loadavg().map((v) => v.toFixed(2)).join(" ");
