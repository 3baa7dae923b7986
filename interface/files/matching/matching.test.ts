import { describe, expect, it } from "vitest";
import type { FileEntry, PlaceIndex } from "../disk";
import type { MatchTrack } from "../trackfolders";
import { findTrackFiles, matchFilesToTracks, ownsNameHere, pathPointsToTrack, stemsFoldersByName, allMatchNames } from ".";

const entry = (path: string): FileEntry => ({ path, size: 10, mtime: 0, cloud: false });
const place = (root: string, audio: string[], projects: string[] = []): PlaceIndex => ({
  root,
  audio: audio.map(entry),
  projects,
  archives: [],
});
const track = (id: string, title: string, more: Partial<MatchTrack> = {}): MatchTrack => ({ id, title, names: [title], ...more });

describe("matching files to tracks", () => {
  const night = track("n", "Night");
  const nightDrive = track("nd", "Night Drive");
  const sky = track("s", "Sky");

  it.each<[string, MatchTrack[], string[]]>([
    ["/m/Night Drive Extended.wav", [night, nightDrive, sky], ["nd"]],
    ["/m/Sky.wav", [night, nightDrive, sky], []],
    ["/m/240 Final.wav", [track("w", "240", { working: true })], ["w"]],
    ["/m/240 Final.wav", [track("c", "240")], []],
    ["/m/Night Drive.wav", [night, nightDrive], ["nd"]],
  ])("%s goes to %j", (path, tracks, ids) => {
    const { byTrack } = matchFilesToTracks([entry(path)], tracks);
    expect([...byTrack.keys()]).toEqual(ids);
  });

  it("narrows a shared name by the year in the path, else ties both tracks", () => {
    const old = track("a", "Night Drive");
    const newer = track("b", "Night Drive", { year: 2021, names: ["Night Drive"], title: "Night Drive" });
    const tracks = [old, newer];
    const dated = matchFilesToTracks([entry("/m/2021/Night Drive.wav")], tracks);
    expect([...dated.byTrack.keys()]).toEqual(["b"]);
    expect(dated.tied.size).toBe(0);
    const misc = matchFilesToTracks([entry("/m/Misc/Night Drive.wav")], tracks);
    expect([...misc.byTrack.keys()].sort()).toEqual(["a", "b"]);
    expect(misc.tied.get("a")).toEqual({ name: "Night Drive", past: false, otherTitle: "Night Drive" });
    expect(misc.tied.get("b")?.name).toBe("Night Drive");
  });

  it.each<[string, Partial<MatchTrack>, boolean]>([
    ["/m/2021/x.wav", { year: 2021 }, true],
    ["/m/2021 mixes/x.wav", { year: 2021 }, false],
    ["/m/12. Night Drive/x.wav", { catalogNo: "12" }, true],
    ["/m/10-19 Batch/x.wav", { catalogNo: "12" }, true],
    ["/m/x.wav", {}, false],
  ])("pathPointsToTrack(%j, %j) is %s", (path, more, expected) => {
    expect(pathPointsToTrack(path, track("t", "Night Drive", more))).toBe(expected);
  });

  it("lets a track own a shared name only where the path points to it alone", () => {
    const a = track("a", "Night Drive", { year: 2020 });
    const b = track("b", "Night Drive", { year: 2021 });
    expect(ownsNameHere("/m/2021/Night Drive", b, [a, b])).toBe(true);
    expect(ownsNameHere("/m/Misc/Night Drive", b, [a, b])).toBe(false);
    expect(ownsNameHere("/m/Misc/Night Drive", b, [b])).toBe(true);
  });

  it("reads marketplace names by their title", () => {
    const { byTrack } = matchFilesToTracks([entry("/m/author_night-drive_main-01_full.wav")], [nightDrive]);
    expect([...byTrack.keys()]).toEqual(["nd"]);
  });
});

