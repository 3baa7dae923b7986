import { describe, expect, it } from "vitest";
import type { FileEntry } from "../disk";
import {
  chooseProjectFile,
  folderOrder,
  folderRank,
  holdsOtherSongs,
  isPlainTitleFile,
  isTrackFolder,
  keepBestCopies,
  mastersFolder,
  matchNames,
  numberPrefixCovers,
  placeIndexView,
  resolveTrackFiles,
  topTrackFolder,
  trackNameSet,
  type MatchTrack,
  type NamedIndex,
} from ".";
import { pathStyles } from "../../testing/pathStyles";

const entry = (path: string, size = 100, mtime = 0): FileEntry => ({ path, size, mtime, cloud: false });

function place(root: string, audio: string[], projects: string[] = [], archives: string[] = [], tracks: MatchTrack[] = []): NamedIndex {
  return {
    root,
    audio: audio.map((p) => entry(p)),
    projects,
    archives: archives.map((p) => entry(p)),
    names: new Set(tracks.flatMap((t) => matchNames(t))),
  };
}

const nightDrive: MatchTrack = { id: "1", title: "Night Drive", names: ["Night Drive"] };

// Resolves a track with every audio file of the index as its hits.
function resolveAll(index: NamedIndex, track: MatchTrack, projectHits = index.projects) {
  return resolveTrackFiles(track, index.audio, index, null, projectHits, {}, {});
}

describe.each(pathStyles)("a track folder with renders, stems and a project (%s)", (_, at) => {
  const root = at("").replace(/[\\/]$/, "");
  const index = place(
    root,
    [
      at("Night Drive/Renders/Night Drive.wav"),
      at("Night Drive/Renders/Night Drive.mp3"),
      at("Night Drive/Renders/Night Drive Loop.wav"),
      at("Night Drive/Stems/Night Drive Kick.wav"),
    ],
    [at("Night Drive/Night Drive.als")],
    [],
    [nightDrive],
  );

  it("finds versions without the MP3 copy, the stems, the project and its folder", () => {
    expect(resolveAll(index, nightDrive)).toEqual({
      versionsFolder: at("Night Drive/Renders"),
      versions: [
        { path: at("Night Drive/Renders/Night Drive.wav"), size: 100 },
        { path: at("Night Drive/Renders/Night Drive Loop.wav"), size: 100 },
      ],
      stemsFolder: at("Night Drive/Stems"),
      stems: [{ path: at("Night Drive/Stems/Night Drive Kick.wav"), size: 100 }],
      projectFile: at("Night Drive/Night Drive.als"),
      projectFolder: at("Night Drive"),
      masters: [],
      sure: true,
    });
  });

  it("never takes a file of a platform delivery as a version, and makes it a master", () => {
    const delivery = place(
      root,
      [at("Night Drive/Night Drive.wav"), at("Night Drive/Pond5/Night Drive.wav")],
      [],
      [],
      [nightDrive],
    );
    const found = resolveAll(delivery, nightDrive);
    expect(found.versions.map((v) => v.path)).toEqual([at("Night Drive/Night Drive.wav")]);
    expect(found.masters?.map((m) => m.path)).toEqual([at("Night Drive/Pond5/Night Drive.wav")]);
  });

  it.each([
    ["is the stems when the track has versions and no stems", [], ["Night Drive Stems.zip"], []],
    ["is a master when the track has stems already", ["Night Drive/Stems/Night Drive Bass.wav"], [], ["Night Drive Stems.zip"]],
  ])("a stems archive in the track's folder %s", (_, more, stems, masters) => {
    const archive = place(
      root,
      [at("Night Drive/Night Drive.wav"), ...more.map(at)],
      [],
      [at("Night Drive/Night Drive Stems.zip")],
      [nightDrive],
    );
    const found = resolveAll(archive, nightDrive);
    const named = (list: { path: string }[] | undefined) => (list ?? []).map((f) => f.path).filter((p) => p.endsWith(".zip"));
    expect(named(found.stems)).toEqual(stems.map((s) => at(`Night Drive/${s}`)));
    expect(named(found.masters)).toEqual(masters.map((s) => at(`Night Drive/${s}`)));
  });

  it("merges sibling folders of other versions into their common parent", () => {
    const siblings = place(
      root,
      [at("Night Drive/Night Drive (Main)/Night Drive.wav"), at("Night Drive/Night Drive (Loops)/Night Drive Loop.wav")],
      [],
      [],
      [nightDrive],
    );
    const found = resolveAll(siblings, nightDrive);
    expect(found.versionsFolder).toBe(at("Night Drive"));
    expect(found.versions).toHaveLength(2);
  });

  it("adds files named after a longer title the track's folder carries", () => {
    const longer = place(
      root,
      [at("Night Drive Forever/Night Drive.wav"), at("Night Drive Forever/Night Drive Forever Loop.wav")],
      [],
      [],
      [nightDrive],
    );
    const hits = [longer.audio[0]];
    const found = resolveTrackFiles(nightDrive, hits, longer, null, [], {}, {});
    expect(found.versions.map((v) => v.path).sort()).toEqual(
      [at("Night Drive Forever/Night Drive.wav"), at("Night Drive Forever/Night Drive Forever Loop.wav")].sort(),
    );
  });
});

