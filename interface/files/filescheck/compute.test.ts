import type { DiskState, FileEntry } from "../disk";
import type { LinkedFile, LinkedTrack, Place } from "../storage";
import { computeFileChanges } from ".";

const volume = (uuid: string | null, root: string) => ({ uuid, root });

function place(id: string, path: string, uuid: string | null, root: string | null): Place {
  return { id, path, volumeUuid: uuid, volumeName: null, volumeRoot: root, addedAt: "", backupOf: null };
}

let rowSerial = 0;
function row(path: string | null, size: number | null, kind = "version", file: string | null = null): LinkedFile {
  return { id: `r${++rowSerial}`, path, size, file, kind, kindManual: false };
}

function track(id: string, title: string, folderPath: string | null, files: LinkedFile[], extra: Partial<LinkedTrack> = {}): LinkedTrack {
  return {
    id,
    title,
    names: [title],
    catalogNo: null,
    year: null,
    folderPath,
    projectFolder: null,
    projectFile: null,
    projectFileManual: false,
    stemsFolder: null,
    filesState: "ok",
    files,
    ...extra,
  };
}

const entry = (path: string, size = 100, cloud = false): FileEntry => ({ path, size, mtime: 0, cloud });

function disk(partial: Partial<DiskState>): DiskState {
  return { volumes: [volume("sys", "/")], exists: new Map(), listings: new Map(), indexes: null, remaps: new Map(), ...partial };
}

describe("the places", () => {
  const E = "/media/u/E";
  const F = "/media/u/F";

  it("a volume mounted at another root moves its place; its tracks wait for the next pass", () => {
    const p = place("p1", `${E}/Music`, "uuid-1", `${E}/`);
    const t = track("t1", "Rain", `${E}/Music/Rain`, [row(`${E}/Music/Rain/Rain.wav`, 100)]);
    const changes = computeFileChanges([t], [p], disk({ volumes: [volume("sys", "/"), volume("uuid-1", `${F}/`)] }));
    expect(changes).toEqual([
      { kind: "placeMoved", placeId: "p1", fromRoot: `${E}/`, toRoot: `${F}/`, fromPath: `${E}/Music`, toPath: `${F}/Music` },
    ]);
  });

  it("two drives whose roots were swapped give two moves", () => {
    const places = [place("a", `${E}/Music`, "ua", `${E}/`), place("b", `${F}/Music`, "ub", `${F}/`)];
    const changes = computeFileChanges([], places, disk({ volumes: [volume("ua", `${F}/`), volume("ub", `${E}/`)] }));
    expect(changes.map((c) => c.kind === "placeMoved" && [c.placeId, c.toPath])).toEqual([
      ["a", `${F}/Music`],
      ["b", `${E}/Music`],
    ]);
  });

  // [case, the other place, its drive connected]
  const blocking: [string, Place, boolean][] = [
    ["an absent place still owns its path", place("b", `${F}/Music`, "ub", `${F}/`), false],
    ["a connected place at exactly that path", place("b", `${F}/Music`, null, null), true],
  ];
  it.each(blocking)("no move onto another place's path: %s", (_name, other, connected) => {
    const moving = place("a", `${E}/Music`, "ua", `${E}/`);
    const t = track("t1", "Rain", `${E}/Music/Rain`, [row(`${E}/Music/Rain/Rain.wav`, 100)], { filesState: "ok" });
    const exists = new Map([[other.path, connected]]);
    const changes = computeFileChanges([t], [moving, other], disk({ volumes: [volume("sys", "/"), volume("ua", `${F}/`)], exists }));
    expect(changes.some((c) => c.kind === "placeMoved")).toBe(false);
    expect(changes).toContainEqual({ kind: "state", trackIds: ["t1"], state: "offline" });
  });

  it("a withdrawn move makes its place offline, which withdraws a move onto it in turn", () => {
    const places = [
      place("a", `${E}/Music`, "ua", `${E}/`),
      place("b", "/media/u/G/Music", "ub", "/media/u/G/"),
      place("c", `${F}/Music`, "uc", `${F}/`),
    ];
    // a → F (held by the absent c); b → E, held by a once a stays put.
    const volumes = [volume("ua", `${F}/`), volume("ub", `${E}/`)];
    const changes = computeFileChanges([], places, disk({ volumes }));
    expect(changes.filter((c) => c.kind === "placeMoved")).toEqual([]);
  });
});

