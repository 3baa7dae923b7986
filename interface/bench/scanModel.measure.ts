// Benchmark (not a test): writes a tree of 100,000 audio files in 10,000 folders in the
// layouts authors keep (a folder per track with renders, stems and a project; big renders
// folders; numbered batches such as ‘10-19’; marketplace deliveries) and a catalogue of
// 10,000 tracks named after part of the songs. Prints the time of turning the tree's index
// into findings and the scan model (what the found dialog does after reading) and the heap
// after it, beside its anchor measured in the same run: index_place of the same tree
// through the test host. Goal: the matching takes at most 10× the read.
// Run with bench/scan_model.sh.
import { closeSync, mkdirSync, mkdtempSync, openSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import path from "node:path";
import { it } from "vitest";

import { setTransport } from "../shell/host";
import { TestHost } from "../testing/testhost";
import { readPlaceIndex } from "../files/disk";
import { buildFindings } from "../files/findings";
import { buildScanModel, type ScanTrack } from "../files/scanmodel";
import { layout } from "./scanTree";

function writeTree(root: string, files: readonly string[], folders: ReadonlySet<string>): void {
  for (const folder of folders) mkdirSync(path.join(root, folder), { recursive: true });
  for (const file of files) closeSync(openSync(path.join(root, file), "w"));
}

const heapMiB = () => (process.memoryUsage().heapUsed / 1024 / 1024).toFixed(1);

it("times findings and the scan model against index_place", { timeout: 3_600_000 }, async () => {
  const root = mkdtempSync(path.join(tmpdir(), "tunewell-scan-bench-"));
  const host = new TestHost();
  const previous = setTransport(host.transport());
  try {
    const { files, folders, songs } = layout();
    writeTree(root, files, folders);
    const audio = files.filter((f) => f.endsWith(".wav")).length;
    console.log(`tree: ${audio} audio files, ${files.length - audio} projects, ${folders.size} folders, ${songs.length} songs`);
    // Every other song is a catalogue track, some under a shorter or longer title.
    const tracks: ScanTrack[] = [];
    for (let i = 0; i < songs.length && tracks.length < 10_000; i += 1) {
      if (i % 9 === 0 || i % 9 === 4 || i % 9 === 7) continue;
      const title = i % 7 === 0 ? `${songs[i]} (Remix)` : songs[i];
      // Songs of the folder-per-track layout come first; every tenth of those is linked already.
      const folder = i < 1500 && i % 10 === 3 ? path.join(root, "Tracks", songs[i]) : null;
      tracks.push({ id: `t${i}`, title, names: [title], catalogNo: String(i), year: 2020 + (i % 5), folder, files: [] });
      // A few titles are held by two tracks.
      if (i % 50 === 1) tracks.push({ id: `t${i}b`, title, names: [title], catalogNo: null, year: null, folder: null, files: [] });
    }
    console.log(`catalogue: ${tracks.length} tracks; load average ${loadavg().map((l) => l.toFixed(1)).join(" ")}`);

    const reads: number[] = [];
    let index = await readPlaceIndex(root);
    for (let run = 0; run < 3; run++) {
      const started = performance.now();
      index = await readPlaceIndex(root);
      reads.push(performance.now() - started);
    }
    const read = Math.min(...reads);
    console.log(`index_place (anchor):           ${read.toFixed(0)} ms (best of 3; ${index.audio.length} audio files)`);

    const times: number[] = [];
    const runs = Number(process.env.TUNEWELL_BENCH_RUNS ?? 3);
    for (let run = 0; run < runs; run++) {
      const started = performance.now();
      const scan = buildFindings([{ ...index }]);
      const findingsAt = performance.now();
      const model = buildScanModel(scan, tracks, "all");
      const done = performance.now();
      times.push(done - started);
      console.log(
        `run ${run + 1}: buildFindings ${(findingsAt - started).toFixed(0)} ms, buildScanModel ${(done - findingsAt).toFixed(0)} ms` +
          ` (${scan.findings.length} findings, ${model.ready.length} ready, ${model.questions.length} questions, ${model.fresh.length} new, ${model.none.length} none)`,
      );
    }
    const best = Math.min(...times);
    console.log(`findings + model:               ${best.toFixed(0)} ms (best of ${runs}) = ${(best / read).toFixed(1)}× the read (goal ≤ 10×)`);
    const gc = (globalThis as { gc?: () => void }).gc;
    gc?.();
    console.log(`heap after:                     ${heapMiB()} MiB${gc ? " (after a full collection)" : " (no collection: run with --expose-gc)"}`);
  } finally {
    setTransport(previous);
    await host.stop();
    rmSync(root, { recursive: true, force: true });
  }
});
