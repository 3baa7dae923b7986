import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { setTransport, type Transport } from "../../shell/host";
import { addTrack, failingDb, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { addPlace, loadPlaces, removePlace, resetPlaceMovesForTests } from "../storage";
import {
  allowMedia,
  applyPlaceMoves,
  gatherDiskState,
  isReadCut,
  listFolders,
  notifyDisksChanged,
  onDisksChanged,
  PLACE_MOVES_KEY,
  placeIndexCache,
  ReadCut,
  readCutMessage,
  readAudioFacts,
  readPlaceIndex,
  replayPlaceMoveJournal,
  resetDiskCacheForTests,
} from ".";

const cat = useTestCatalog();
let dir = "";
let restore: Transport | null = null;
const sent: string[] = [];
// Roots whose index the transport answers as cut short.
const cutRoots = new Set<string>();

beforeEach(() => {
  dir = mkdtempSync(path.join(tmpdir(), "tunewell-disk-"));
  sent.length = 0;
  cutRoots.clear();
  let inner: Transport | null = null;
  inner = setTransport({
    async request(cmd, args) {
      sent.push(cmd);
      const answer = await inner!.request(cmd, args);
      if (cmd === "index_place" && cutRoots.has(String(args.path))) {
        return JSON.stringify({ ...JSON.parse(answer), incomplete: args.path });
      }
      return answer;
    },
  });
  restore = inner;
});

afterEach(() => {
  if (restore) setTransport(restore);
  restore = null;
  rmSync(dir, { recursive: true, force: true });
  resetDiskCacheForTests();
  resetPlaceMovesForTests();
  localStorage.clear();
});

function folder(...parts: string[]): string {
  const p = path.join(dir, ...parts);
  mkdirSync(p, { recursive: true });
  return p;
}

function file(p: string): string {
  writeFileSync(p, "RIFF");
  return p;
}

const place = (p: string) => ({ path: p, volumeUuid: null, volumeName: null, volumeRoot: null });

describe("the command wrappers", () => {
  it("empty lists make no call", async () => {
    expect(await allowMedia([])).toBe(0);
    expect(await listFolders([])).toEqual(new Map());
    expect(sent).toEqual([]);
  });

  it("an incomplete index raises a ReadCut naming the last part of the root", async () => {
    const music = folder("Music");
    file(path.join(music, "a.wav"));
    expect((await readPlaceIndex(music)).audio.map((e) => path.basename(e.path))).toEqual(["a.wav"]);
    cutRoots.add(music);
    const error = await readPlaceIndex(music).catch((e: unknown) => e);
    expect(isReadCut(error)).toBe(true);
    expect(readCutMessage(error)).toBe("Couldn’t finish reading “Music”. Connect the drive and try again.");
    expect((error as ReadCut).partial.incomplete).toBe(music);
    const names: [string, string][] = [
      ["D:\\", "D:"],
      ["/", "/"],
      ["/media/u/Studio/", "Studio"],
    ];
    for (const [root, name] of names) expect(new ReadCut(root, { root, audio: [], projects: [], archives: [] }).message).toContain(`“${name}”`);
    expect(readCutMessage(new Error("other"))).toBeUndefined();
  });

  it("reads audio facts in one call", async () => {
    const a = file(path.join(folder("F"), "a.wav"));
    const facts = await readAudioFacts([a, path.join(dir, "F", "missing.wav")]);
    expect(facts.map((f) => [f.path, f.size, f.cloud])).toEqual([[a, 4, false]]);
    expect(sent).toEqual(["read_audio"]);
  });

  it("the index cache tells its subscribers what changed; forgetting always tells", () => {
    let told = 0;
    const stop = placeIndexCache.subscribe(() => told++);
    const index = (root: string) => ({ root, audio: [], projects: [], archives: [] });
    placeIndexCache.update([]);
    placeIndexCache.update([], ["/a"]);
    expect(told).toBe(0);
    placeIndexCache.update([index("/a"), index("/b")]);
    placeIndexCache.update([], ["/b", "/c"]);
    expect([told, [...placeIndexCache.entries().keys()]]).toEqual([2, ["/b"]]);
    placeIndexCache.forget("/nothing");
    expect(told).toBe(3);
    stop();
    placeIndexCache.forget("/b");
    expect([told, placeIndexCache.entries().size]).toEqual([3, 0]);
  });

  it("listeners of the disks-changed notice all run when one throws", () => {
    const heard: string[] = [];
    onDisksChanged(() => heard.push("a"));
    const stop = onDisksChanged(() => {
      throw new Error("boom");
    });
    onDisksChanged(() => heard.push("c"));
    notifyDisksChanged();
    stop();
    notifyDisksChanged();
    expect(heard).toEqual(["a", "c", "a", "c"]);
  });
});

describe("gatherDiskState", () => {
  it("tests each path once, lists the existing track folders and caches the indexes of present places", async () => {
    const db = cat.db;
    const music = folder("Music");
    const night = folder("Music", "Night");
    file(path.join(night, "Night.wav"));
    await addPlace(db, place(music));
    const absent = path.join(dir, "Gone");
    const absentId = await addPlace(db, place(absent));
    await addTrack(db, { folder_path: night, stems_folder: night, project_file: path.join(dir, "missing.als") });
    await addTrack(db, { folder_path: path.join(dir, "Lost") });
    // An index of the absent place from an earlier read stays; one of a removed place goes.
    placeIndexCache.update([
      { root: absent, audio: [], projects: [], archives: [] },
      { root: "/removed", audio: [], projects: [], archives: [] },
    ]);

    const { disk, tracks, places } = await gatherDiskState(db, true);
    expect(places.map((p) => p.path)).toEqual([music, absent]);
    expect(tracks).toHaveLength(2);
    expect([...disk.exists]).toEqual([
      [music, true],
      [absent, false],
      [night, true],
      [path.join(dir, "Lost"), false],
      [path.join(dir, "missing.als"), false],
    ]);
    expect([...disk.listings.keys()]).toEqual([night]);
    expect(disk.listings.get(night)?.map((e) => path.basename(e.path))).toContain("Night.wav");
    expect(disk.remaps).toEqual(new Map());
    expect(disk.indexes?.map((i) => i.root)).toEqual([music]);
    expect([...placeIndexCache.entries().keys()].sort()).toEqual([absent, music].sort());
    expect(sent.filter((c) => c === "paths_exist")).toHaveLength(1);

    // Without indexes the cache stays; a full gather drops the index of a removed place.
    await removePlace(db, absentId);
    expect((await gatherDiskState(db, false)).disk.indexes).toBeNull();
    expect(placeIndexCache.entries().has(absent)).toBe(true);
    await gatherDiskState(db, true);
    expect([...placeIndexCache.entries().keys()]).toEqual([music]);
  });

  it("rejects with the ReadCut of a place cut short and leaves the cache as it was", async () => {
    const db = cat.db;
    const a = folder("A");
    const b = folder("B");
    await addPlace(db, place(a));
    await addPlace(db, place(b));
    const before = { root: a, audio: [], projects: ["/earlier.als"], archives: [] };
    placeIndexCache.update([before]);
    let told = 0;
    placeIndexCache.subscribe(() => told++);
    cutRoots.add(b);
    const error = await gatherDiskState(db, true).catch((e: unknown) => e);
    expect(isReadCut(error) && error.root).toBe(b);
    expect([...placeIndexCache.entries()]).toEqual([[a, before]]);
    expect(told).toBe(0);
  });
});

describe("applyPlaceMoves", () => {
  async function furnish() {
    const db = cat.db;
    const p1 = await addPlace(db, place("/media/u/One/Music"));
    const p2 = await addPlace(db, place("/media/u/Two/Music"));
    const t1 = await addTrack(db, { folder_path: "/media/u/One/Music/Night", project_file: "/media/u/One/Music/Night/n.als" });
    const t2 = await addTrack(db, { folder_path: "/media/u/Two/Music/Day" });
    const t3 = await addTrack(db, { folder_path: "/elsewhere/Dusk" });
    await insertRow(db, "track_versions", { id: "v1", track_id: t1, label: "Main", path: "/media/u/One/Music/Night/Night.wav" });
    await insertRow(db, "track_versions", { id: "v2", track_id: t2, label: "Main", path: "/media/u/Two/Music/Day/Day.wav" });
    // The two drives came back with their mount points exchanged.
    const moves = [
      { placeId: p1, fromRoot: "/media/u/One", toRoot: "/media/u/Two", fromPath: "/media/u/One/Music", toPath: "/media/u/Two/Music" },
      { placeId: p2, fromRoot: "/media/u/Two", toRoot: "/media/u/One", fromPath: "/media/u/Two/Music", toPath: "/media/u/One/Music" },
    ];
    return { p1, p2, t1, t2, t3, moves };
  }

  async function expectMoved(ids: Awaited<ReturnType<typeof furnish>>) {
    const db = cat.db;
    expect((await loadPlaces(db)).map((p) => [p.id, p.path, p.volumeRoot])).toEqual([
      [ids.p1, "/media/u/Two/Music", "/media/u/Two"],
      [ids.p2, "/media/u/One/Music", "/media/u/One"],
    ]);
    const tracks = await db.select("SELECT id, folder_path, project_file FROM tracks ORDER BY folder_path");
    expect(tracks).toEqual([
      { id: ids.t3, folder_path: "/elsewhere/Dusk", project_file: null },
      { id: ids.t2, folder_path: "/media/u/One/Music/Day", project_file: null },
      { id: ids.t1, folder_path: "/media/u/Two/Music/Night", project_file: "/media/u/Two/Music/Night/n.als" },
    ]);
    expect(await db.select("SELECT id, path FROM track_versions ORDER BY id")).toEqual([
      { id: "v1", path: "/media/u/Two/Music/Night/Night.wav" },
      { id: "v2", path: "/media/u/One/Music/Day/Day.wav" },
    ]);
  }

  it("two places exchange paths without a uniqueness failure, and the journal goes", async () => {
    const ids = await furnish();
    await applyPlaceMoves(cat.db, ids.moves);
    await expectMoved(ids);
    expect(localStorage.getItem(PLACE_MOVES_KEY)).toBeNull();
  });

  it("a journal left between writing and removal is replayed to the same rows, then removed", async () => {
    const ids = await furnish();
    const cut = failingDb(cat.db, (q) => q.startsWith("UPDATE places"));
    await expect(applyPlaceMoves(cut, ids.moves)).rejects.toThrow();
    expect(localStorage.getItem(PLACE_MOVES_KEY)).not.toBeNull();
    await replayPlaceMoveJournal(cat.db);
    await expectMoved(ids);
    expect(localStorage.getItem(PLACE_MOVES_KEY)).toBeNull();
    // Nothing is left to replay, and text that does not parse is no journal.
    localStorage.setItem(PLACE_MOVES_KEY, "{not json");
    await replayPlaceMoveJournal(cat.db);
    await expectMoved(ids);
  });
});
