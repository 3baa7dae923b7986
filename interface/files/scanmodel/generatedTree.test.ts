// A generated music folder in the layouts authors keep, turned into findings and the scan
// model, written out one line per finding, question and track. The saved digest guards the
// matching's many lookups and memos: any change to what a scan finds shows up here, while the
// table cases beside it say why each rule holds.
import { describe, expect, it } from "vitest";

import type { FileEntry } from "../disk";
import { buildFindings, type Finding, type ScanFindings } from "../findings";
import type { TrackFiles } from "../trackfolders";
import { buildScanModel, type ScanModel, type ScanTrack } from ".";

const WORDS = "Amber Bitter Calm Dusty Golden Hollow Lunar Misty Neon Quiet Silver Velvet".split(" ");
const NOUNS = "Drive Harbor Meadow Orbit Rain River Sky Tide Window Echo".split(" ");

function titleOf(i: number): string {
  return `${WORDS[i % WORDS.length]} ${NOUNS[Math.floor(i / WORDS.length) % NOUNS.length]}`;
}

// Paths relative to the root, "/"-separated; projects end in ".als" or ".song", archives in ".zip".
function layout(): { files: string[]; songs: string[] } {
  const files: string[] = [];
  const songs: string[] = [];
  let n = 0;
  const next = () => {
    const t = titleOf(n++);
    songs.push(t);
    return t;
  };
  // A folder per track, some with a longer-titled folder, a copy, an MP3 twin and an archive.
  for (let i = 0; i < 8; i++) {
    const t = next();
    const dir = i % 3 === 0 ? `Tracks/${t} Forever` : `Tracks/2023-0${i + 1}-01 ${t}`;
    files.push(`${dir}/${t}.als`, `${dir}/Renders/${t}.wav`, `${dir}/Renders/${t}.mp3`, `${dir}/Renders/${t} Loop.wav`);
    if (i % 3 === 0) files.push(`${dir}/Renders/${t} Forever Edit.wav`);
    if (i % 2 === 0) files.push(`${dir}/${t} copy.wav`, `${dir}/Backup/${t} [2024-01-31 1015].als`);
    for (const s of ["Kick", "Bass"]) files.push(`${dir}/Stems/${t} ${s}.wav`);
    if (i === 4) files.push(`${dir}/${t} Stems.zip`);
    if (i === 5) files.push(`${dir}/Audio Files/${t} Take 1.wav`);
  }
  // One big renders folder with names that extend others, copies and numbered files.
  const flat: string[] = [];
  for (let i = 0; i < 10; i++) flat.push(next());
  for (const t of flat) {
    for (const v of ["", " Short", " Extended", " 30s"]) files.push(`Renders 2024/${t}${v}.wav`);
  }
  files.push(
    `Renders 2024/${flat[0]} (2).wav`,
    `Renders 2024/${flat[1]} 2.wav`,
    `Renders 2024/${flat[2]} ${flat[3]} Mashup.wav`,
    "Renders 2024/Mixdown.wav",
    "Renders 2024/Night.wav",
    "Renders 2024/Night Drive.wav",
    "Renders 2024/Night Drive Extended.wav",
  );
  // Numbered batches.
  for (let b = 1; b <= 2; b++) {
    for (let k = 0; k < 3; k++) {
      const t = next();
      const dir = `Batches/${b * 10}-${b * 10 + 9}/${b * 10 + k}. ${t}`;
      for (const v of ["", " Main", " Instrumental"]) files.push(`${dir}/${t}${v}.wav`);
    }
  }
  // Marketplace deliveries.
  for (let i = 0; i < 3; i++) {
    const t = next();
    const slug = t.toLowerCase().replace(/ /g, "-");
    files.push(`Deliveries/${t}/${t}.wav`, `Deliveries/${t}/Pond5/author_${slug}_main-01_full.wav`, `Deliveries/${t}/Pond5/${t} Preview.zip`);
  }
  // Stems kept apart, and stems no song takes.
  const apart = next();
  files.push(`Singles/${apart}.wav`, `Stems/${apart}/${apart} Drums.wav`, `Stems/${apart}/${apart} Keys.wav`, "Stems/Old Idea/Pad.wav");
  // A project folder of two songs' projects with renders that carry neither name.
  const [a, b] = [next(), next()];
  files.push(`Sessions/${a}.als`, `Sessions/${b}.als`, `Sessions/${a.split(" ")[0]} Groove Idea.wav`, "Sessions/Kick 1.wav", "Sessions/Warm Pad Sketch.wav");
  // Date projects in one folder, a library and an author prefix.
  const dated = next();
  files.push(`Dated/${dated}/2024-03-01.als`, `Dated/${dated}/2024-03-01_2.als`, `Dated/${dated}/${dated} Final.wav`);
  files.push("Splice/Kick 01.wav", "Samples/Snare.wav");
  for (let i = 0; i < 3; i++) files.push(`Author/artist_${next()}.wav`);
  // Short names found in several folders, so the choice is not sure.
  for (const [dir, file] of [["Rain", "Rain"], ["Rain", "Rain Loop"], ["Misc A", "Rain"], ["Misc B", "Rain Edit"], ["Misc C", "Rain 30s"], ["Misc D", "Rain"], ["Misc A", "Echo"], ["Misc B", "Echo"]]) {
    files.push(`${dir}/${file}.wav`);
  }
  songs.push("Rain", "Echo");
  return { files, songs };
}

