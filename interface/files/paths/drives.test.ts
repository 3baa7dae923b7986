import { describe, expect, it } from "vitest";
import {
  driveLetterMoves,
  isDeepEnough,
  isDriveAbsent,
  isOutsidePlaces,
  movedPrefixes,
  placeOf,
  trackTopFolder,
  volumeRootOf,
  type PlaceRef,
  type VolumeInfo,
} from "./drives";

describe("drive roots", () => {
  it.each<[string, string | null]>([
    ["D:\\Music\\x.wav", "D:\\"],
    ["d:/Music", "d:/"],
    ["D:\\", "D:\\"],
    ["D:", null],
    ["/media/anna/USB/Music", "/media/anna/USB/"],
    ["/media/anna/USB", "/media/anna/USB/"],
    ["/run/media/anna/USB/x", "/run/media/anna/USB/"],
    ["/mnt/usb/x", "/mnt/usb/"],
    ["/home/anna/Music", "/"],
    ["/media/anna", "/"],
    ["/mnt", "/"],
    ["\\\\server\\share\\x", null],
    ["//server/share/x", null],
    ["Music\\x.wav", null],
  ])("volumeRootOf(%j) is %j", (path, root) => {
    expect(volumeRootOf(path)).toBe(root);
  });

  it.each<[string, boolean]>([
    ["C:\\Users", false],
    ["C:\\Users\\anna\\", false],
    ["c:/users/anna", false],
    ["C:\\Users\\anna\\Music", true],
    ["D:\\Music", true],
    ["D:\\", false],
    ["/home", false],
    ["/home/anna/", false],
    ["/home/anna/Music", true],
    ["/Music", true],
    ["/", false],
    ["/media/anna/USB", false],
    ["/media/anna/USB/Music", true],
    ["/run/media/anna/USB", false],
    ["/run/media/anna/USB/Music", true],
    ["/mnt/usb", false],
    ["/mnt/usb/Music", true],
    // Above the mount points: the parent of a drive root, never a track's top folder.
    ["/media/anna", false],
    ["/media", false],
    ["/run/media", false],
    ["/mnt", false],
    ["\\\\server\\share", false],
    ["\\\\server\\share\\Music", true],
  ])("isDeepEnough(%j) is %s", (folder, deep) => {
    expect(isDeepEnough(folder)).toBe(deep);
  });

  it.each<[string, string | null, string | null]>([
    ["D:\\Music\\Night Drive", "D:\\Music\\Night Drive\\Project", "D:\\Music\\Night Drive"],
    ["D:\\Music\\Night Drive", null, "D:\\Music"],
    ["D:\\Night Drive", null, "D:\\Night Drive"],
    ["/home/anna/Night Drive", null, "/home/anna/Night Drive"],
    ["/home/anna/Music/Night Drive", "", "/home/anna/Music"],
    ["/media/anna/USB", null, "/media/anna/USB"],
    ["/media/anna/USB/Night Drive", null, "/media/anna/USB/Night Drive"],
  ])("trackTopFolder of %j (project %j) is %j", (folderPath, projectFolder, top) => {
    expect(trackTopFolder({ folderPath, projectFolder })).toBe(top);
  });

  it("has no top folder without folders", () => {
    expect(trackTopFolder({ folderPath: null, projectFolder: "" })).toBeNull();
  });
});

describe("places", () => {
  const places: PlaceRef[] = [
    { id: "music", path: "D:\\Music" },
    { id: "album", path: "d:/music/Album" },
    { id: "home", path: "/home/anna/Music/" },
  ];

  it("answers the innermost place holding a path", () => {
    expect(placeOf("D:\\Music\\Album\\a.wav", places)?.id).toBe("album");
    expect(placeOf("D:\\Music\\Other\\a.wav", places)?.id).toBe("music");
    expect(placeOf("D:\\Musical\\a.wav", places)).toBeNull();
    expect(placeOf("/home/anna/Music/a.wav", places)?.id).toBe("home");
  });

  it("asks about a folder outside every place once", () => {
    expect(isOutsidePlaces("E:\\Songs", places, new Set())).toBe(true);
    expect(isOutsidePlaces("E:\\Songs", places, new Set(["e:/songs"]))).toBe(false);
    expect(isOutsidePlaces("D:\\Music\\x", places, new Set())).toBe(false);
  });
});

describe("movedPrefixes", () => {
  it.each<[string, string, string, string]>([
    ["D:\\Music\\Album\\Song.wav", "E:\\Backup\\Music\\Album\\Song.wav", "D:", "E:\\Backup"],
    ["D:\\Music\\Album\\Song.wav", "E:\\backup\\music\\ALBUM\\song.wav", "D:", "E:\\backup"],
    ["/media/anna/OLD/Music/a.wav", "/media/anna/NEW/Music/a.wav", "/media/anna/OLD", "/media/anna/NEW"],
    ["Album\\Song.wav", "E:\\Album\\Song.wav", "", "E:"],
    ["/m/x.wav", "/m/x.wav", "", ""],
    ["D:\\a.wav", "E:\\b.wav", "D:\\a.wav", "E:\\b.wav"],
  ])("%j → %j", (oldPath, newPath, from, to) => {
    expect(movedPrefixes(oldPath, newPath)).toEqual({ from, to });
  });
});