describe("finding each track's files across places", () => {
  it("keeps the folder with fewer segments of two equal places, with a twoPlaces reason", () => {
    const tracks = [track("nd", "Night Drive")];
    const found = findTrackFiles(
      [place("/a/b", ["/a/b/x/Night Drive/Night Drive.wav"]), place("/c", ["/c/Night Drive/Night Drive.wav"])],
      tracks,
    ).get("nd")!;
    expect(found.versionsFolder).toBe("/c/Night Drive");
    expect(found.sure).toBe(false);
    expect(found.why).toEqual([{ kind: "twoPlaces", folder: "/a/b/x/Night Drive" }]);
  });

  it("offers exactly 3 alternatives of 5 other folders, in rank order", () => {
    const tracks = [track("nd", "Night Drive", { names: ["Night Drive"] })];
    const index = place("/m", [
      "/m/Night Drive/Night Drive.wav",
      "/m/Night Drive/Night Drive Loop.wav",
      "/m/Misc 1/Night Drive.wav",
      "/m/Misc 2/Night Drive.wav",
      "/m/Misc 3/Night Drive.wav",
      "/m/Misc 4/Night Drive.wav",
      "/m/Misc 5/Night Drive.wav",
    ]);
    const other = track("o", "Night Drive", { names: ["Night Drive"] });
    const found = findTrackFiles([index], [...tracks, other]).get("nd")!;
    expect(found.sure).toBe(false);
    expect(found.versionsFolder).toBe("/m/Night Drive");
    expect(found.alternatives?.map((a) => a.versionsFolder)).toEqual(["/m/Misc 1", "/m/Misc 2", "/m/Misc 3"]);
    expect(found.alternatives?.every((a) => a.alternatives === undefined)).toBe(true);
  });

  it.each<[string, string[], boolean]>([
    ["every candidate agrees on a folder named for it", ["/m/Rain/Rain.wav", "/m/Rain/Rain Loop.wav"], true],
    ["the folder does not carry the name", ["/m/Misc/Rain.wav"], false],
  ])("a short-named track is made sure only when %s", (_, audio, sure) => {
    const rain = track("r", "Sky", { names: ["Sky", "Rain"] });
    const found = findTrackFiles([place("/m", audio)], [rain]).get("r")!;
    expect(found.sure).toBe(sure);
    expect(found.why).toEqual(sure ? undefined : [{ kind: "short" }]);
  });

  it("fills a missing project by its name, and finds stems in a folder named for the track", () => {
    const tracks = [track("nd", "Night Drive")];
    const index = place(
      "/m",
      ["/m/Bounces/Night Drive.wav", "/m/Stems/Night Drive/Kick.wav", "/m/Stems/Night Drive/Bass.wav"],
      ["/m/Projects/Night Drive.als", "/m/Backup/Night Drive.als"],
    );
    const found = findTrackFiles([index], tracks).get("nd")!;
    expect(found.projectFile).toBe("/m/Projects/Night Drive.als");
    expect(found.stemsFolder).toBe("/m/Stems/Night Drive");
    expect(found.stems.map((s) => s.path).sort()).toEqual(["/m/Stems/Night Drive/Bass.wav", "/m/Stems/Night Drive/Kick.wav"]);
  });

  it("files stems folders under the names they carry", () => {
    const tracks = [track("nd", "Night Drive")];
    const index = { ...place("/m", ["/m/Night Drive Stems/a.wav", "/m/Stems/b.wav", "/m/Stems/Sunrise/c.wav"]), names: allMatchNames(tracks) };
    const map = stemsFoldersByName(index);
    expect(map.get("night drive")).toEqual(["/m/Night Drive Stems"]);
    expect(map.get("sunrise")).toEqual(["/m/Stems/Sunrise"]);
    expect(map.size).toBe(2);
  });

  it("leaves out tracks without a file", () => {
    expect(findTrackFiles([place("/m", ["/m/Other.wav"])], [track("nd", "Night Drive")]).size).toBe(0);
  });
});
