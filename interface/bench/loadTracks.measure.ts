// Benchmark (not a test): loads a catalogue of 10,000 tracks on 30 platforms through the
// real bridge and prints the time of each statement and of the whole load.
// Run with bench/load_tracks.sh.
import { it } from "vitest";

import { Database, setTransport, type Transport } from "../shell/host";
import { TestHost } from "../testing/testhost";
import { insertBatched } from "../catalogue/statuses";
import { loadTracks } from "../catalogue/store";

const TRACKS = 10_000;
const PLATFORMS = 30;
const STATUSES = ["uploaded", "not_uploaded", "pending", "rejected", "not_marked"];

it("loadTracks on 10,000 tracks × 30 platforms", async () => {
  const host = new TestHost();
  const inner = host.transport();
  const timings: { query: string; ms: number }[] = [];
  let timing = false;
  const timed: Transport = {
    async request(cmd, args) {
      const started = performance.now();
      const answer = await inner.request(cmd, args);
      if (timing && typeof args.query === "string") timings.push({ query: args.query, ms: performance.now() - started });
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

  const runs: number[] = [];
  let last: { query: string; ms: number }[] = [];
  for (let run = 0; run < 5; run++) {
    timings.length = 0;
    timing = true;
    const started = performance.now();
    const loaded = await loadTracks(db);
    runs.push(performance.now() - started);
    timing = false;
    if (loaded.length !== TRACKS) throw new Error(`loaded ${loaded.length} tracks`);
    last = [...timings];
  }
  setTransport(inner);
  await host.stop();
  runs.sort((a, b) => a - b);
  const lines = [
    `loadTracks, ${TRACKS} tracks × ${PLATFORMS} platforms (${TRACKS * PLATFORMS} statuses, 3 tags and 2 values each)`,
    `whole load: median ${runs[2].toFixed(1)} ms, best ${runs[0].toFixed(1)} ms, worst ${runs[4].toFixed(1)} ms (goal under 300 ms)`,
    "statements of the last run (time from sending to answer; reads marked as parallel overlap):",
    ...last.map((t, i) => `  ${String(i + 1).padStart(2)}. ${t.ms.toFixed(1).padStart(7)} ms  ${t.query.replace(/\s+/g, " ").slice(0, 90)}`),
  ];
  console.log(lines.join("\n"));
}, 300_000);
