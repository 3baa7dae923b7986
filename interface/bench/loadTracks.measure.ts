// Benchmark (not a test): loads a catalogue of 10,000 tracks on 30 platforms through the
// real bridge and prints, each beside its anchor measured in the same run:
// 1. the whole load, next to one plain scan of the same rows through the SQLite C API
//    (bench/load_tracks_anchor, run after each load on the same file);
// 2. the page's own work (parsing the answers and building the records, replayed from the
//    answers of one load so that no waiting is counted), next to parsing those answers alone;
// and, for comparison, the load as it was first written on the same catalogue, and the time
// of each statement. Run with bench/load_tracks.sh.
import { spawnSync } from "node:child_process";
import path from "node:path";
import { it } from "vitest";

import { Database, setTransport, type Transport } from "../shell/host";
import { TestHost, testHostBinary } from "../testing/testhost";
import { insertBatched } from "../catalogue/statuses";
import { loadTracks } from "../catalogue/store";
import { loadTracksAsFirstWritten } from "../catalogue/store/referenceLoad";

const TRACKS = 10_000;
const PLATFORMS = 30;
const RUNS = 5;
const STATUSES = ["uploaded", "not_uploaded", "pending", "rejected", "not_marked"];

function anchorBinary(): string {
  return process.env.TUNEWELL_LOAD_ANCHOR ?? path.resolve(path.dirname(testHostBinary()), "../../bench/load_tracks_anchor");
}

// One anchor scan of the catalogue file; the second of two runs, so its page cache is warm
// like the bridge's pooled connections.
function anchorMs(file: string): number {
  const run = spawnSync(anchorBinary(), [file, "2"], { encoding: "utf8" });
  if (run.status !== 0) throw new Error(`anchor failed (${anchorBinary()}): ${run.stderr || run.error}`);
  const lines = run.stdout.trim().split("\n");
  return Number(lines[lines.length - 1].split(" ")[1]);
}

const sorted = (v: number[]) => [...v].sort((a, b) => a - b);
const median = (v: number[]) => sorted(v)[Math.floor(v.length / 2)];
const figure = (v: number[]) => `median ${median(v).toFixed(1)} ms, min ${sorted(v)[0].toFixed(1)} ms`;