describe("folders of a track by their names", () => {
  const numbered: MatchTrack = { id: "2", title: "Night Drive", names: ["Night Drive"], catalogNo: "12" };

  it.each<[string, string | null, boolean]>([
    ["12. Night Drive", "12", true],
    ["12 Night Drive", "12", true],
    ["10-19 Batch", "12", true],
    ["10 - 19 Batch", "19", true],
    ["10-19 Batch", "20", false],
    ["12", "12", false],
    ["10-19", "12", false],
    ["12 Night Drive", "12.5", false],
    ["12 Night Drive", null, false],
  ])("numberPrefixCovers(%j, %j) is %s", (segment, catalogNo, expected) => {
    expect(numberPrefixCovers(segment, catalogNo)).toBe(expected);
  });

  it.each<[string, boolean]>([
    ["D:\\Music\\Night Drive", true],
    ["D:\\Music\\2021-03-04 Night Drive", true],
    ["D:\\Music\\12. Batch", true],
    ["D:\\Music\\Night Drive Stems", false],
    ["D:\\Music\\Night", false],
  ])("isTrackFolder(%j) is %s", (folder, expected) => {
    expect(isTrackFolder(folder, numbered)).toBe(expected);
  });

  it("never counts a folder holding two songs' projects as the track's top folder", () => {
    const index = place(
      "D:\\Music",
      ["D:\\Music\\Night Drive and Sunrise\\Renders\\Night Drive.wav"],
      ["D:\\Music\\Night Drive and Sunrise\\Night Drive.als", "D:\\Music\\Night Drive and Sunrise\\Sunrise.als"],
      [],
      [nightDrive],
    );
    const view = placeIndexView(index);
    expect(holdsOtherSongs("D:\\Music\\Night Drive and Sunrise", nightDrive, view.projectsIn)).toBe(true);
    expect(topTrackFolder("D:\\Music\\Night Drive and Sunrise\\Renders", nightDrive, "D:\\Music", view.projectsIn)).toBeNull();
  });

  it("takes copies and numbered saves of one song's project as one song", () => {
    const projectsIn = new Map([["/m/night drive", ["/m/Night Drive/Night Drive.als", "/m/Night Drive/Night Drive copy 2.als", "/m/Night Drive/Night Drive_3.als"]]]);
    expect(holdsOtherSongs("/m/Night Drive", nightDrive, projectsIn)).toBe(false);
  });

  it("never answers a number range as the masters folder, even when it covers the number", () => {
    expect(isTrackFolder("D:\\Music\\10-19 Batch", numbered)).toBe(true);
    expect(mastersFolder(numbered, "D:\\Music\\10-19 Batch", null, null, "D:\\Music")).toBeNull();
    expect(mastersFolder(numbered, "D:\\Music\\12 Night Drive\\Renders", null, null, "D:\\Music")).toBe("D:\\Music\\12 Night Drive");
  });

  it.each<[string, boolean]>([
    ["01 Night Drive", true],
    ["Night Drive", true],
    ["Night Drive Loop", false],
    ["Intro Night Drive", false],
  ])("isPlainTitleFile(%j) is %s", (stem, expected) => {
    expect(isPlainTitleFile(stem, trackNameSet(nightDrive))).toBe(expected);
  });

  it("orders folders by segments, then length, then text", () => {
    expect(["/a/b/c", "/a/bb", "/a/b", "/a/ab"].sort(folderOrder)).toEqual(["/a/b", "/a/ab", "/a/bb", "/a/b/c"]);
  });
});

