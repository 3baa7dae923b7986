import { mkdirSync, mkdtempSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import type { UndoAction, UndoOptions } from "../../catalogue/changes";
import { setTransport, type Database, type Transport } from "../../shell/host";
import { addTrack, failingDb, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { readPlaceIndex, resetDiskCacheForTests, type VolumeInfo } from "../disk";
import { buildMovedIndex, findMovedTracks, type MoveOption } from "../finder";
import { addPlace, loadLinkedTracks, loadPlaces, resetPlaceMovesForTests } from "../storage";
import { relinkMovedTracks } from "./relink";

const cat = useTestCatalog();
let dir = "";
let restore: Transport | null = null;
// The one fake: the mount table, and the volume each path lies on.
let volumes: VolumeInfo[] = [];

beforeEach(() => {
  dir = mkdtempSync(path.join(tmpdir(), "tunewell-relink-"));
  volumes = [{ uuid: "system", root: "/" }];
  let inner: Transport | null = null;
  inner = setTransport({
    async request(cmd, args) {
      if (cmd === "mounted_volumes") return JSON.stringify(volumes);
      if (cmd === "volume_of") {
        const p = String((args as { path: string }).path);
        const v = [...volumes].sort((a, b) => b.root.length - a.root.length).find((x) => p === x.root || p.startsWith(`${x.root.replace(/\/$/, "")}/`));
        return JSON.stringify(v ?? null);
      }
      return inner!.request(cmd, args);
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
});

const at = (...parts: string[]) => path.join(dir, ...parts);

let rows = 0;
// A moved track whose one render lies in `folder` (written there, to be moved by the test).
async function movedTrack(title: string, folder: string, bytes = 5): Promise<string> {
  mkdirSync(folder, { recursive: true });
  const file = path.join(folder, `${title}.wav`);
  writeFileSync(file, "x".repeat(bytes));
  const id = await addTrack(cat.db, { title, folder_path: folder, files_state: "moved" });
  await insertRow(cat.db, "track_versions", { id: `row-${++rows}`, track_id: id, path: file, size: bytes, kind: "version", sort_order: 0 });
  return id;
}

async function optionsIn(root: string): Promise<MoveOption[]> {
  const matches = findMovedTracks(await loadLinkedTracks(cat.db), buildMovedIndex([await readPlaceIndex(root)]));
  return matches.filter((m) => m.status === "found").map((m) => m.options[0]);
}

interface Pushed {
  msg: string;
  undo: UndoAction;
  options?: UndoOptions;
}
function deps(db: Database = cat.db) {
  const pushed: Pushed[] = [];
  const flashes: string[] = [];
  let changed = 0;
  return {
    pushed,
    flashes,
    changed: () => changed,
    deps: {
      db,
      onScheduleUndo: (msg: string, undo: UndoAction, _kind?: string, options?: UndoOptions) => pushed.push({ msg, undo, options }),
      onChanged: () => void changed++,
      onFlash: (t: string) => void flashes.push(t),
    },
  };
}

const folderOf = async (id: string) =>
  (await cat.db.select<{ f: string; s: string | null }>("SELECT folder_path AS f, files_state AS s FROM tracks WHERE id = ?", [id]))[0];
const placeRow = async (id: string) =>
  (await cat.db.select<{ path: string; volume_uuid: string | null; volume_name: string | null; volume_root: string | null }>(
    "SELECT path, volume_uuid, volume_name, volume_root FROM places WHERE id = ?",
    [id],
  ))[0];

describe("relinking moved tracks", () => {
  it("relinks the tracks, moves their music folder when most of them moved alike, and undo and redo both", async () => {
    const place = await addPlace(cat.db, { path: at("Old"), volumeUuid: null, volumeName: null, volumeRoot: "/" });
    const ids = [await movedTrack("Rain", at("Old", "Album", "Rain")), await movedTrack("Snow", at("Old", "Album", "Snow")), await movedTrack("Hail", at("Old", "Hail"))];
    renameSync(at("Old"), at("New"));
    // Two of three kept their place below "New"; the third went elsewhere (2 × 2 > 3).
    mkdirSync(at("Loose"));
    renameSync(at("New", "Hail"), at("Loose", "Hail"));
    const options = [...(await optionsIn(at("New"))), ...(await optionsIn(at("Loose")))];
    expect(options).toHaveLength(3);

    const d = deps();
    await relinkMovedTracks(d.deps, options);

    expect(await folderOf(ids[0])).toEqual({ f: at("New", "Album", "Rain"), s: "ok" });
    expect(await folderOf(ids[2])).toEqual({ f: at("Loose", "Hail"), s: "ok" });
    expect((await placeRow(place)).path).toBe(at("New"));
    expect(d.pushed.map((p) => p.msg)).toEqual(["Relinked 3 tracks"]);
    expect(d.flashes).toEqual([]);
    expect(d.changed()).toBe(1);

    await d.pushed[0].undo();
    expect(await folderOf(ids[0])).toEqual({ f: at("Old", "Album", "Rain"), s: "moved" });
    expect((await placeRow(place)).path).toBe(at("Old"));
    await d.pushed[0].options!.redo!();
    expect(await folderOf(ids[0])).toEqual({ f: at("New", "Album", "Rain"), s: "ok" });
    expect(await folderOf(ids[2])).toEqual({ f: at("Loose", "Hail"), s: "ok" });
    expect((await placeRow(place)).path).toBe(at("New"));
  });

  it("never moves a music folder onto another music folder's path, and still relinks with one undo entry", async () => {
    const gone = await addPlace(cat.db, { path: at("Old"), volumeUuid: null, volumeName: null, volumeRoot: "/" });
    const ids = [await movedTrack("Rain", at("Old", "Rain")), await movedTrack("Snow", at("Old", "Snow"))];
    renameSync(at("Old"), at("New"));
    const there = await addPlace(cat.db, { path: at("New"), volumeUuid: null, volumeName: null, volumeRoot: "/" });
    const options = await optionsIn(at("New"));

    const d = deps();
    await relinkMovedTracks(d.deps, options);

    expect(d.flashes).toEqual([]);
    expect(d.pushed.map((p) => p.msg)).toEqual(["Relinked 2 tracks"]);
    expect((await loadPlaces(cat.db)).map((p) => [p.id, p.path])).toEqual([
      [gone, at("Old")],
      [there, at("New")],
    ]);
    expect(await folderOf(ids[1])).toEqual({ f: at("New", "Snow"), s: "ok" });
    await d.pushed[0].undo();
    expect(await folderOf(ids[1])).toEqual({ f: at("Old", "Snow"), s: "moved" });
  });

  it("a music folder moved onto another drive takes that drive's serial and name; undo gives the old ones back", async () => {
    const place = await addPlace(cat.db, { path: at("Stick", "Music"), volumeUuid: "old-disk", volumeName: "OLD", volumeRoot: at("Stick") });
    const id = await movedTrack("Rain", at("Stick", "Music", "Rain"));
    await movedTrack("Snow", at("Stick", "Music", "Snow"));
    mkdirSync(at("Disk"));
    renameSync(at("Stick", "Music"), at("Disk", "Music"));
    volumes.push({ uuid: "old-disk", name: "OLD", root: at("Stick") }, { uuid: "new-disk", name: "NEW", root: at("Disk") });

    const d = deps();
    await relinkMovedTracks(d.deps, await optionsIn(at("Disk")));

    expect(await placeRow(place)).toEqual({ path: at("Disk", "Music"), volume_uuid: "new-disk", volume_name: "NEW", volume_root: at("Disk") });
    await d.pushed[0].undo();
    expect(await placeRow(place)).toEqual({ path: at("Stick", "Music"), volume_uuid: "old-disk", volume_name: "OLD", volume_root: at("Stick") });
    expect(await folderOf(id)).toEqual({ f: at("Stick", "Music", "Rain"), s: "moved" });
    await d.pushed[0].options!.redo!();
    expect((await placeRow(place)).volume_uuid).toBe("new-disk");
  });

  it("a track edited after matching is left alone; when it was the only one nothing is pushed", async () => {
    const id = await movedTrack("Rain", at("Old", "Rain"));
    renameSync(at("Old"), at("New"));
    const options = await optionsIn(at("New"));
    await cat.db.execute("UPDATE tracks SET folder_path = ? WHERE id = ?", [at("Elsewhere"), id]);

    const d = deps();
    await relinkMovedTracks(d.deps, options);

    expect(d.pushed).toEqual([]);
    expect(d.flashes).toEqual(["Nothing changed. These tracks were changed meanwhile."]);
    expect(await folderOf(id)).toEqual({ f: at("Elsewhere"), s: "moved" });
  });

  it("a failure part-way says so and still pushes the entry that undoes what was written", async () => {
    const ids = [await movedTrack("Rain", at("Old", "Rain")), await movedTrack("Snow", at("Old", "Snow"))];
    renameSync(at("Old"), at("New"));
    const options = await optionsIn(at("New"));
    // The second track's rows fail to move.
    let tracksWritten = 0;
    const db = failingDb(cat.db, (q) => q.startsWith("UPDATE tracks SET folder_path") && ++tracksWritten === 2);

    const d = deps(db);
    await relinkMovedTracks(d.deps, options);

    expect(d.flashes).toEqual(["Couldn’t relink the tracks. Try again."]);
    expect(d.changed()).toBe(1);
    expect(d.pushed.map((p) => p.msg)).toEqual(["Relinked 1 track"]);
    const first = options[0].trackId;
    expect((await folderOf(first)).s).toBe("ok");
    await d.pushed[0].undo();
    expect(await folderOf(first)).toEqual({ f: at("Old", path.basename(options[0].to)), s: "moved" });
    expect(ids).toContain(first);
  });
});