describe("absent drives", () => {
  const linux: VolumeInfo[] = [{ uuid: "0A1B2C3D", root: "/" }, { uuid: "11112222", root: "/mnt" }];

  it.each<[string, VolumeInfo[], boolean]>([
    ["D:\\Music", [{ uuid: "1", root: "C:\\" }], true],
    ["D:\\Music", [{ uuid: "1", root: "C:\\" }, { uuid: "2", root: "d:\\" }], false],
    ["/home/anna/Music", linux, false],
    ["/home/anna/Music", [], true],
    // Only "/" holds a path below a removable mount point: the mount is gone.
    ["/media/anna/USB/Music", linux, true],
    ["/media/anna/USB/Music", [...linux, { uuid: "33334444", root: "/media/anna/USB" }], false],
    // A disk mounted at /mnt holds its own folders, whatever their names say.
    ["/mnt/usb/Music", linux, false],
  ])("isDriveAbsent(%j) is %s", (path, volumes, absent) => {
    expect(isDriveAbsent(path, volumes)).toBe(absent);
  });
});

describe("driveLetterMoves", () => {
  const missing = (...paths: string[]) => new Map(paths.map((p) => [p, false]));

  describe("drive letters", () => {
    const volumes: VolumeInfo[] = [
      { uuid: "AAAA0001", root: "C:\\" },
      { uuid: "BBBB0002", root: "E:\\" },
      { uuid: "CCCC0003", root: "F:" },
      { uuid: "DDDD0004", root: "E:\\Mounts\\Sample" },
    ];
    const places: PlaceRef[] = [{ id: "p", path: "D:\\Music\\Placed" }];

    it("proposes every other mounted drive root for a missing folder outside the places", () => {
      const tracks = [{ id: "t1", folderPath: "D:\\Music\\Night Drive" }];
      expect(driveLetterMoves(tracks, places, volumes, missing("D:\\Music\\Night Drive"))).toEqual([
        { trackId: "t1", from: "D:\\", to: "E:\\", folder: "E:\\Music\\Night Drive", sure: false },
        { trackId: "t1", from: "D:\\", to: "F:", folder: "F:\\Music\\Night Drive", sure: false },
      ]);
    });

    it.each<[string, { id: string; folderPath: string | null }, Map<string, boolean>]>([
      ["inside a place", { id: "t", folderPath: "D:\\Music\\Placed\\A" }, missing("D:\\Music\\Placed\\A")],
      ["not looked at", { id: "t", folderPath: "D:\\Music\\A" }, new Map()],
      ["present", { id: "t", folderPath: "D:\\Music\\A" }, new Map([["D:\\Music\\A", true]])],
      ["on a mounted drive", { id: "t", folderPath: "E:\\Music\\A" }, missing("E:\\Music\\A")],
      ["on a share", { id: "t", folderPath: "\\\\srv\\share\\A" }, missing("\\\\srv\\share\\A")],
      ["without a folder", { id: "t", folderPath: null }, new Map()],
    ])("proposes nothing for a folder %s", (_name, track, exists) => {
      expect(driveLetterMoves([track], places, volumes, exists)).toEqual([]);
    });

    it("proposes only where the recorded volume is mounted now, marked sure", () => {
      const known: PlaceRef[] = [...places, { id: "q", path: "D:\\Other", volumeUuid: "CCCC0003", volumeRoot: "d:\\" }];
      const tracks = [{ id: "t1", folderPath: "D:\\Music\\Night Drive" }];
      expect(driveLetterMoves(tracks, known, volumes, missing("D:\\Music\\Night Drive"))).toEqual([
        { trackId: "t1", from: "D:\\", to: "F:", folder: "F:\\Music\\Night Drive", sure: true },
      ]);
      const gone = known.map((p) => (p.id === "q" ? { ...p, volumeUuid: "99999999" } : p));
      expect(driveLetterMoves(tracks, gone, volumes, missing("D:\\Music\\Night Drive"))).toEqual([]);
    });
  });

  describe("mount points", () => {
    const volumes: VolumeInfo[] = [
      { uuid: "AAAA0001", root: "/" },
      { uuid: "BBBB0002", root: "/media/anna/NEW" },
      { uuid: "CCCC0003", root: "/mnt/data" },
      { uuid: "DDDD0004", root: "/boot/efi" },
      { uuid: "EEEE0005", root: "/home" },
      { uuid: "BBBB0002", root: "/media/anna/NEW/" },
    ];
    const folder = "/media/anna/OLD/Music/Night Drive";

    it("proposes the other removable roots, never / or a volume mounted inside it", () => {
      expect(driveLetterMoves([{ id: "t1", folderPath: folder }], [], volumes, missing(folder))).toEqual([
        { trackId: "t1", from: "/media/anna/OLD/", to: "/media/anna/NEW", folder: "/media/anna/NEW/Music/Night Drive", sure: false },
        { trackId: "t1", from: "/media/anna/OLD/", to: "/mnt/data", folder: "/mnt/data/Music/Night Drive", sure: false },
      ]);
    });

    it("proposes the root where the recorded volume is now, marked sure", () => {
      const places: PlaceRef[] = [{ id: "q", path: "/media/anna/OLD/Samples", volumeUuid: "BBBB0002", volumeRoot: "/media/anna/OLD" }];
      expect(driveLetterMoves([{ id: "t1", folderPath: folder }], places, volumes, missing(folder))).toEqual([
        { trackId: "t1", from: "/media/anna/OLD/", to: "/media/anna/NEW", folder: "/media/anna/NEW/Music/Night Drive", sure: true },
      ]);
    });

    it("leaves folders on the system drive alone", () => {
      const home = "/home/anna/Music/Night Drive";
      expect(driveLetterMoves([{ id: "t1", folderPath: home }], [], volumes, missing(home))).toEqual([]);
    });
  });
});
