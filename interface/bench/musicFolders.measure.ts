// Benchmark (not a test): the Files tab's refresh over a catalogue of 10,000 tracks and the
// cached index of a music folder of 100,000 files (the scan benchmarks' tree, held in memory;
// only its root exists on disk). Prints, for each of the runs, the quick read that paints the
// rows and counts, the matching after it, and a reopening with nothing changed; beside them
// the anchor measured in the same run: the found dialog's matching (buildFindings and
// buildScanModel) of the same index and tracks. Goals: rows and counts within 200 ms; the
// whole refresh at most 1.2× the anchor; reopening under 100 ms.
// Run with bench/music_folders.sh.
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import path from "node:path";
import { it } from "vitest";

import { freshCatalogue } from "../testing/catalogue";
import { placeIndexCache, type PlaceIndex } from "../files/disk";
import { buildFindings } from "../files/findings";
import { computeHeavy, readQuick, resetMusicFoldersMemoForTests } from "../files/musicfolders/refresh";
import { buildScanModel, type ScanTrack } from "../files/scanmodel";
import { addPlace, loadLinkedTracks } from "../files/storage";
import { layout } from "./scanTree";

const TRACKS = 10_000;
const ROW_LIMIT = 900;

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const figure = (xs: number[]) => `min ${Math.min(...xs).toFixed(0)} ms, median ${median(xs).toFixed(0)} ms`;
const load = () => loadavg().map((l) => l.toFixed(1)).join(" ");

it("times the Files tab's refresh beside the found dialog's matching", { timeout: 3_600_000 }, async () => {
  const root = mkdtempSync(path.join(tmpdir(), "tunewell-folders-bench-"));
  const fixture = await freshCatalogue();
  const db = fixture.db;
  try {
    const { files, songs } = layout();
    const now = Math.floor(Date.now() / 1000);
    const audio = files.filter((f) => f.endsWith(".wav")).map((f, i) => ({ path: path.join(root, f), size: 1000 + (i % 997), mtime: now - 86_400 * (i % 400), cloud: false }));
    const projects = files.filter((f) => !f.endsWith(".wav")).map((f) => path.join(root, f));
    const index: PlaceIndex = { root, audio, projects, archives: [] };
    mkdirSync(root, { recursive: true });
    await addPlace(db, { path: root, volumeUuid: null, volumeName: null, volumeRoot: null });

    // Every other song is a track; a tenth of the folder-per-track songs are linked already.
    const rows: (string | number | null)[][] = [];
    const versions: (string | number | null)[][] = [];
    for (let i = 0; i < songs.length && rows.length < TRACKS; i++) {
      if (i % 9 === 0 || i % 9 === 4 || i % 9 === 7) continue;
      const title = i % 7 === 0 ? `${songs[i]} (Remix)` : songs[i];
      const linked = i < 1500 && i % 10 === 3;
      const folder = linked ? path.join(root, "Tracks", songs[i]) : null;
      rows.push([`t${i}`, title, i % 11 === 0 ? "in_progress" : "catalog", String(i), folder, linked ? "ok" : null]);
      if (linked) versions.push([`v${i}`, `t${i}`, path.join(folder as string, "Renders", `${songs[i]}.wav`), 1000, "version", 0]);
    }
    for (let at = 0; at < rows.length; at += ROW_LIMIT) {
      const slice = rows.slice(at, at + ROW_LIMIT);
      await db.execute(
        `INSERT INTO tracks (id, title, stage, catalog_no, folder_path, files_state, added_at, touched_at) VALUES ${slice.map(() => "(?, ?, ?, ?, ?, ?, datetime('now'), datetime('now'))").join(", ")}`,
        slice.flat(),
      );
    }
    for (const v of versions) await db.execute("INSERT INTO track_versions (id, track_id, path, size, kind, sort_order) VALUES (?, ?, ?, ?, ?, ?)", v);
    console.log(`catalogue: ${rows.length} tracks (${versions.length} linked); index: ${audio.length} audio files, ${projects.length} projects`);

    const quick: number[] = [];
    const whole: number[] = [];
    const reopen: number[] = [];
    const anchor: number[] = [];
    const runs = Math.max(3, Number(process.env.TUNEWELL_BENCH_RUNS ?? 3));
    for (let run = 0; run < runs; run++) {
      // A fresh copy of the index, so that nothing remembered from the last run is used.
      resetMusicFoldersMemoForTests();
      placeIndexCache.update([{ ...index }], [root]);
      const started = performance.now();
      const view = await readQuick(db);
      const painted = performance.now();
      const heavy = computeHeavy(view);
      const done = performance.now();
      quick.push(painted - started);
      whole.push(done - started);

      const again = performance.now();
      computeHeavy(await readQuick(db));
      reopen.push(performance.now() - again);

      // The anchor: what the found dialog matches after reading, on the same data.
      const entries: ScanTrack[] = (await loadLinkedTracks(db)).map((t) => ({
        id: t.id,
        title: t.title,
        names: t.names,
        catalogNo: t.catalogNo,
        year: t.year,
        folder: t.folderPath,
        files: t.files.map((f) => f.path ?? "").filter((p) => p !== ""),
      }));
      const anchorStart = performance.now();
      const scan = buildFindings([{ ...index }]);
      const anchorFindings = performance.now();
      buildScanModel(scan, entries, "all");
      anchor.push(performance.now() - anchorStart);
      console.log(`anchor ${run + 1}: buildFindings ${(anchorFindings - anchorStart).toFixed(0)} ms, buildScanModel ${(performance.now() - anchorFindings).toFixed(0)} ms`);
      console.log(
        `run ${run + 1}: rows and counts ${(painted - started).toFixed(0)} ms, matching ${(done - painted).toFixed(0)} ms, reopening ${reopen[run].toFixed(0)} ms, ` +
          `anchor ${anchor[run].toFixed(0)} ms (${heavy.findable} to link, ${heavy.fresh} new, ${heavy.newFolders.length} listed); load average ${load()}`,
      );
    }
    console.log(`rows and counts painted:  ${figure(quick)} (goal ≤ 200 ms)`);
    console.log(`whole refresh:            ${figure(whole)}`);
    console.log(`anchor (findings + model): ${figure(anchor)}`);
    console.log(`whole ÷ anchor:           ${(median(whole) / median(anchor)).toFixed(2)}× by medians, ${(Math.min(...whole) / Math.min(...anchor)).toFixed(2)}× by minima (goal ≤ 1.2×)`);
    console.log(`reopening, nothing changed: ${figure(reopen)} (goal < 100 ms)`);
  } finally {
    await fixture.stop();
    rmSync(root, { recursive: true, force: true });
  }
});
