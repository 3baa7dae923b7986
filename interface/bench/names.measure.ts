// @vitest-environment node
// Benchmark (not a test): the name analysis of a music-folder scan. First the heap after
// 200,000 and after 1,000,000 distinct names against one name set, to show the memos stay
// bounded. Then 100,000 generated file names (titles, version words, lengths, take
// numbers, stems, marketplace names) go through splitWords, versionLabel, versionKey and
// isStemFile against the names of 10,000 tracks, first cold, then warm; the anchor is
// NFKC, lower case and a split on non-letters of the same names, timed in the same run.
// Run with bench/names.sh.
import { loadavg } from "node:os";
import { setFlagsFromString } from "node:v8";
import { runInNewContext } from "node:vm";
import { it } from "vitest";

import { cleanName, isStemFile, nameSet, splitWords, versionKey, versionLabel, type NameSet } from "../files/names";

const TRACKS = 10_000;
const FILES = 100_000;
const RUNS = 5;

// mulberry32: a small seeded generator, so every run reads the same kind of names.
function random(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const SYLLABLES = ["ka", "lo", "mi", "ne", "ru", "sa", "to", "vi", "dra", "fen", "gol", "hur", "jin", "mar", "nox", "pel", "qua", "ris", "sol", "tev", "ël", "ná", "ро", "ми"];
const VERSIONS = ["Instrumental", "Underscore", "No Lead", "Loop", "Loop 2", "Short Edit", "Alt Mix Mastered", "Extended", "Radio Edit", "Acoustic", "Final", "Master", "Mix 3", "v2", "copy"];
const STEMS = ["Kick", "Snare", "Hi Hat", "Bass", "Vocals", "Pad", "Strings", "Audio 3", "Stems", "FX"];
const EXTENSIONS = [".wav", ".mp3", ".aiff", ".flac", ".wav"];

function word(next: () => number): string {
  const n = 2 + Math.floor(next() * 2);
  let w = "";
  for (let i = 0; i < n; i++) w += SYLLABLES[Math.floor(next() * SYLLABLES.length)];
  return w[0].toUpperCase() + w.slice(1);
}

function trackTitles(seed: number): string[] {
  const next = random(seed);
  const titles = new Set<string>();
  while (titles.size < TRACKS) titles.add(Array.from({ length: 1 + Math.floor(next() * 3) }, () => word(next)).join(" "));
  return [...titles];
}

function fileName(title: string, next: () => number, serial: number): string {
  const pick = <T,>(list: readonly T[]) => list[Math.floor(next() * list.length)];
  const ext = pick(EXTENSIONS);
  const kind = Math.floor(next() * 8);
  const n = String(serial);
  switch (kind) {
    case 0:
      return `${title} - ${pick(VERSIONS)} ${n}${ext}`;
    case 1:
      return `${n} ${title} ${pick(["15", "30", "60", "90"])}s${ext}`;
    case 2:
      return `${title}_${n}${ext}`;
    case 3:
      return `${title} ${pick(STEMS)} ${n}${ext}`;
    case 4: {
      const slug = cleanName(title).replace(/ /g, "-");
      return `author${n}_${slug}_${pick(["main", "short", "loop", "stem"])}-0${Math.floor(next() * 9) + 1}_${pick(["full-version", "2", "drums", "30-sec"])}${ext}`;
    }
    case 5:
      return `${title} (${pick(VERSIONS)}) [${n}]${ext}`;
    case 6:
      return `${word(next)} ${word(next)} ${n}${ext}`;
    default:
      return `${title} ${n} ${pick(["1 min", "44.1kHz 24bit", "Master", "Mix"])}${ext}`;
  }
}

// Each generated name with the index of the track it was made from.
function fileNames(titles: readonly string[], seed: number, count: number): { names: string[]; tracks: number[] } {
  const next = random(seed);
  const names: string[] = [];
  const tracks: number[] = [];
  for (let i = 0; i < count; i++) {
    const track = Math.floor(next() * titles.length);
    names.push(fileName(titles[track], next, seed * count + i));
    tracks.push(track);
  }
  return { names, tracks };
}

const stemOf = (name: string) => name.slice(0, name.lastIndexOf("."));

let sink = 0;

function anchor(names: readonly string[]): number {
  const started = performance.now();
  for (const name of names) sink += name.normalize("NFKC").toLowerCase().split(/[^\p{L}]+/u).length;
  return performance.now() - started;
}

function analyse(names: readonly string[], stems: readonly string[], sets: readonly NameSet[]): number {
  const started = performance.now();
  for (let i = 0; i < names.length; i++) {
    const set = sets[i];
    sink += splitWords(names[i]).words.length;
    sink += versionLabel(names[i], set).length;
    sink += versionKey(stems[i], set)?.stage ?? 0;
    sink += isStemFile(stems[i], set) ? 1 : 0;
  }
  return performance.now() - started;
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fixed = (x: number, d = 1) => x.toFixed(d);

function heapAfterGc(gc: () => void): number {
  gc();
  gc();
  return process.memoryUsage().heapUsed;
}

it("heap after 200,000 and 1,000,000 distinct names", () => {
  setFlagsFromString("--expose-gc");
  const gc = runInNewContext("gc") as () => void;
  const titles = trackTitles(99);
  const set = nameSet(titles.map(cleanName));
  const next = random(4242);
  const heap: Record<number, number> = {};
  for (let i = 1; i <= 1_000_000; i++) {
    const name = fileName(titles[Math.floor(next() * titles.length)], next, i);
    const stem = stemOf(name);
    sink += splitWords(name).words.length + versionLabel(name, set).length + (versionKey(stem, set)?.stage ?? 0) + (isStemFile(stem, set) ? 1 : 0);
    if (i === 200_000 || i === 1_000_000) heap[i] = heapAfterGc(gc);
  }
  const mb = (b: number) => fixed(b / 1048576);
  console.log(
    [
      `heap used after gc: ${mb(heap[200_000])} MiB after 200,000 names, ${mb(heap[1_000_000])} MiB after 1,000,000 ` +
        `(ratio ${fixed(heap[1_000_000] / heap[200_000], 3)}; goal at most 1)`,
      `load average: ${loadavg().map((l) => fixed(l, 2)).join(", ")}`,
    ].join("\n"),
  );
}, 600_000);

// Two readings of "against the names of 10,000 tracks": each file against the name set of
// its own track (as the matching builds them, one per track), and every file against one
// name set holding all 10,000 tracks' names. The second holds more file names than a name
// set's memos keep (50,000), so its warm pass finds little remembered.
for (const shared of [false, true]) {
  it(`100,000 file names, cold then warm, against the anchor (${shared ? "one name set of all tracks" : "each track's own name set"})`, () => {
    setFlagsFromString("--expose-gc");
    const gc = runInNewContext("gc") as () => void;
    const rows: { anchor: number; cold: number; warm: number; settled: number }[] = [];
    for (let run = 0; run < RUNS; run++) {
      // Each run reads names no earlier run saw, against name sets of its own: cold is cold.
      const seed = run + 1 + (shared ? 100 : 0);
      const titles = trackTitles(seed);
      const { names, tracks } = fileNames(titles, seed, FILES);
      const stems = names.map(stemOf);
      const all = shared ? nameSet(titles.map(cleanName)) : null;
      const own = shared ? [] : titles.map((t) => nameSet([cleanName(t)]));
      const sets = tracks.map((t) => all ?? own[t]);
      const a = anchor(names);
      const cold = analyse(names, stems, sets);
      const warm = analyse(names, stems, sets);
      // Again once the cold pass's garbage is collected: what a later pass over the same
      // folder costs, without the one collection the first pass leaves behind.
      gc();
      const settled = analyse(names, stems, sets);
      const a2 = anchor(names);
      rows.push({ anchor: Math.min(a, a2), cold, warm, settled });
    }
    const coldRatios = rows.map((r) => r.cold / r.anchor);
    const warmRatios = rows.map((r) => r.warm / r.anchor);
    const settledRatios = rows.map((r) => r.settled / r.anchor);
    console.log(
      [
        `name analysis of ${FILES} file names against the names of ${TRACKS} tracks, ${shared ? "one name set of all tracks" : "each track's own name set"} (${RUNS} runs)`,
        ...rows.map(
          (r, i) =>
            `  run ${i + 1}: anchor ${fixed(r.anchor)} ms, cold ${fixed(r.cold)} ms (${fixed(r.cold / r.anchor)}×), ` +
            `warm ${fixed(r.warm)} ms (${fixed(r.warm / r.anchor)}×), after a collection ${fixed(r.settled)} ms (${fixed(r.settled / r.anchor)}×)`,
        ),
        `cold: min ${fixed(Math.min(...coldRatios))}×, median ${fixed(median(coldRatios))}× the anchor (goal at most 30×)`,
        `warm: min ${fixed(Math.min(...warmRatios))}×, median ${fixed(median(warmRatios))}× the anchor (goal at most 3×); ` +
          `after a collection: min ${fixed(Math.min(...settledRatios))}×, median ${fixed(median(settledRatios))}×`,
        `load average: ${loadavg().map((l) => fixed(l, 2)).join(", ")}`,
        `(checksum ${sink})`,
      ].join("\n"),
    );
  }, 600_000);
}
