import { describe, expect, it } from "vitest";
import type { FileEntry } from "../disk";
import { buildScanModel } from "../scanmodel";
import { buildFindings, findAuthorPrefixes, findingsForFolder, type FindingIndex, type ScanFindings } from ".";
import { pathStyles } from "../../testing/pathStyles";

const entry = (path: string, size = 100): FileEntry => ({ path, size, mtime: 0, cloud: false });

function place(root: string, at: (p: string) => string, audio: string[], projects: string[] = [], archives: string[] = []): FindingIndex {
  return { root, audio: audio.map((p) => entry(at(p))), projects: projects.map(at), archives: archives.map((p) => entry(at(p))) };
}

const byId = (scan: ScanFindings, id: string) => scan.findings.find((f) => f.id === id);
const ids = (scan: ScanFindings) => scan.findings.map((f) => f.id).sort();

describe.each(pathStyles)("findings (%s)", (_, at, root) => {
  it("a song folder with renders, stems and a project is one finding", () => {
    const scan = buildFindings([
      place(
        root,
        at,
        [
          "Night Drive/Renders/Night Drive.wav",
          "Night Drive/Renders/Night Drive.mp3",
          "Night Drive/Renders/Night Drive Loop.wav",
          "Night Drive/Renders/Mixdown.wav",
          "Night Drive/Stems/Night Drive Kick.wav",
          "Night Drive/Stems/Night Drive Bass.wav",
        ],
        ["Night Drive/Night Drive.als"],
      ),
    ]);
    expect(ids(scan)).toEqual(["d:night drive"]);
    const f = byId(scan, "d:night drive")!;
    expect(f).toMatchObject({ title: "Night Drive", from: "project", draft: false });
    expect(f.files.versionsFolder).toBe(at("Night Drive/Renders"));
    expect(f.files.versions.map((v) => v.path)).toEqual([
      at("Night Drive/Renders/Night Drive.wav"),
      at("Night Drive/Renders/Night Drive Loop.wav"),
      at("Night Drive/Renders/Mixdown.wav"),
    ]);
    // A generic render joins by its folder's name, its size unknown to the name.
    expect(f.files.versions[2].size).toBe(0);
    expect(f.files.stemsFolder).toBe(at("Night Drive/Stems"));
    expect(f.files.stems).toHaveLength(2);
    expect(f.files.projectFile).toBe(at("Night Drive/Night Drive.als"));
    expect(scan.stray).toEqual([]);
  });

  it("a project beside its render is one finding from the project", () => {
    const scan = buildFindings([place(root, at, ["Night Drive/Night Drive.wav"], ["Night Drive/Night Drive.als"])]);
    expect(scan.findings).toHaveLength(1);
    expect(scan.findings[0]).toMatchObject({ id: "d:night drive", from: "project" });
    expect(scan.findings[0].files.versions.map((v) => v.path)).toEqual([at("Night Drive/Night Drive.wav")]);
  });

  it.each([
    ["Night Drive copy.wav", "duplicates"],
    ["Night Drive (2).wav", "duplicates"],
    ["Night Drive 2.wav", "unnamed"],
  ] as const)("%s beside ‘Night Drive.wav’ goes to %s", (name, list) => {
    const scan = buildFindings([place(root, at, ["Night Drive/Night Drive.wav", `Night Drive/${name}`])]);
    expect(ids(scan)).toEqual(["d:night drive"]);
    const f = scan.findings[0];
    expect(f[list]).toEqual([at(`Night Drive/${name}`)]);
    expect(f.files.versions.map((v) => v.path)).toEqual([at("Night Drive/Night Drive.wav")]);
    if (list === "duplicates") expect(f.files.copies).toEqual([{ path: at(`Night Drive/${name}`), size: 100 }]);
  });

  it.each([
    ["Samples/Night Drive Kick.wav", [], "library"],
    ["Splice/Loop 1.wav", [], "library"],
    ["Backups/Night Drive.wav", [], "library"],
    ["Song/Audio Files/Guitar 1.wav", ["Song/Song.als"], "take"],
    ["Song/Song [2024-01-31 1015].als", [], "backup"],
  ] as const)("%s is skipped", (path, projects, why) => {
    const isProject = path.endsWith(".als");
    const scan = buildFindings([place(root, at, isProject ? [] : [path], isProject ? [path] : [...projects])]);
    expect(scan.skipped).toContainEqual({ path: at(path), why });
  });

  it.each([
    ["beside the song's own audio", ["Song/Night Drive.wav", "Song/Recordings/Guitar 1.wav"], true],
    ["with nothing beside it", ["Song/Recordings/Guitar 1.wav"], false],
    ["under a render folder inside it", ["Song/Night Drive.wav", "Song/Recordings/Rendered/Guitar 1.wav"], false],
  ])("a recording folder without a project is a take %s: %s", (_, audio, take) => {
    const scan = buildFindings([place(root, at, audio)]);
    expect(scan.skipped.some((s) => s.why === "take")).toBe(take);
  });

  it("a draft is a finding with a project only; a name with nothing gives none", () => {
    const scan = buildFindings([place(root, at, [], ["Sunrise/Sunrise.als"])]);
    expect(scan.findings).toHaveLength(1);
    expect(scan.findings[0]).toMatchObject({ id: "d:sunrise", draft: true });
    expect(buildFindings([place(root, at, [])]).findings).toEqual([]);
  });

  it("author prefixes never become songs, and the findings list the real paths", () => {
    const indexes = [place(root, at, ["A/artist_Night Drive.wav", "B/artist_Sunrise Glow.wav"])];
    expect([...findAuthorPrefixes(indexes)]).toEqual(["artist"]);
    const scan = buildFindings(indexes);
    expect(ids(scan)).toEqual(["d:night drive", "d:sunrise glow"]);
    expect(byId(scan, "d:night drive")!.files.versions[0].path).toBe(at("A/artist_Night Drive.wav"));
  });

  it.each([
    ["one title only", ["A/artist_Night Drive.wav", "B/artist_Night Drive.mp3"]],
    ["one folder only", ["A/artist_Night Drive.wav", "A/artist_Sunrise Glow.wav"]],
    ["the author's own folder", ["Artist/A/artist_Night Drive.wav", "Artist/B/artist_Sunrise Glow.wav"]],
    ["too short", ["A/ab_Night Drive.wav", "B/ab_Sunrise Glow.wav"]],
  ])("no prefix from %s", (_, audio) => {
    expect(findAuthorPrefixes([place(root, at, audio)]).size).toBe(0);
  });

  it("a project folder of two songs' projects with unnamed renders gives drafts and a pair entry", () => {
    const scan = buildFindings([
      place(
        root,
        at,
        ["Work/Night Drive Sketch.wav", "Work/Kick 1.wav", "Work/Sunrise Idea.wav"],
        ["Work/Night Drive.als", "Work/Sunrise.als"],
      ),
    ]);
    expect(scan.findings.filter((f) => f.draft).map((f) => f.id).sort()).toEqual(["d:night drive", "d:sunrise"]);
    expect(scan.skipped).toEqual([{ path: at("Work/Kick 1.wav"), why: "sample" }]);
  });

  it("renders in a project folder of two songs pair with the project sharing their first words", () => {
    const scan = buildFindings([
      place(root, at, ["Work/Midnight Run Idea.wav", "Work/Kick 1.wav", "Work/Ocean Tide.wav"], ["Work/Midnight Run.als", "Work/Sunrise Glow.als"]),
    ]);
    expect(scan.pairs).toEqual([
      { dir: at("Work"), renders: [at("Work/Midnight Run Idea.wav")], projects: [at("Work/Midnight Run.als"), at("Work/Sunrise Glow.als")], proposed: [at("Work/Midnight Run.als")] },
    ]);
    // With a pair made, the render that pairs with nothing is a song of its own.
    expect(byId(scan, `d:alone:${at("Work/Ocean Tide.wav")}`)).toMatchObject({ title: "Ocean Tide", from: "renders" });
    expect(scan.skipped).toEqual([{ path: at("Work/Kick 1.wav"), why: "sample" }]);
  });

  it("deliveries to a platform are masters named by the folder above", () => {
    const scan = buildFindings([
      place(root, at, ["Night Drive/Night Drive.wav", "Night Drive/Pond5/ND_main.wav", "Sunrise/Pond5/Sunrise 30s.wav"]),
    ]);
    const night = byId(scan, "d:night drive")!;
    expect(night.files.versions.map((v) => v.path)).toEqual([at("Night Drive/Night Drive.wav")]);
    expect(night.files.masters!.map((m) => m.path)).toEqual([at("Night Drive/Pond5/ND_main.wav")]);
    // A song known only from a delivery takes its files as versions.
    const sunrise = byId(scan, "d:sunrise")!;
    expect(sunrise.from).toBe("copies");
    expect(sunrise.files.versions.map((v) => v.path)).toEqual([at("Sunrise/Pond5/Sunrise 30s.wav")]);
  });

  it("archives are masters, never versions", () => {
    const scan = buildFindings([
      place(root, at, ["Night Drive/Night Drive.wav"], [], ["Night Drive/Night Drive Stems.zip", "Sunrise/Sunrise.7z"]),
    ]);
    const night = byId(scan, "d:night drive")!;
    expect([...night.files.stems, ...(night.files.masters ?? [])].map((m) => m.path)).toEqual([at("Night Drive/Night Drive Stems.zip")]);
    expect(byId(scan, "d:sunrise")).toBeUndefined();
  });

  it("numbered batches: renders under ‘10-19’ give their own songs", () => {
    const scan = buildFindings([
      place(root, at, ["10-19/12. Night Drive/Night Drive.wav", "10-19/13. Sunrise Glow/Sunrise Glow.wav"]),
    ]);
    expect(ids(scan)).toEqual(["d:night drive", "d:sunrise glow"]);
  });

  it("‘Night Drive Extended.wav’ joins ‘Night Drive’, which the track ‘Night Drive’ takes and ‘Night’ does not", () => {
    const scan = buildFindings([place(root, at, ["Night Drive/Night Drive.wav", "Night Drive/Night Drive Extended.wav"])]);
    expect(ids(scan)).toEqual(["d:night drive"]);
    expect(scan.findings[0].files.versions).toHaveLength(2);
    const tracks = [
      { id: "t1", title: "Night", names: ["Night"], folder: null, files: [] },
      { id: "t2", title: "Night Drive", names: ["Night Drive"], folder: null, files: [] },
    ];
    const model = buildScanModel(scan, tracks, "all");
    expect(model.ready.map((r) => r.trackId)).toEqual(["t2"]);
    expect(model.none).toEqual(["t1"]);
  });

  it("stray stems are listed by their stems folder", () => {
    const scan = buildFindings([place(root, at, ["Stems/Kick.wav", "Stems/Bass.wav"])]);
    expect(scan.stray).toEqual([{ dir: at("Stems"), files: [{ path: at("Stems/Kick.wav"), size: 100 }, { path: at("Stems/Bass.wav"), size: 100 }] }]);
  });

  it("the findings of one folder see the projects and deliveries beside it", () => {
    const folder = place(at("Night Drive/Renders"), at, ["Night Drive/Renders/Night Drive.wav"]);
    const other = place(root, at, [], ["Night Drive/Night Drive.als"], ["Night Drive/Night Drive.zip"]);
    const scan = findingsForFolder(folder, [other]);
    expect(scan.findings).toHaveLength(1);
    expect(scan.findings[0].files.projectFile).toBe(at("Night Drive/Night Drive.als"));
    expect(scan.findings[0].files.masters!.map((m) => m.path)).toContain(at("Night Drive/Night Drive.zip"));
  });
});
