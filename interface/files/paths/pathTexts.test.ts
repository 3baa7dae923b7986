import { describe, expect, it } from "vitest";
import {
  ancestorPath,
  baseName,
  foldersBelowRoot,
  foldersBetween,
  isStrictlyUnder,
  isUnder,
  joinPath,
  joinSegments,
  parentPath,
  pathKey,
  relativeRest,
  samePath,
  segmentCount,
  stemName,
} from "./pathTexts";

const nfd = "Cafe\u0301";
const nfc = "Café";

describe("comparisons", () => {
  it.each<[string, string, boolean]>([
    ["D:\\Music\\A", "d:/music", true],
    ["D:\\Music2", "D:\\Music", false],
    ["D:\\Music", "D:\\Music", true],
    ["D:\\Music", "D:\\Music\\", false],
    ["D:\\Music\\", "D:\\Music", true],
    ["D:\\Music\\a.wav", "D:\\", true],
    [`/media/anna/${nfd}/a.wav`, `/media/anna/${nfc}`, true],
    // The composed text is the shorter one, yet it lies in the decomposed folder.
    [`/media/anna/${nfc}/a`, `/media/anna/${nfd}/a`, true],
    [`/media/anna/${nfc}`, `/media/anna/${nfd}/a`, false],
    ["/home/anna/Music/a.wav", "/", true],
    ["/home/anna/Music/a.wav", "/HOME/Anna", true],
    ["/home/anna/Musical", "/home/anna/Music", false],
    ["/home/anna", "", false],
    ["", "", true],
  ])("isUnder(%j, %j) is %s", (path, folder, under) => {
    expect(isUnder(path, folder)).toBe(under);
  });

  it.each<[string, string, boolean, boolean]>([
    // path, folder, same path, strictly under
    ["D:\\Music\\A", "d:/music/a", true, false],
    ["D:\\Music\\A", "D:\\Music\\AB", false, false],
    ["D:\\Music\\", "D:\\Music", false, true],
    ["/home/anna/Music/a.wav", "/home/anna/Music", false, true],
    ["/home/anna/music/A.WAV", "/home/anna/Music", false, true],
    [`/media/${nfc}`, `/media/${nfd}`, true, false],
    [`/media/${nfc}/x`, `/media/${nfd}`, false, true],
    [`/media/${nfd}`, `/media/${nfc}x`, false, false],
  ])("samePath(%j, %j) is %s and isStrictlyUnder %s", (path, folder, same, under) => {
    expect(samePath(path, folder)).toBe(same);
    expect(samePath(folder, path)).toBe(same);
    expect(isStrictlyUnder(path, folder)).toBe(under);
  });

  it("tells the same path apart from one inside it", () => {
    expect(samePath("D:\\Music\\Café", `d:/music/${nfd.toLowerCase()}`)).toBe(true);
    expect(pathKey("D:\\Música\\B")).toBe("d:/música/b");
    expect(isStrictlyUnder("D:\\Music\\A", "d:/music")).toBe(true);
    expect(isStrictlyUnder("d:/music", "D:\\Music")).toBe(false);
  });
});

describe("names of a path", () => {
  it.each<[string, string]>([
    ["D:\\Song.wav", "D:\\"],
    ["D:\\", "D:"],
    ["song.wav", ""],
    ["D:\\Music\\Album", "D:\\Music"],
    ["/home", "/"],
    ["/", "/"],
    ["/media/anna/USB/a.wav", "/media/anna/USB"],
    ["\\\\server\\share\\x", "\\\\server\\share"],
  ])("parentPath(%j) is %j", (path, parent) => {
    expect(parentPath(path)).toBe(parent);
  });

  it("reads base names, stems, ancestors and segments", () => {
    expect(baseName("D:\\Music/Album\\Night Drive.final.wav")).toBe("Night Drive.final.wav");
    expect(stemName("D:\\Music/Album\\Night Drive.final.wav")).toBe("Night Drive.final");
    expect(stemName("/m/Stems")).toBe("Stems");
    expect(baseName("/m/album/")).toBe("");
    expect(ancestorPath("/m/a/b/c.wav", 2)).toBe("/m/a");
    expect(ancestorPath("a/b", 5)).toBe("");
    expect(ancestorPath("a/b", 0)).toBe("a/b");
    expect(segmentCount("D:\\\\Music//A\\")).toBe(3);
    expect(segmentCount("/")).toBe(0);
  });

  it("walks upward to a stop from any path", () => {
    for (const start of ["D:\\a\\b\\c", "/a/b/c", "a\\b", "\\\\srv\\share\\x", "/"]) {
      let p = start;
      let steps = 0;
      for (;;) {
        const up = parentPath(p);
        if (up === p || up === "") break;
        p = up;
        expect(++steps).toBeLessThan(10);
      }
    }
  });
});

