import { describe, expect, it } from "vitest";
import type { FileEntry, PlaceIndex } from "../disk";
import type { MatchTrack } from "../trackfolders";
import { findTrackFiles, matchFilesToTracks, ownsNameHere, pathPointsToTrack, stemsFoldersByName, allMatchNames } from ".";
import { pathStyles } from "../../testing/pathStyles";

const entry = (path: string): FileEntry => ({ path, size: 10, mtime: 0, cloud: false });
const place = (root: string, audio: string[], projects: string[] = []): PlaceIndex => ({
  root,
  audio: audio.map(entry),
  projects,
  archives: [],
});
const track = (id: string, title: string, more: Partial<MatchTrack> = {}): MatchTrack => ({ id, title, names: [title], ...more });

describe.each(pathStyles)("matching files to tracks (%s)", (_, at) => {
  const night = track("n", "Night");
  const nightDrive = track("nd", "Night Drive");
  const sky = track("s", "Sky");

  it.each<[string, MatchTrack[], string[]]>([
    ["Night Drive Extended.wav", [night, nightDrive, sky], ["nd"]],
    ["Sky.wav", [night, nightDrive, sky], []],
    ["240 Final.wav", [track("w", "240", { working: true })], ["w"]],
    ["240 Final.wav", [track("c", "240")], []],
    ["Night Drive.wav", [night, nightDrive], ["nd"]],
  ])("%s goes to %j", (path, tracks, ids) => {
    const { byTrack } = matchFilesToTracks([entry(at(path))], tracks);
    expect([...byTrack.keys()]).toEqual(ids);
  });

  it("narrows a shared name by the year in the path, else ties both tracks", () => {
    const old = track("a", "Night Drive");
    const newer = track("b", "Night Drive", { year: 2021, names: ["Night Drive"], title: "Night Drive" });
    const tracks = [old, newer];
    const dated = matchFilesToTracks([entry(at("2021/Night Drive.wav"))], tracks);
    expect([...dated.byTrack.keys()]).toEqual(["b"]);
    expect(dated.tied.size).toBe(0);
    const misc = matchFilesToTracks([entry(at("Misc/Night Drive.wav"))], tracks);
    expect([...misc.byTrack.keys()].sort()).toEqual(["a", "b"]);
    expect(misc.tied.get("a")).toEqual({ name: "Night Drive", past: false, otherTitle: "Night Drive" });
    expect(misc.tied.get("b")?.name).toBe("Night Drive");
  });

  it.each<[string, Partial<MatchTrack>, boolean]>([
    ["2021/x.wav", { year: 2021 }, true],
    ["2021 mixes/x.wav", { year: 2021 }, false],
    ["12. Night Drive/x.wav", { catalogNo: "12" }, true],
    ["10-19 Batch/x.wav", { catalogNo: "12" }, true],
    ["x.wav", {}, false],
  ])("pathPointsToTrack(%j, %j) is %s", (path, more, expected) => {
    expect(pathPointsToTrack(at(path), track("t", "Night Drive", more))).toBe(expected);
  });

  it("lets a track own a shared name only where the path points to it alone", () => {
    const a = track("a", "Night Drive", { year: 2020 });
    const b = track("b", "Night Drive", { year: 2021 });
    expect(ownsNameHere(at("2021/Night Drive"), b, [a, b])).toBe(true);
    expect(ownsNameHere(at("Misc/Night Drive"), b, [a, b])).toBe(false);
    expect(ownsNameHere(at("Misc/Night Drive"), b, [b])).toBe(true);
  });

  it("reads marketplace names by their title", () => {
    const { byTrack } = matchFilesToTracks([entry(at("author_night-drive_main-01_full.wav"))], [nightDrive]);
    expect([...byTrack.keys()]).toEqual(["nd"]);
  });
});

describe.each(pathStyles)("finding each track's files across places (%s)", (_, at, root) => {
  it("keeps the folder with fewer segments of two equal places, with a twoPlaces reason", () => {
    const tracks = [track("nd", "Night Drive")];
    const found = findTrackFiles(
      [place(at("a/b"), [at("a/b/x/Night Drive/Night Drive.wav")]), place(at("c"), [at("c/Night Drive/Night Drive.wav")])],
      tracks,
    ).get("nd")!;
    expect(found.versionsFolder).toBe(at("c/Night Drive"));
    expect(found.sure).toBe(false);
    expect(found.why).toEqual([{ kind: "twoPlaces", folder: at("a/b/x/Night Drive") }]);
  });

  it("offers exactly 3 alternatives of 5 other folders, in rank order", () => {
    const tracks = [track("nd", "Night Drive", { names: ["Night Drive"] })];
    const index = place(
      root,
      [
        "Night Drive/Night Drive.wav",
        "Night Drive/Night Drive Loop.wav",
        "Misc 1/Night Drive.wav",
        "Misc 2/Night Drive.wav",
        "Misc 3/Night Drive.wav",
        "Misc 4/Night Drive.wav",
        "Misc 5/Night Drive.wav",
      ].map(at),
    );
    const other = track("o", "Night Drive", { names: ["Night Drive"] });
    const found = findTrackFiles([index], [...tracks, other]).get("nd")!;
    expect(found.sure).toBe(false);
    expect(found.versionsFolder).toBe(at("Night Drive"));
    expect(found.alternatives?.map((a) => a.versionsFolder)).toEqual(["Misc 1", "Misc 2", "Misc 3"].map(at));
    expect(found.alternatives?.every((a) => a.alternatives === undefined)).toBe(true);
  });

  it.each<[string, string[], boolean]>([
    ["every candidate agrees on a folder named for it", ["Rain/Rain.wav", "Rain/Rain Loop.wav"], true],
    ["the folder does not carry the name", ["Misc/Rain.wav"], false],
  ])("a short-named track is made sure only when %s", (_, audio, sure) => {
    const rain = track("r", "Sky", { names: ["Sky", "Rain"] });
    const found = findTrackFiles([place(root, audio.map(at))], [rain]).get("r")!;
    expect(found.sure).toBe(sure);
    expect(found.why).toEqual(sure ? undefined : [{ kind: "short" }]);
  });

  it("fills a missing project by its name, and finds stems in a folder named for the track", () => {
    const tracks = [track("nd", "Night Drive")];
    const index = place(
      root,
      ["Bounces/Night Drive.wav", "Stems/Night Drive/Kick.wav", "Stems/Night Drive/Bass.wav"].map(at),
      ["Projects/Night Drive.als", "Backup/Night Drive.als"].map(at),
    );
    const found = findTrackFiles([index], tracks).get("nd")!;
    expect(found.projectFile).toBe(at("Projects/Night Drive.als"));
    expect(found.stemsFolder).toBe(at("Stems/Night Drive"));
    expect(found.stems.map((s) => s.path).sort()).toEqual(["Stems/Night Drive/Bass.wav", "Stems/Night Drive/Kick.wav"].map(at));
  });

  it("files stems folders under the names they carry", () => {
    const tracks = [track("nd", "Night Drive")];
    const index = { ...place(root, ["Night Drive Stems/a.wav", "Stems/b.wav", "Stems/Sunrise/c.wav"].map(at)), names: allMatchNames(tracks) };
    const map = stemsFoldersByName(index);
    expect(map.get("night drive")).toEqual([at("Night Drive Stems")]);
    expect(map.get("sunrise")).toEqual([at("Stems/Sunrise")]);
    expect(map.size).toBe(2);
  });

  it("leaves out tracks without a file", () => {
    expect(findTrackFiles([place(root, [at("Other.wav")])], [track("nd", "Night Drive")]).size).toBe(0);
  });
});
