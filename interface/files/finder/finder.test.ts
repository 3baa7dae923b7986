import { describe, expect, it } from "vitest";
import type { PlaceIndex } from "../disk";
import type { LinkedTrack } from "../storage";
import {
  buildMovedIndex,
  crumbText,
  findMovedTracks,
  groupMovedMatches,
  nameFits,
  placeMovesFromRelinks,
  sameFolderName,
  shortPathSegments,
  splitLeadingNumber,
  tracksThatFollow,
} from "./index";

type FileSpec = [path: string, size: number, kind?: string];

function track(id: string, title: string, folder: string, files: FileSpec[], extra: Partial<LinkedTrack> = {}): LinkedTrack {
  return {
    id,
    title,
    names: [title],
    catalogNo: null,
    year: null,
    folderPath: folder,
    projectFolder: null,
    projectFile: null,
    projectFileManual: false,
    stemsFolder: null,
    filesState: "moved",
    files: files.map(([path, size, kind], i) => ({ id: `${id}-${i}`, path, size, file: null, kind: kind ?? "version", kindManual: false })),
    ...extra,
  };
}

function place(root: string, audio: [string, number][], projects: string[] = [], archives: [string, number][] = []): PlaceIndex {
  const entry = ([path, size]: [string, number]) => ({ path, size, mtime: 0, cloud: false });
  return { root, audio: audio.map(entry), projects, archives: archives.map(entry) };
}

// Builds paths in either form from segments below a drive.
const forms = [
  { name: "drive letters", at: (...s: string[]) => ["D:", ...s].join("\\"), other: (...s: string[]) => ["E:", ...s].join("\\") },
  { name: "Linux", at: (...s: string[]) => ["/media/anna/USB", ...s].join("/"), other: (...s: string[]) => ["/mnt/Backup", ...s].join("/") },
];

describe("name tests", () => {
  it.each([
    ["12 Song", "song", "12"],
    ["12. Song", "song", "12"],
    ["3) Song", "song", "3"],
    ["10 - 12 Song", "song", "10-12"],
    ["05 – Song", "song", "05"],
    ["Song", "song", null],
    ["1234 Song", "1234 song", null],
  ])("splitLeadingNumber(%j)", (name, title, no) => {
    expect(splitLeadingNumber(name)).toEqual({ title, no });
  });

  it.each([
    ["Rain", "Rain", true],
    ["Rain Full", "Rain", true],
    ["Mix Rain", "Rain", true],
    ["Rainy", "Rain", false],
    ["stems instrumental song rain", "The Rain Song", true],
    ["loops rain", "Rain Song", false],
  ])("nameFits(%j, %j)", (name, trackName, fits) => {
    expect(nameFits(name, trackName)).toBe(fits);
  });

  it.each([
    ["Song (PremiumBeat)", "song", true],
    ["Song Project", "Song", true],
    ["Song__B", "song b", true],
    ["12 Song", "13 Song", false],
  ])("sameFolderName(%j, %j)", (a, b, same) => {
    expect(sameFolderName(a, b)).toBe(same);
  });
});