describe("keeping one copy of each version", () => {
  const set = trackNameSet(nightDrive);
  it.each<[string, FileEntry[], string[]]>([
    ["lossless beats lossy", [entry("/m/Night Drive.mp3"), entry("/m/Night Drive.wav")], ["/m/Night Drive.wav"]],
    ["mastered beats plain", [entry("/m/Night Drive.wav"), entry("/m/Night Drive Mastered.wav")], ["/m/Night Drive Mastered.wav"]],
    ["a later take wins", [entry("/m/Night Drive.wav"), entry("/m/Night Drive_2.wav")], ["/m/Night Drive_2.wav"]],
    ["the newer of equals wins", [entry("/m/Night Drive.wav", 1, 5), entry("/m/Night Drive.aif", 1, 9)], ["/m/Night Drive.aif"]],
    [
      "other versions stay in their order",
      [entry("/m/Night Drive Loop.wav"), entry("/m/Night Drive.wav"), entry("/m/Night Drive.mp3")],
      ["/m/Night Drive Loop.wav", "/m/Night Drive.wav"],
    ],
    ["a single file stays", [entry("/m/Night Drive.mp3")], ["/m/Night Drive.mp3"]],
  ])("%s", (_, files, kept) => {
    expect(keepBestCopies(files, set).map((f) => f.path)).toEqual(kept);
  });
});

describe("ranking folders and choosing projects", () => {
  const numbered: MatchTrack = { id: "3", title: "Night Drive", names: ["Night Drive"], catalogNo: "12" };

  it("ranks naming, project, title, folder name, stage, count and plain title in that order", () => {
    const files = [entry("/m/12 Night Drive/Night Drive.wav")];
    expect(folderRank(numbered, "/m/12 Night Drive", files, "/m", ["/m/12 Night Drive/Night Drive.als"], 2)).toEqual([2, 1, 1, 1, 1, 3, 1]);
    expect(folderRank(numbered, "/m/Bounces", [entry("/m/Bounces/Night Drive (Premaster).wav")], "/m", [])).toEqual([0, 0, 1, 0, 0, 1, 0]);
  });

  it("ignores projects in backup folders and prefers the nearest plain-named project", () => {
    const hits = [
      "/m/Night Drive/Backup/Night Drive.als",
      "/m/Night Drive/Night Drive short.als",
      "/m/Night Drive/Night Drive v2.als",
      "/m/Night Drive/Renders/Night Drive.als",
    ];
    expect(chooseProjectFile(nightDrive, hits, "/m/Night Drive/Renders", "/m", "/m/Night Drive", new Map(), {})).toBe(
      "/m/Night Drive/Renders/Night Drive.als",
    );
    expect(chooseProjectFile(nightDrive, hits.slice(0, 3), "/m/Night Drive/Renders", "/m", "/m/Night Drive", new Map(), {})).toBe(
      "/m/Night Drive/Night Drive v2.als",
    );
  });

  it("takes the only unclaimed project in the top folder when none carries the name", () => {
    const projectsIn = new Map([["/m/night drive", ["/m/Night Drive/Session 4.als"]]]);
    expect(chooseProjectFile(nightDrive, [], "/m/Night Drive", "/m", "/m/Night Drive", projectsIn, {})).toBe("/m/Night Drive/Session 4.als");
    expect(chooseProjectFile(nightDrive, [], "/m/Night Drive", "/m", "/m/Night Drive", projectsIn, { "/m/Night Drive/Session 4.als": true })).toBeNull();
  });
});

describe("reasons and memos", () => {
  it("marks a track whose every match name is short", () => {
    const rain: MatchTrack = { id: "4", title: "Sky", names: ["Sky", "Rain"] };
    expect(matchNames(rain)).toEqual(["rain"]);
    const index = place("/m", ["/m/Rain/Rain.wav"], [], [], [rain]);
    const found = resolveAll(index, rain);
    expect(found.sure).toBe(false);
    expect(found.why).toEqual([{ kind: "short" }]);
  });

  it("gives a shared name as a reason", () => {
    const index = place("/m", ["/m/Misc/Night Drive.wav"], [], [], [nightDrive]);
    const found = resolveTrackFiles(nightDrive, index.audio, index, { name: "Night Drive", past: false, otherTitle: "Night Drive (2021)" }, [], {}, {});
    expect(found.why).toEqual([{ kind: "sharedName", name: "Night Drive", past: false, otherTitle: "Night Drive (2021)" }]);
  });

  it.each<[MatchTrack, string[]]>([
    [{ id: "a", title: "240", names: ["240"], working: true }, ["240"]],
    [{ id: "b", title: "240", names: ["240"] }, []],
    [{ id: "c", title: "Sky", names: ["Sky", "Sky.wav", "Night Drive"] }, ["night drive"]],
  ])("match names of %j", (track, names) => {
    expect(matchNames(track)).toEqual(names);
  });

  it("reuses one view per index until its audio list changes", () => {
    const index = place("/m", ["/m/A/Night Drive.wav"], [], [], [nightDrive]);
    const first = placeIndexView(index);
    expect(placeIndexView({ ...index })).toBe(first);
    index.audio.push(entry("/m/B/Night Drive.wav"));
    expect(placeIndexView(index)).not.toBe(first);
  });
});