describe("relativeRest and joinPath", () => {
  it.each<[string, string, string]>([
    ["D:\\Music\\A\\b.wav", "d:\\music", "\\A\\b.wav"],
    ["D:\\Music\\A\\b.wav", "D:\\Music", "\\A\\b.wav"],
    ["D:\\Music\\A\\b.wav", "d:\\music\\", "A\\b.wav"],
    ["D:\\Music\\A\\b.wav", "D:\\", "Music\\A\\b.wav"],
    [`/media/anna/${nfd}/A/b.wav`, `/media/anna/${nfc}/`, "A/b.wav"],
    ["/media/anna/USB", "/media/anna/USB/", ""],
    ["/media/anna/USB//x", "/MEDIA/anna/usb", "//x"],
    // No cut matches: the prefix's length is cut off as it is.
    ["/media/anna/USB/x", "/mnt/y", "/anna/USB/x"],
  ])("relativeRest(%j, %j) is %j", (path, prefix, rest) => {
    expect(relativeRest(path, prefix)).toBe(rest);
  });

  it.each<[string, string, string]>([
    ["E:\\", "\\A\\b.wav", "E:\\A\\b.wav"],
    ["E:\\Backup\\\\", "A\\b.wav", "E:\\Backup\\A\\b.wav"],
    ["E:/Backup", "\\A", "E:/Backup/A"],
    ["E:/Mixed\\Folder", "A", "E:/Mixed\\Folder\\A"],
    ["/media/anna/NEW", "/Music/x", "/media/anna/NEW/Music/x"],
    ["/media/anna/back\\slash", "x", "/media/anna/back\\slash/x"],
    ["/", "x", "/x"],
    ["D:\\Music", "", "D:\\Music"],
  ])("joinPath(%j, %j) is %j", (base, rest, joined) => {
    expect(joinPath(base, rest)).toBe(joined);
  });

  it("puts a rest found under one root under another", () => {
    expect(joinPath("E:\\", relativeRest("D:\\Music\\A\\b.wav", "d:\\music"))).toBe("E:\\A\\b.wav");
    expect(joinPath("/mnt/new", relativeRest("/mnt/old/Music/a.wav", "/mnt/old"))).toBe("/mnt/new/Music/a.wav");
  });

  it("joins segments with the base's own separator", () => {
    expect(joinSegments("D:\\Music", ["Album", "Song.wav"])).toBe("D:\\Music\\Album\\Song.wav");
    expect(joinSegments("/home/anna/Music", ["Album", "Song.wav"])).toBe("/home/anna/Music/Album/Song.wav");
    expect(joinSegments("/home/anna", [])).toBe("/home/anna");
  });

  it("walks a long path with many separators once", () => {
    const deep = "/a" + "/".repeat(200_000) + "b".repeat(100_000);
    const rest = relativeRest(deep, "/A\\");
    expect([rest.length, rest.endsWith("b")]).toEqual([deep.length - 3, true]);
    expect(relativeRest(deep, "/A/c").length).toBe(deep.length - 4);
  });
});

describe("folders between a root and a file", () => {
  it.each<[string, string, string[]]>([
    ["D:\\Music\\Album\\Stems\\kick.wav", "d:/music", ["Album", "Stems"]],
    [`/m/${nfd}/Album/a.wav`, `/m/${nfc}`, ["Album"]],
    ["/m/Album/a.wav", "/other", ["m", "Album"]],
    ["/m/Album/Stems/_", "/m/", ["Album", "Stems"]],
    ["/m/a.wav", "/m", []],
  ])("foldersBetween(%j, %j)", (path, root, folders) => {
    expect(foldersBetween(path, root)).toEqual(folders);
  });

  it("cuts the root's length for the scan's own paths", () => {
    expect(foldersBelowRoot("D:\\Music\\Samples\\Kits\\kick.wav", "D:\\Music")).toEqual(["Samples", "Kits"]);
    expect(foldersBelowRoot(`/m/${nfd}/x/a.wav`, `/m/${nfc}`)).toEqual(["x"]);
    expect(foldersBelowRoot("/m//a//b/c.wav", "/m")).toEqual(["a", "b"]);
  });
});