describe.each(forms)("moved track folders with $name", ({ at, other }) => {
  const song = (folder: string) => track("t1", "Song", at("Music", folder), [[at("Music", folder, "Song.wav"), 100], [at("Music", folder, "Song Short.wav"), 50]]);

  it("finds a folder moved under its own name, with rows below it", () => {
    const index = buildMovedIndex([place(other(), [[other("Archive", "Song", "Song.wav"), 100], [other("Archive", "Song", "Song Short.wav"), 50]])]);
    const [m] = findMovedTracks([song("Song")], index);
    expect(m.status).toBe("found");
    expect(m.options[0].to).toBe(other("Archive", "Song"));
    expect(m.options[0].rows.map((r) => r.path)).toEqual([other("Archive", "Song", "Song.wav"), other("Archive", "Song", "Song Short.wav")]);
    expect(m.options[0].verified).toBe(2);
  });

  it.each([
    [["13 Song"], "number"],
    [["Song B"], "name"],
    [["13 Song", "Song X"], "places"],
  ])("a renamed folder from 12 Song to %j asks, why %s", (folders, why) => {
    const audio = folders.flatMap((f) => [[at("Music", f, "Song.wav"), 100] as [string, number], [at("Music", f, "Song Short.wav"), 50] as [string, number]]);
    const [m] = findMovedTracks([song("12 Song")], buildMovedIndex([place(at(), audio)]));
    expect(m.status).toBe("check");
    expect(m.why).toBe(why);
    expect(m.options.map((o) => o.to).sort()).toEqual(folders.map((f) => at("Music", f)).sort());
  });

  it("lists candidates on the old folder's drive first", () => {
    const t = track("t", "Song", other("Music", "Song"), [[other("Music", "Song", "Song.wav"), 8]]);
    const index = buildMovedIndex([place(at(), [[at("A", "Song", "Song.wav"), 8]]), place(other(), [[other("Z", "Song", "Song.wav"), 8]])]);
    const [m] = findMovedTracks([t], index);
    expect(m).toMatchObject({ status: "check", why: "places" });
    expect(m.options.map((o) => o.to)).toEqual([other("Z", "Song"), at("A", "Song")]);
  });

  it("finds nothing when the files differ in size", () => {
    const index = buildMovedIndex([place(other(), [[other("Song", "Song.wav"), 101]])]);
    const m = findMovedTracks([song("Song")], index);
    expect(m[0].status).toBe("none");
    expect(groupMovedMatches(m).none).toHaveLength(1);
  });

  it("gives neither of two tracks a project both found by title", () => {
    const a = track("a", "Rain", at("Old", "Rain"), [[at("Old", "Rain", "Rain.wav"), 1]]);
    const b = track("b", "Rain", at("Old2", "Rain"), [[at("Old2", "Rain", "Rain.wav"), 2]]);
    const index = buildMovedIndex([place(other(), [], [other("Projects", "Rain.als")])]);
    expect(findMovedTracks([a, b], index).map((m) => m.project.state)).toEqual(["none", "none"]);
    expect(findMovedTracks([a], index)[0].project).toMatchObject({ state: "found", file: other("Projects", "Rain.als") });
  });

  it("proposes a zip-only option beside the found project", () => {
    const t = track("t", "Rain", at("Old", "Rain"), [[at("Old", "Rain", "Rain.wav"), 5]], {
      projectFile: at("Old", "Rain", "Rain Project", "Rain.als"),
      projectFolder: at("Old", "Rain", "Rain Project"),
    });
    const index = buildMovedIndex([
      place(other(), [], [other("New", "Rain", "Rain Project", "Rain.als")], [[other("New", "Rain", "Rain Full.zip"), 7], [other("New", "Rain", "Rain Stems.zip"), 9]]),
    ]);
    const [m] = findMovedTracks([t], index);
    expect(m.status).toBe("found");
    const o = m.options[0];
    expect(o).toMatchObject({ zipOnly: true, to: other("New", "Rain"), folderPath: null, drop: ["t-0"], projectFolder: other("New", "Rain", "Rain Project") });
    expect(o.add).toEqual([
      { path: other("New", "Rain", "Rain Full.zip"), size: 7, kind: "master" },
      { path: other("New", "Rain", "Rain Stems.zip"), size: 9, kind: "stem" },
    ]);
  });

  it("finds the stems folder below the new folder, or where its files went under its own name", () => {
    const stems = { stemsFolder: at("Old", "Song", "Stems") };
    const t = track("t", "Song", at("Old", "Song"), [[at("Old", "Song", "Song.wav"), 3], [at("Old", "Song", "Stems", "Bass.wav"), 4, "stem"]], stems);
    const inside = buildMovedIndex([place(other(), [[other("New", "Song", "Song.wav"), 3], [other("New", "Song", "Stems", "Bass.wav"), 4]])]);
    expect(findMovedTracks([t], inside)[0].options[0]).toMatchObject({ stemsFound: true, stems: 1, stemsFolder: other("New", "Song", "Stems") });
    const apart = buildMovedIndex([place(other(), [[other("New", "Song", "Song.wav"), 3], [other("New", "Parts", "Stems", "Bass.wav"), 4]])]);
    const [m] = findMovedTracks([t], apart);
    expect(m.status).toBe("found");
    expect(m.options[0]).toMatchObject({ to: other("New", "Song"), stemsFolder: other("New", "Parts", "Stems") });
    expect(m.options[0].rows.map((r) => r.path)).toEqual([other("New", "Song", "Song.wav"), other("New", "Parts", "Stems", "Bass.wav")]);
  });

  it("settles a folder found in two places by a move another track confirms", () => {
    const a = track("a", "A", at("Music", "Album", "A"), [[at("Music", "Album", "A", "A.wav"), 1]]);
    const b = track("b", "B", at("Music", "Album", "B"), [[at("Music", "Album", "B", "B.wav"), 2]]);
    const index = buildMovedIndex([
      place(other(), [[other("Backup", "Album", "A", "A.wav"), 1], [other("Backup", "Album", "B", "B.wav"), 2], [other("Copy", "B", "B.wav"), 2]]),
    ]);
    expect(findMovedTracks([b], index)[0]).toMatchObject({ status: "check", why: "places" });
    const [, mb] = findMovedTracks([a, b], index);
    expect(mb.status).toBe("found");
    expect(mb.options.map((o) => o.to)).toEqual([other("Backup", "Album", "B")]);
  });

  it("asks which project when the folder is found and two projects bear the title", () => {
    const t = track("t", "Song", at("Old", "Song"), [[at("Old", "Song", "Song.wav"), 3]]);
    const index = buildMovedIndex([place(other(), [[other("New", "Song", "Song.wav"), 3]], [other("P1", "Song.als"), other("P2", "Song.als")])]);
    const [m] = findMovedTracks([t], index);
    expect(m).toMatchObject({ status: "check", pick: "project", why: "places" });
    expect(m.options.map((o) => [o.to, o.projectFile])).toEqual([
      [other("New", "Song"), other("P1", "Song.als")],
      [other("New", "Song"), other("P2", "Song.als")],
    ]);
  });

  it("asks about a zip-only option whose archive another track's name fits", () => {
    const t = track("t", "Rain", at("Old", "Rain"), [[at("Old", "Rain", "Rain.wav"), 5]], { projectFile: at("Old", "Rain", "Rain.als") });
    const other2 = track("o", "Rain Dance", at("Elsewhere", "Rain Dance"), [], { filesState: "ok" });
    const index = buildMovedIndex([place(other(), [], [other("New", "Rain", "Rain.als")], [[other("New", "Rain", "Rain Dance Full.zip"), 7]])]);
    expect(findMovedTracks([t, other2], index)[0]).toMatchObject({ status: "check", pick: "project", why: "archive" });
  });

  it("tells which tracks follow a music folder to its new path", () => {
    const follows = track("f", "A", at("Music", "A"), [[at("Music", "A", "a.wav"), 10]]);
    const changed = track("s", "B", at("Music", "B"), [[at("Music", "B", "b.wav"), 10]]);
    const elsewhere = track("x", "C", other("C"), [[other("C", "c.wav"), 10]]);
    const index = place(other("Music"), [[other("Music", "A", "a.wav"), 10], [other("Music", "B", "b.wav"), 11]]);
    expect(tracksThatFollow([follows, changed, elsewhere], at("Music"), other("Music"), index)).toEqual({ follow: ["f"], stay: ["s"] });
  });

  it.each([
    [3, true],
    [2, false],
  ])("moves a music folder when %i of 4 relinked folders went to one new path: %s", (same, moves) => {
    const relinks = ["A", "B", "C", "D"].map((n, i) => ({ from: at("Music", n), to: i < same ? other("Music", n) : other(`X${i}`, n) }));
    const moved = placeMovesFromRelinks([{ id: "p", path: at("Music") }], relinks);
    expect(moved).toEqual(moves ? [{ id: "p", from: at("Music"), to: other("Music") }] : []);
  });

  it("shortens paths outside music folders by the leading folders they share", () => {
    const paths = ["A", "B", "C"].map((n) => at("Work", "Clients", n, "Song"));
    const show = shortPathSegments([...paths, at("Music", "_Old", "Song")], [{ id: "p", path: at("Music") }]);
    expect(show(paths[0])).toEqual(["A", "Song"]);
    expect(show(at("Music", "_Old", "Song"))).toEqual(["Music", "Old", "Song"]);
  });
});

describe("crumbText", () => {
  it.each([
    [0, "a › b › c › d › e"],
    [2, "… c › d › e"],
  ])("from segment %i", (k, text) => {
    expect(crumbText(["a", "b", "c", "d", "e"], k)).toBe(text);
  });
});