describe("the files of a track", () => {
  const dir = "/home/u/Music/Rain";
  const base = (files: LinkedFile[], extra: Partial<LinkedTrack> = {}) => track("t1", "Rain", dir, files, extra);
  const seen = (listing: FileEntry[], more: Partial<DiskState> = {}) =>
    disk({ exists: new Map([[dir, true]]), listings: new Map([[dir, listing]]), ...more });

  it("a new render in the folder is added", () => {
    const changes = computeFileChanges([base([row(`${dir}/Rain.wav`, 100)])], [], seen([entry(`${dir}/Rain.wav`), entry(`${dir}/Rain (Instrumental).wav`, 7)]));
    expect(changes).toEqual([{ kind: "files", trackId: "t1", add: [entry(`${dir}/Rain (Instrumental).wav`, 7)], remove: [] }]);
  });

  it("a new file named for two tracks is added to neither", () => {
    const a = track("a", "Rain", dir, [row(`${dir}/Rain.wav`, 100)]);
    const b = track("b", "Rain", "/home/u/Music/Other", []);
    const changes = computeFileChanges([a, b], [], seen([entry(`${dir}/Rain.wav`), entry(`${dir}/Rain (Instrumental).wav`, 7)]));
    expect(changes.filter((c) => c.kind === "files")).toEqual([]);
  });

  it("a missing master never moves the track; a missing copy is removed", () => {
    const t = base([row(`${dir}/Rain.wav`, 100), row(`${dir}/Rain master.wav`, 5, "master"), row(`${dir}/Rain copy.wav`, 5, "duplicate")]);
    const changes = computeFileChanges([t], [], seen([entry(`${dir}/Rain.wav`)]));
    expect(changes).toEqual([{ kind: "files", trackId: "t1", add: [], remove: [`${dir}/Rain copy.wav`] }]);
  });

  it("a missing version moves the track; a changed size is a change", () => {
    const t = base([row(`${dir}/Rain.wav`, 100), row(`${dir}/Rain (Edit).wav`, 5)]);
    const changes = computeFileChanges([t], [], seen([entry(`${dir}/Rain.wav`, 120)]));
    expect(changes).toEqual([
      { kind: "files", trackId: "t1", add: [], remove: [], changed: [`${dir}/Rain.wav`] },
      { kind: "state", trackIds: ["t1"], state: "moved" },
    ]);
  });

  it("rows known by name only take the file of that name, and nothing else happens", () => {
    const t = base([row(null, null, "version", "Rain.wav")], { filesState: null });
    const changes = computeFileChanges([t], [], seen([entry(`${dir}/Rain.wav`, 42), entry(`${dir}/Rain (Edit).wav`)]));
    expect(changes).toEqual([
      { kind: "backfill", trackId: "t1", rows: [{ id: t.files[0].id, path: `${dir}/Rain.wav`, size: 42 }] },
      { kind: "state", trackIds: ["t1"], state: "ok" },
    ]);
  });

  it("a folder gone inside a connected place is moved; outside places on a present drive too", () => {
    const p = place("p", "/home/u/Music", null, null);
    const inside = base([row(`${dir}/Rain.wav`, 100)]);
    const outside = track("t2", "Snow", "/home/u/Other/Snow", [row("/home/u/Other/Snow/Snow.wav", 1)]);
    const exists = new Map([
      [dir, false],
      ["/home/u/Music", true],
      ["/home/u/Other/Snow", false],
    ]);
    const changes = computeFileChanges([inside, outside], [p], disk({ exists }));
    expect(changes).toEqual([{ kind: "state", trackIds: ["t1", "t2"], state: "moved" }]);
  });
});

describe("drive letters that changed", () => {
  const old = "/media/u/OLD/Songs/Rain";
  const t = () => track("t1", "Rain", old, [row(`${old}/Rain.wav`, 100)]);

  it("files all found, same sizes, under one sure candidate: one relink", () => {
    // A music folder recorded that the old root was the volume now mounted at NEW.
    const p = place("p", "/media/u/OLD/Music", "known", "/media/u/OLD/");
    const volumes = [volume("sys", "/"), volume("known", "/media/u/NEW/"), volume("other", "/media/u/B/")];
    const remaps = new Map([["/media/u/NEW/Songs/Rain", [entry("/media/u/NEW/Songs/Rain/Rain.wav", 100)]]]);
    const changes = computeFileChanges([t()], [p], disk({ volumes, remaps, exists: new Map([[old, false]]) }));
    expect(changes.filter((c) => c.kind === "relink")).toEqual([{ kind: "relink", trackIds: ["t1"], from: "/media/u/OLD/", to: "/media/u/NEW/" }]);
  });

  it("a size that differs is no match", () => {
    const p = place("p", "/media/u/OLD/Music", "known", "/media/u/OLD/");
    const volumes = [volume("sys", "/"), volume("known", "/media/u/NEW/")];
    const remaps = new Map([["/media/u/NEW/Songs/Rain", [entry("/media/u/NEW/Songs/Rain/Rain.wav", 99)]]]);
    const changes = computeFileChanges([t()], [p], disk({ volumes, remaps, exists: new Map([[old, false]]) }));
    expect(changes.filter((c) => c.kind !== "placeMoved")).toEqual([{ kind: "state", trackIds: ["t1"], state: "offline" }]);
  });

  it("found under two candidates that are not sure: moved", () => {
    const volumes = [volume("sys", "/"), volume("v1", "/media/u/A/"), volume("v2", "/media/u/B/")];
    const remaps = new Map([
      ["/media/u/A/Songs/Rain", [entry("/media/u/A/Songs/Rain/Rain.wav", 100)]],
      ["/media/u/B/Songs/Rain", [entry("/media/u/B/Songs/Rain/Rain.wav", 100)]],
    ]);
    const changes = computeFileChanges([t()], [], disk({ volumes, remaps, exists: new Map([[old, false]]) }));
    expect(changes).toEqual([{ kind: "state", trackIds: ["t1"], state: "moved" }]);
  });

  it("found nowhere: offline", () => {
    const changes = computeFileChanges([t()], [], disk({ volumes: [volume("sys", "/"), volume("v1", "/media/u/A/")], exists: new Map([[old, false]]) }));
    expect(changes).toEqual([{ kind: "state", trackIds: ["t1"], state: "offline" }]);
  });
});
