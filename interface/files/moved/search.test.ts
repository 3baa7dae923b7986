import { mkdirSync, mkdtempSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { setTransport, type Transport } from "../../shell/host";
import { addTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { placeIndexCache, readPlaceIndex, resetDiskCacheForTests, type VolumeInfo } from "../disk";
import { drivesToSearch } from "./drives";
import { createMovedSearch, type MovedSearch, type SearchState } from "./search";

describe("which drives a search reads", () => {
  const stick: VolumeInfo = { uuid: "stick", name: "STICK", root: "/media/u/STICK" };
  const bare: VolumeInfo = { uuid: null, root: "/media/u/DISK" };
  const system: VolumeInfo = { uuid: "sys", root: "/" };
  const c: VolumeInfo = { uuid: "c", root: "C:\\" };
  const e: VolumeInfo = { uuid: "e", name: "Backup", root: "E:\\" };
  const cases: [string, Parameters<typeof drivesToSearch>, { root: string; name: string }[]][] = [
    ["a gone place by its drive's serial, mounted elsewhere now", [[{ path: "/media/u/OLD/Music", volumeUuid: "stick" }], [system, stick], []], [{ root: "/media/u/STICK", name: "STICK" }]],
    ["a gone place without a serial, by the longest root holding it", [[{ path: "/media/u/DISK/Music" }], [system, bare], []], [{ root: "/media/u/DISK", name: "DISK" }]],
    ["the system drive never, even for a gone place on it", [[{ path: "/home/u/Music" }, { path: "C:\\Music" }], [system, c], ["C:\\Tracks\\Rain"]], []],
    ["each root once, named by its label", [[{ path: "E:\\Music", volumeUuid: "e" }], [c, e], ["E:\\Other\\Rain", "e:\\other\\Snow"]], [{ root: "E:\\", name: "Backup" }]],
    ["nothing for a path no mounted drive holds", [[], [system, stick], ["/media/u/GONE/Rain", "D:\\Rain"]], []],
  ];
  it.each(cases)("%s", (_name, args, expected) => {
    expect(drivesToSearch(...args)).toEqual(expected);
  });
});

describe("the bar's search", () => {
  const cat = useTestCatalog();
  let dir = "";
  let restore: Transport | null = null;
  // The one fake: the mount table (and, for one case, a drive that goes away mid-read).
  let volumes: VolumeInfo[] = [];
  let cutRoot: string | null = null;

  beforeEach(() => {
    dir = mkdtempSync(path.join(tmpdir(), "tunewell-movedsearch-"));
    volumes = [{ uuid: "system", root: "/" }];
    cutRoot = null;
    let inner: Transport | null = null;
    inner = setTransport({
      async request(cmd, args) {
        if (cmd === "mounted_volumes") return JSON.stringify(volumes);
        const p = (args as { path?: string } | undefined)?.path;
        if (cmd === "index_place" && p === cutRoot) return JSON.stringify({ root: p, audio: [], projects: [], archives: [], incomplete: p });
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
  });

  const at = (...parts: string[]) => path.join(dir, ...parts);
  let rows = 0;
  async function movedTrack(title: string, folder: string) {
    mkdirSync(folder, { recursive: true });
    writeFileSync(path.join(folder, `${title}.wav`), "x".repeat(9));
    const id = await addTrack(cat.db, { title, folder_path: folder, files_state: "moved" });
    await insertRow(cat.db, "track_versions", { id: `row-${++rows}`, track_id: id, path: path.join(folder, `${title}.wav`), size: 9, kind: "version", sort_order: 0 });
  }
  const settled = (s: MovedSearch) =>
    new Promise<SearchState>((resolve) => {
      const check = () => {
        const st = s.get();
        if (st.state !== "running" && !(st.state === "idle" && !st.error)) (stop(), resolve(st));
      };
      const stop = s.subscribe(check);
      check();
    });

  it("answers false when no drive but the system one could hold the folders", async () => {
    await movedTrack("Rain", at("Music", "Rain"));
    expect(await createMovedSearch(cat.db).start()).toBe(false);
  });

  it("reads the drive holding a moved folder once, finds the track there and says where it looked", async () => {
    volumes.push({ uuid: "stick", name: "STICK", root: at("Stick") });
    await movedTrack("Rain", at("Stick", "Old", "Rain"));
    renameSync(at("Stick", "Old"), at("Stick", "New"));
    const search = createMovedSearch(cat.db);
    await search.refresh(1);

    expect(await search.start()).toBe(true);
    expect(await settled(search)).toMatchObject({ state: "done", names: ["STICK"], looked: true, found: 1, where: "on STICK" });
    volumes.splice(1);
    expect(await search.start()).toBe(true);
    expect(search.get()).toMatchObject({ state: "done", found: 1 });
  });

  it("a drive cut off mid-read ends in its sentence and allows a new search", async () => {
    volumes.push({ uuid: "stick", name: "STICK", root: at("Stick") });
    await movedTrack("Rain", at("Stick", "Old", "Rain"));
    renameSync(at("Stick", "Old"), at("Stick", "New"));
    const search = createMovedSearch(cat.db);
    cutRoot = at("Stick");
    expect(await search.start()).toBe(true);
    expect(await settled(search)).toEqual({ state: "idle", error: "Couldn’t finish reading “Stick”. Connect the drive and try again." });
    cutRoot = null;
    expect(await search.start()).toBe(true);
    expect(await settled(search)).toMatchObject({ state: "done", found: 1 });
  });

  it("counts what the connected cached indexes hold without reading a drive, and drops a cached index that is gone", async () => {
    await movedTrack("Rain", at("Music", "Old", "Rain"));
    renameSync(at("Music", "Old"), at("Music", "New"));
    mkdirSync(at("Away"));
    placeIndexCache.update([await readPlaceIndex(at("Music")), await readPlaceIndex(at("Away"))]);
    rmSync(at("Away"), { recursive: true });
    const search = createMovedSearch(cat.db);
    await search.refresh(1);
    const state = search.get();
    expect(state).toMatchObject({ state: "done", looked: false, found: 1, where: "in “Music”" });
    expect(state.state === "done" && state.indexes.map((i) => i.root)).toEqual([at("Music")]);
  });
});