it("loadTracks on 10,000 tracks × 30 platforms", async () => {
  const host = new TestHost();
  const inner = host.transport();
  const timings: { query: string; ms: number; bytes: number }[] = [];
  const answers = new Map<string, string>();
  let timing = false;
  const key = (args: Record<string, unknown>) => JSON.stringify([args.query, args.values]);
  const timed: Transport = {
    async request(cmd, args) {
      const started = performance.now();
      const answer = await inner.request(cmd, args);
      if (timing && typeof args.query === "string") {
        timings.push({ query: args.query, ms: performance.now() - started, bytes: answer.length });
        answers.set(key(args), answer);
      }
      return answer;
    },
  };
  setTransport(timed);
  const db = await Database.load("sqlite:korlem-tracks.db");
  const platforms = Array.from({ length: PLATFORMS }, (_, i) => [`p${i}`, `Platform ${i}`]);
  await insertBatched(db, "INSERT INTO platforms (id, name) VALUES", "(?, ?)", 2, platforms);
  const tracks = Array.from({ length: TRACKS }, (_, i) => [`t${i}`, `Track ${i}`, String(i + 1), `2024-01-${String((i % 28) + 1).padStart(2, "0")}`, "Ambient, House", "Calm", "2:31, 0:30"]);
  await insertBatched(db, "INSERT INTO tracks (id, title, catalog_no, catalog_date, genre, mood, durations) VALUES", "(?, ?, ?, ?, ?, ?, ?)", 7, tracks);
  const statuses: string[][] = [];
  for (let t = 0; t < TRACKS; t++) for (let p = 0; p < PLATFORMS; p++) statuses.push([`s${t}-${p}`, `t${t}`, `p${p}`, STATUSES[(t + p) % 5]]);
  await insertBatched(db, "INSERT INTO track_platform_status (id, track_id, platform_id, status) VALUES", "(?, ?, ?, ?)", 4, statuses);
  await insertBatched(db, "INSERT INTO tags (id, name) VALUES", "(?, ?)", 2, Array.from({ length: 50 }, (_, i) => [`g${i}`, `tag${i}`]));
  const links: string[][] = [];
  for (let t = 0; t < TRACKS; t++) for (let k = 0; k < 3; k++) links.push([`t${t}`, `g${(t + k * 7) % 50}`]);
  await insertBatched(db, "INSERT INTO track_tags (track_id, tag_id) VALUES", "(?, ?)", 2, links);
  const values: string[][] = [];
  for (let t = 0; t < TRACKS; t++) values.push([`t${t}`, "energy", "High"], [`t${t}`, "era", "Modern"]);
  await insertBatched(db, "INSERT INTO track_attributes (track_id, list_id, value) VALUES", "(?, ?, ?)", 3, values);
  await db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
  const file = path.join(host.dataDir, "korlem-tracks.db");

  // Whole loads through the bridge, each followed by an anchor scan of the same file.
  const loads: number[] = [];
  const anchors: number[] = [];
  let last: typeof timings = [];
  let loaded: Awaited<ReturnType<typeof loadTracks>> = [];
  for (let run = 0; run < RUNS; run++) {
    timings.length = 0;
    timing = true;
    const started = performance.now();
    loaded = await loadTracks(db);
    loads.push(performance.now() - started);
    timing = false;
    if (loaded.length !== TRACKS) throw new Error(`loaded ${loaded.length} tracks`);
    last = [...timings];
    anchors.push(anchorMs(file));
  }
  const firstWritten: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    const started = performance.now();
    await loadTracksAsFirstWritten(db);
    firstWritten.push(performance.now() - started);
  }
  // What the load leaves for first use: every status and every search text, read once.
  const startedForce = performance.now();
  let touched = 0;
  for (const t of loaded) touched += Object.keys(t.statusByPlatform).length + t.searchText.length + t.searchSources.length;
  const forceMs = performance.now() - startedForce;
  if (touched === 0) throw new Error("nothing loaded");

  // The page's own work: the same answers, handed back at once.
  const replay: Transport = {
    async request(_cmd, args) {
      const answer = answers.get(key(args));
      if (answer === undefined) throw new Error(`no recorded answer for ${String(args.query)}`);
      return answer;
    },
  };
  setTransport(replay);
  const texts = [...answers.values()];
  const pageWork: number[] = [];
  const parsing: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    let started = performance.now();
    await loadTracks(db);
    pageWork.push(performance.now() - started);
    started = performance.now();
    for (const text of texts) JSON.parse(text);
    parsing.push(performance.now() - started);
  }
  setTransport(inner);
  await host.stop();

  const bytes = texts.reduce((n, t) => n + t.length, 0);
  const ratio = (a: number[], b: number[]) => (median(a) / median(b)).toFixed(2);
  const lines = [
    `loadTracks, ${TRACKS} tracks × ${PLATFORMS} platforms (${TRACKS * PLATFORMS} statuses, 3 tags and 2 values each), ${RUNS} runs`,
    `whole load through the bridge: ${figure(loads)}`,
    `  anchor, one scan of the same rows through the SQLite C API: ${figure(anchors)}`,
    `  ratio of medians ${ratio(loads, anchors)} (goal ≤ 1.3)`,
    `  the load as first written, on the same catalogue: ${figure(firstWritten)} (${ratio(firstWritten, anchors)} × the anchor)`,
    `page's own work (parsing ${(bytes / 1e6).toFixed(2)} MB of answers and building the records): ${figure(pageWork)}`,
    `  anchor, parsing the same answers alone: ${figure(parsing)}`,
    `  ratio of medians ${ratio(pageWork, parsing)} (goal ≤ 2)`,
    `left for first use: every track's statuses and search text read once: ${forceMs.toFixed(1)} ms`,
    "statements of the last run (time from sending to answer; statements sent together overlap):",
    ...last.map(
      (t, i) =>
        `  ${String(i + 1).padStart(2)}. ${t.ms.toFixed(1).padStart(7)} ms ${(t.bytes / 1e3).toFixed(0).padStart(6)} kB  ${t.query.replace(/\s+/g, " ").slice(0, 80)}`,
    ),
  ];
  console.log(lines.join("\n"));
}, 300_000);
