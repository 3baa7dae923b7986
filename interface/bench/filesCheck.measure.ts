// Benchmark (not a test): the files check on 10,000 linked tracks of five files each in
// three music folders on disk, with nothing to change, through the real bridge: a light and a
// full check beside `gatherDiskState` of the same catalogue in the same run. Goals: deciding
// and writing take at most as long as gathering, and no synchronous step of the light check
// passes 200 ms. Deciding is timed as one call and in the slices the check runs it in; the
// longest synchronous step of a whole check is the longest gap between the turns of a timer
// re-armed at once while the check runs. Prints the minimum and median of the runs with the
// load average. Run with bench/files_check.sh.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import path from "node:path";
import { it } from "vitest";

import { freshCatalogue } from "../testing/catalogue";
import { gatherDiskState, type GatheredDisks } from "../files/disk";
import { computeFileChanges, computeFileChangesInSlices, runCheckPasses } from "../files/filescheck";
import { addPlace } from "../files/storage";
import { monoWav } from "../testing/wav";

const TRACKS = Number(process.env.TRACKS ?? 10_000);
const FILES = 5;
const PLACES = 3;
const RUNS = Number(process.env.RUNS ?? 3);
const LABELS = ["", " Alt", " Instrumental", " 30s", " Loop"];
const ROWS_PER_INSERT = 1000;

const words = ["Amber", "Blue", "Cold", "Dawn", "Ember", "Frost", "Gold", "Haze", "Iron", "Jade"];
const title = (i: number) => `${words[i % 10]} ${words[Math.floor(i / 10) % 10]} ${words[Math.floor(i / 100) % 10]} ${Math.floor(i / 1000)}`;

const median = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const figure = (name: string, xs: number[]) => `${name}: min ${Math.min(...xs).toFixed(0)} ms, median ${median(xs).toFixed(0)} ms`;

// The longest time the event loop was held while `work` ran.
async function longestHold<T>(work: () => Promise<T>): Promise<{ value: T; ms: number }> {
  let longest = 0;
  let last = performance.now();
  let on = true;
  const tick = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (on) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  try {
    const value = await work();
    return { value, ms: Math.max(longest, performance.now() - last) };
  } finally {
    on = false;
  }
}

it("the files check on 10,000 linked tracks beside its gather", async () => {
  const root = mkdtempSync(path.join(tmpdir(), "tunewell-check-bench-"));
  const audio = monoWav(0.01);
  const fixture = await freshCatalogue();
  const db = fixture.db;
  try {
    const places = Array.from({ length: PLACES }, (_, p) => path.join(root, `Music ${p + 1}`));
    for (const p of places) await addPlace(db, { path: p, volumeUuid: null, volumeName: null, volumeRoot: "/" });
    let tracks: (string | number)[] = [];
    let rows: (string | number)[] = [];
    const flush = async (force: boolean) => {
      const rowsDue = rows.length >= ROWS_PER_INSERT * 6 || (force && rows.length > 0);
      // A file row needs its track first.
      if (tracks.length >= ROWS_PER_INSERT * 4 || ((force || rowsDue) && tracks.length > 0)) {
        await db.execute(`INSERT INTO tracks (id, title, stage, folder_path, files_state, added_at) VALUES ${Array(tracks.length / 4).fill("(?, ?, 'catalog', ?, 'ok', ?)").join(", ")}`, tracks);
        tracks = [];
      }
      if (rowsDue) {
        await db.execute(`INSERT INTO track_versions (id, track_id, label, file, path, size, kind, sort_order) VALUES ${Array(rows.length / 6).fill("(?, ?, NULL, NULL, ?, ?, ?, ?)").join(", ")}`, rows);
        rows = [];
      }
    };
    for (let i = 0; i < TRACKS; i++) {
      const folder = path.join(places[i % PLACES], title(i));
      mkdirSync(folder, { recursive: true });
      const id = `t${i}`;
      tracks.push(id, title(i), folder, "2024-01-01 00:00:00");
      for (let f = 0; f < FILES; f++) {
        const file = path.join(folder, `${title(i)}${LABELS[f]}.wav`);
        writeFileSync(file, audio);
        rows.push(`${id}-${f}`, id, file, audio.length, "version", f);
      }
      await flush(false);
    }
    await flush(true);

    const figures: Record<string, number[]> = {};
    const note = (name: string, ms: number) => (figures[name] ??= []).push(ms);
    const load = [loadavg()[0]];
    let changes = -1;
    for (let run = 0; run < RUNS; run++) {
      for (const full of [false, true]) {
        const kind = full ? "full" : "light";
        let started = performance.now();
        const gathered: GatheredDisks = await gatherDiskState(db, full);
        note(`gatherDiskState (${kind})`, performance.now() - started);
        started = performance.now();
        changes = computeFileChanges(gathered.tracks, gathered.places, gathered.disk).length;
        note(`computeFileChanges as one call (${kind})`, performance.now() - started);
        const fresh = await gatherDiskState(db, full);
        started = performance.now();
        const sliced = await longestHold(() => computeFileChangesInSlices(fresh.tracks, fresh.places, fresh.disk));
        note(`computeFileChangesInSlices, all slices (${kind})`, performance.now() - started);
        note(`computeFileChangesInSlices, longest slice (${kind})`, sliced.ms);

        let gatherMs = 0;
        started = performance.now();
        const check = await longestHold(() =>
          runCheckPasses(db, full, () => {}, () => true, {
            gather: async (d, f) => {
              const t = performance.now();
              const g = await gatherDiskState(d, f);
              gatherMs += performance.now() - t;
              return g;
            },
          }),
        );
        const total = performance.now() - started;
        note(`${kind} check: longest synchronous step`, check.ms);
        note(`${kind} check`, total);
        note(`${kind} check: deciding and writing`, total - gatherMs);
      }
    }
    load.push(loadavg()[0]);
    const lines = Object.entries(figures).map(([name, xs]) => figure(name, xs));
    console.log(
      `files check, ${TRACKS} tracks × ${FILES} files in ${PLACES} music folders, ${RUNS} runs (load ${load.map((l) => l.toFixed(1)).join(" → ")}; changes found: ${changes}):\n${lines.join("\n")}`,
    );
  } finally {
    await fixture.stop();
    rmSync(root, { recursive: true, force: true });
  }
});