// A second music folder holding one song's folder again, as good as the first one's.
function secondPlace(): string[] {
  const t = titleOf(1);
  return [`Tracks/${t}/${t}.als`, `Tracks/${t}/${t}.wav`, `Tracks/${t}/${t} Loop.wav`, `Old/${titleOf(40)}.wav`];
}

function indexAt(root: string, sep: "/" | "\\", files: readonly string[]): { root: string; audio: FileEntry[]; projects: string[]; archives: FileEntry[] } {
  const at = (rel: string) => `${root}${sep}${rel.split("/").join(sep)}`;
  const audio: FileEntry[] = [];
  const projects: string[] = [];
  const archives: FileEntry[] = [];
  files.forEach((rel, i) => {
    const entry = { path: at(rel), size: 1000 + i, mtime: 1_700_000_000 + (i % 7), cloud: false };
    if (/\.(als|song)$/.test(rel)) projects.push(entry.path);
    else if (rel.endsWith(".zip")) archives.push(entry);
    else audio.push(entry);
  });
  return { root, audio, projects, archives };
}

function tracksAt(root: string, sep: "/" | "\\"): ScanTrack[] {
  const { songs } = layout();
  const tracks: ScanTrack[] = [];
  songs.forEach((song, i) => {
    if (i % 4 === 3) return;
    const title = i % 5 === 0 ? `${song} (Remix)` : song;
    const folder = i === 1 ? `${root}${sep}Tracks${sep}2023-02-01 ${song}` : null;
    tracks.push({ id: `t${i}`, title, names: [title], catalogNo: String(10 + i), year: 2020 + (i % 4), folder, files: [] });
    if (i % 6 === 2) tracks.push({ id: `t${i}b`, title, names: [title], catalogNo: null, year: null, folder: null, files: [] });
  });
  tracks.push({ id: "tn", title: "Night", names: ["Night"], folder: null, files: [] });
  tracks.push({ id: "tnd", title: "Night Drive", names: ["Night Drive", "Night Ride"], folder: null, files: [] });
  return tracks;
}

// One line per finding, question and track, the roots written "~", "~2" and separators "/".
function digest(roots: readonly string[], scan: ScanFindings, model: ScanModel): string {
  const rel = (p: string | null | undefined) =>
    p == null ? "-" : roots.reduce((text, root, i) => text.split(root).join(i === 0 ? "~" : `~${i + 1}`), p).replace(/\\/g, "/");
  const list = (xs: readonly { path: string }[] | undefined) => (xs ?? []).map((x) => rel(x.path)).join(",");
  const files = (f: TrackFiles): string =>
    [
      `vf=${rel(f.versionsFolder)} v=[${list(f.versions)}]`,
      `sf=${rel(f.stemsFolder)} s=[${list(f.stems)}]`,
      `p=${rel(f.projectFile)} pf=${rel(f.projectFolder)} m=[${list(f.masters)}]`,
      `sure=${f.sure}${f.why ? ` why=${f.why.map((w) => w.kind).join(",")}` : ""}`,
      ...(f.alternatives ?? []).map((a) => `  alt ${files(a)}`),
    ].join(" ");
  const finding = (f: Finding) =>
    `${f.id} "${f.title}" ${f.from} draft=${f.draft} ${files(f.files)} c=[${list(f.files.copies)}] u=[${f.unnamed.map(rel)}] d=[${f.duplicates.map(rel)}]`;
  const lines = [
    ...scan.findings.map(finding),
    ...scan.skipped.map((s) => `skipped ${rel(s.path)} ${s.why}`),
    ...scan.stray.map((s) => `stray ${rel(s.dir)} [${list(s.files)}]`),
    ...(scan.shared ?? []).map((s) => `shared ${rel(s.file)} ${s.findings}`),
    ...(scan.pairs ?? []).map((p) => `pairs ${rel(p.dir)} [${p.renders.map(rel)}] [${p.projects.map(rel)}] [${p.proposed.map(rel)}]`),
    ...model.ready.map((r) => `ready ${r.trackId} ${r.finding.id}`),
    ...model.questions.map((q) => `question ${q.kind} ${rel(q.key)}`),
    ...model.fresh.map((f) => `fresh ${f.id}`),
    `none ${model.none.join(",")}`,
    `linked ${model.linked} duplicates ${model.duplicates} drafts ${model.drafts.map((d) => d.id).join(",")}`,
    `notMusic ${JSON.stringify(model.notMusic)}`,
  ];
  return lines.join("\n");
}

describe("a generated music folder", () => {
  const styles: [string, string, string, "/" | "\\"][] = [
    ["Linux paths", "/home/ana/Music", "/media/ana/Archive", "/"],
    ["drive-letter paths", "D:\\Music", "E:\\Archive", "\\"],
  ];
  const digests = styles.map(([, root, second, sep]) => {
    const scan = buildFindings([indexAt(root, sep, layout().files), indexAt(second, sep, secondPlace())]);
    return digest([root, second], scan, buildScanModel(scan, tracksAt(root, sep), "all"));
  });

  it("gives the saved findings and model", () => {
    expect(digests[0]).toMatchSnapshot();
  });

  it("gives the same answers in drive-letter paths", () => {
    expect(digests[1]).toBe(digests[0]);
  });
});
