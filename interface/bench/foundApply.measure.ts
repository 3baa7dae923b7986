// Benchmark (not a test): applying the found dialog's plan for 1,000 new tracks of five WAV
// files each, through the real bridge, beside its anchor in the same run: the same tracks
// made with `createTracksFromFiles`, one `read_audio` over all paths, and `writeTrackFiles`
// per track, called directly. Goal: at most 1.5 times the anchor. Run with bench/found_apply.sh.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import path from "node:path";
import { it } from "vitest";

import { createTracksFromFiles } from "../catalogue/changes";
import { freshCatalogue } from "../testing/catalogue";
import { readAudioFacts, readPlaceIndex } from "../files/disk";
import { buildFindings } from "../files/findings";
import { applyAnswers, buildScanModel, fileRows, initialAnswers } from "../files/scanmodel";
import { writeTrackFiles } from "../files/storage";
// The apply without its dialog.
import { applyFound } from "../files/found/applying";
import { monoWav } from "../testing/wav";

const TRACKS = 1000;
const FILES = 5;

const wav = (p: string): void => writeFileSync(p, monoWav(0.1));

const words = ["Amber", "Blue", "Cold", "Dawn", "Ember", "Frost", "Gold", "Haze", "Iron", "Jade"];
const title = (i: number) => `${words[i % 10]} ${words[Math.floor(i / 10) % 10]} ${words[Math.floor(i / 100) % 10]}`;

it("applying 1,000 new tracks beside its anchor", async () => {
  const root = mkdtempSync(path.join(tmpdir(), "tunewell-found-bench-"));
  const labels = ["", " Alt", " Instrumental", " 30s", " Loop"];
  for (let i = 0; i < TRACKS; i++) {
    const dir = path.join(root, title(i));
    mkdirSync(dir, { recursive: true });
    for (let f = 0; f < FILES; f++) wav(path.join(dir, `${title(i)}${labels[f]}.wav`));
  }
  const rows: string[] = [];
  for (let run = 0; run < 2; run++) {
    // The dialog's apply on a fresh catalogue.
    let fixture = await freshCatalogue();
    const idx = await readPlaceIndex(root);
    const model = buildScanModel(buildFindings([idx]), [], "folder");
    const answers = initialAnswers(model, "folder");
    const sizes = new Map(idx.audio.map((a) => [a.path, a.size]));
    const plan = applyAnswers(model, answers, (p) => sizes.get(p) ?? 0);
    let started = performance.now();
    await applyFound({
      db: fixture.db,
      scope: "all",
      plan,
      catalog: [],
      questions: model.questions,
      answers: {},
      pairs: [],
      pairAnswers: {},
      list: { listId: null },
      stage: "catalog",
      onScheduleUndo: () => {},
      onChanged: () => {},
      onFlash: () => {},
    });
    const applied = performance.now() - started;
    await fixture.stop();

    // The anchor on another fresh catalogue.
    fixture = await freshCatalogue();
    started = performance.now();
    const ids = await createTracksFromFiles(
      fixture.db,
      plan.add.map((a) => ({ title: a.title, folderPath: a.folder ?? "" })),
      { listId: null, stage: "catalog" },
    );
    const paths = plan.add.flatMap((a) => [...a.files.versions, ...a.files.stems].map((f) => f.path));
    const facts = await readAudioFacts(paths);
    const lengths = new Map(facts.map((f) => [f.path, f.duration_secs] as [string, number | null]));
    for (const [i, a] of plan.add.entries()) {
      await writeTrackFiles(fixture.db, ids[i], {
        versionsFolder: a.files.versionsFolder,
        projectFolder: a.files.projectFolder,
        projectFile: a.files.projectFile,
        stemsFolder: a.files.stemsFolder,
        files: fileRows(a.files, lengths),
        updateDurations: true,
      });
    }
    const anchor = performance.now() - started;
    await fixture.stop();
    rows.push(`run ${run + 1}: ${plan.add.length} tracks, ${paths.length} files — apply ${applied.toFixed(0)} ms, anchor ${anchor.toFixed(0)} ms, ratio ${(applied / anchor).toFixed(2)}`);
  }
  rmSync(root, { recursive: true, force: true });
  console.log(`found apply (load ${loadavg()[0].toFixed(1)}):\n${rows.join("\n")}`);
});
