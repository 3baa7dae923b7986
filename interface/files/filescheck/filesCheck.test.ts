import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { deliverHostMessage, setTransport, type Transport } from "../../shell/host";
import { addTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { gatherDiskState, resetDiskCacheForTests, type VolumeInfo } from "../disk";
import { addPlace, loadLinkedTracks, loadPlaces, resetPlaceMovesForTests } from "../storage";
import { applyFileChanges, classifyVolumeChange, resetFilesCheckForTests, runFilesCheck, startFilesCheck, FOCUS_CHECK_MS, type ChangeCallback } from ".";

const cat = useTestCatalog();
let dir = "";
let restore: Transport | null = null;
// The one fake: the mount table.
let mounts: VolumeInfo[] = [];
// Requests made and still unanswered, so a step can wait until the check's reaction is done.
let requests = 0;
let unanswered = 0;

beforeEach(() => {
  dir = mkdtempSync(path.join(tmpdir(), "tunewell-check-"));
  mounts = [{ uuid: "system", root: "/" }];
  let inner: Transport | null = null;
  inner = setTransport({
    async request(cmd, args) {
      requests++;
      unanswered++;
      try {
        if (cmd === "mounted_volumes") return JSON.stringify(mounts);
        return await inner!.request(cmd, args);
      } finally {
        unanswered--;
      }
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
  resetFilesCheckForTests();
  localStorage.clear();
});

function folder(...parts: string[]): string {
  const p = path.join(dir, ...parts);
  mkdirSync(p, { recursive: true });
  return p;
}

function file(p: string, bytes = 4): string {
  writeFileSync(p, "x".repeat(bytes));
  return p;
}

let rows = 0;
async function linked(title: string, folderPath: string, files: { path: string; size: number; kind?: string }[], state = "ok"): Promise<string> {
  const id = await addTrack(cat.db, { title, folder_path: folderPath, files_state: state });
  for (const [i, f] of files.entries()) {
    await insertRow(cat.db, "track_versions", { id: `row-${++rows}`, track_id: id, path: f.path, size: f.size, kind: f.kind ?? "version", sort_order: i });
  }
  return id;
}

const folderOf = async (id: string) =>
  (await cat.db.select<{ f: string; s: string | null }>("SELECT folder_path AS f, files_state AS s FROM tracks WHERE id = ?", [id]))[0];
const pathsOf = async (id: string) =>
  (await cat.db.select<{ path: string }>("SELECT path FROM track_versions WHERE track_id = ? ORDER BY path", [id])).map((r) => r.path);
const placePaths = async () => (await loadPlaces(cat.db)).map((p) => [p.path, p.volumeRoot]);

interface Announced {
  summary: string | null;
  touched: string[];
  undo: () => Promise<void>;
  redo: () => Promise<void>;
}
function recorder(): { calls: Announced[]; cb: ChangeCallback } {
  const calls: Announced[] = [];
  return { calls, cb: (summary, touched, undo, redo) => calls.push({ summary, touched, undo, redo }) };
}

describe("a drive mounted at another root", () => {
  it("moves the place and its tracks, finds them in place on the second pass, and undoes and redoes", async () => {
    const E = folder("E");
    const F = folder("F");
    const song = folder("F", "Music", "Rain");
    file(path.join(song, "Rain.wav"));
    const oldSong = path.join(E, "Music", "Rain");
    await addPlace(cat.db, { path: path.join(E, "Music"), volumeUuid: "disk-1", volumeName: "Disk", volumeRoot: E });
    const id = await linked("Rain", oldSong, [{ path: path.join(oldSong, "Rain.wav"), size: 4 }]);
    mounts.push({ uuid: "disk-1", root: F });

    const { calls, cb } = recorder();
    const got = await runFilesCheck(cat.db, true, cb);
    expect(got.summary).toBeNull();
    expect(await folderOf(id)).toEqual({ f: song, s: "ok" });
    expect(await pathsOf(id)).toEqual([path.join(song, "Rain.wav")]);
    expect(await placePaths()).toEqual([[path.join(F, "Music"), F]]);
    // No summary: announced once, quietly, with what undoes it.
    expect(calls.map((c) => c.summary)).toEqual([null]);

    await calls[0].undo();
    expect((await folderOf(id)).f).toBe(oldSong);
    expect(await placePaths()).toEqual([[path.join(E, "Music"), E]]);
    await calls[0].redo();
    expect((await folderOf(id)).f).toBe(song);
    expect(await placePaths()).toEqual([[path.join(F, "Music"), F]]);
  });

  it("two swapped drives move together, and undo and redo swap them back without a clash", async () => {
    const A = folder("A");
    const B = folder("B");
    folder("A", "Music", "Snow");
    folder("B", "Music", "Rain");
    await addPlace(cat.db, { path: path.join(A, "Music"), volumeUuid: "ua", volumeName: "A", volumeRoot: A });
    await addPlace(cat.db, { path: path.join(B, "Music"), volumeUuid: "ub", volumeName: "B", volumeRoot: B });
    // Rain was on A, Snow on B; the drives now sit at each other's roots.
    const rain = await linked("Rain", path.join(A, "Music", "Rain"), []);
    const snow = await linked("Snow", path.join(B, "Music", "Snow"), []);
    mounts.push({ uuid: "ua", root: B }, { uuid: "ub", root: A });

    const { calls, cb } = recorder();
    await runFilesCheck(cat.db, false, cb);
    expect((await folderOf(rain)).f).toBe(path.join(B, "Music", "Rain"));
    expect((await folderOf(snow)).f).toBe(path.join(A, "Music", "Snow"));
    expect(await placePaths()).toEqual([
      [path.join(B, "Music"), B],
      [path.join(A, "Music"), A],
    ]);

    await calls[0].undo();
    expect((await folderOf(rain)).f).toBe(path.join(A, "Music", "Rain"));
    expect(await placePaths()).toEqual([
      [path.join(A, "Music"), A],
      [path.join(B, "Music"), B],
    ]);
    await calls[0].redo();
    expect((await folderOf(snow)).f).toBe(path.join(A, "Music", "Snow"));
  });

  it("a connected place at exactly the new path blocks the move instead of failing every run", async () => {
    const E = folder("E");
    const F = folder("F");
    folder("F", "Music");
    await addPlace(cat.db, { path: path.join(E, "Music"), volumeUuid: "disk-1", volumeName: "Disk", volumeRoot: E });
    await addPlace(cat.db, { path: path.join(F, "Music"), volumeUuid: null, volumeName: null, volumeRoot: null });
    const id = await linked("Rain", path.join(E, "Music", "Rain"), []);
    mounts.push({ uuid: "disk-1", root: F });
    for (let run = 0; run < 2; run++) await runFilesCheck(cat.db, false, () => {});
    expect(await folderOf(id)).toEqual({ f: path.join(E, "Music", "Rain"), s: "offline" });
    expect((await placePaths()).map((p) => p[0])).toEqual([path.join(E, "Music"), path.join(F, "Music")]);
  });
});

describe("files of a track", () => {
  it("a new render is added with a summary line that names the track", async () => {
    const song = folder("Music", "Rain");
    file(path.join(song, "Rain.wav"));
    file(path.join(song, "Rain (Instrumental).wav"), 9);
    const id = await linked("Rain", song, [{ path: path.join(song, "Rain.wav"), size: 4 }]);
    const { calls, cb } = recorder();
    const got = await runFilesCheck(cat.db, false, cb, () => true, { readAudio: async (paths) => paths.map((p) => ({ path: p, size: 9, duration_secs: 3, cloud: false })) });
    expect(got).toEqual({ summary: "1 new file in Rain.", touched: [id] });
    expect(await pathsOf(id)).toEqual([path.join(song, "Rain (Instrumental).wav"), path.join(song, "Rain.wav")]);
    await calls[0].undo();
    expect(await pathsOf(id)).toEqual([path.join(song, "Rain.wav")]);
  });

  it("more than three tracks with new files give the counting lines", async () => {
    const titles = ["Rain", "Snow", "Hail", "Mist"];
    for (const t of titles) {
      const song = folder("Music", t);
      file(path.join(song, `${t}.wav`));
      file(path.join(song, `${t} (Edit).wav`));
      await linked(t, song, [{ path: path.join(song, `${t}.wav`), size: 4 }]);
    }
    const got = await runFilesCheck(cat.db, false, () => {}, () => true, { readAudio: async (paths) => paths.map((p) => ({ path: p, size: 4, duration_secs: 3, cloud: false })) });
    expect(got.summary).toBe("New files in 4 tracks.");
  });

  it("a track the user changed between the gather and the writes keeps what the user did", async () => {
    const song = folder("Music", "Rain");
    file(path.join(song, "Rain.wav"));
    file(path.join(song, "Rain (Edit).wav"));
    const id = await linked("Rain", song, [{ path: path.join(song, "Rain.wav"), size: 4 }]);
    const { calls, cb } = recorder();
    const got = await runFilesCheck(cat.db, false, cb, () => true, {
      gather: async (db, full) => {
        const seen = await gatherDiskState(db, full);
        await db.execute("UPDATE track_versions SET kind = 'stem', kind_manual = 1 WHERE track_id = ?", [id]);
        return seen;
      },
      readAudio: async (paths) => paths.map((p) => ({ path: p, size: 4, duration_secs: 3, cloud: false })),
    });
    expect(got).toEqual({ summary: null, touched: [] });
    expect(await pathsOf(id)).toEqual([path.join(song, "Rain.wav")]);
    // Nothing of its own to undo: the run announces nothing with a summary.
    expect(calls.every((c) => c.summary === null)).toBe(true);
  });
});

describe("a drive found under another root", () => {
  it("relinks the tracks with a line, sets them ok, and undo puts the old paths back", async () => {
    const from = folder("OLD");
    const to = folder("NEW");
    const id = await linked("Rain", path.join(from, "Rain"), [{ path: path.join(from, "Rain", "Rain.wav"), size: 4 }], "moved");
    const got = await applyFileChanges(cat.db, [{ kind: "relink", trackIds: [id], from, to }], await loadLinkedTracks(cat.db), async () => []);
    expect(got.summary).toBe("Moved: 1 track found again.");
    expect(got.touched).toEqual([id]);
    expect(await folderOf(id)).toEqual({ f: path.join(to, "Rain"), s: "ok" });
    expect(await pathsOf(id)).toEqual([path.join(to, "Rain", "Rain.wav")]);
    await got.undo();
    expect(await folderOf(id)).toEqual({ f: path.join(from, "Rain"), s: "moved" });
    expect(await pathsOf(id)).toEqual([path.join(from, "Rain", "Rain.wav")]);
    await got.redo();
    expect((await folderOf(id)).f).toBe(path.join(to, "Rain"));
  });
});

describe("scheduling", () => {
  it("requests made during a run become one follow-up, full when any asked for full", async () => {
    const fulls: boolean[] = [];
    let release!: () => void;
    const held = new Promise<void>((r) => (release = r));
    const gather = async (db: typeof cat.db, full: boolean) => {
      fulls.push(full);
      if (fulls.length === 1) await held;
      return gatherDiskState(db, false);
    };
    const first = runFilesCheck(cat.db, false, () => {}, () => true, { gather });
    const a = runFilesCheck(cat.db, false, () => {}, () => true, { gather });
    const b = runFilesCheck(cat.db, true, () => {}, () => true, { gather });
    release();
    await Promise.all([first, a, b]);
    expect(fulls).toEqual([false, true]);
  });

  it("focus gains within a minute of the last check run nothing; the first after runs a light check", async () => {
    let now = 1_000;
    const fulls: boolean[] = [];
    const gather = async (db: typeof cat.db, full: boolean) => {
      fulls.push(full);
      return gatherDiskState(db, false);
    };
    // Until whatever the check asked since `mark` is answered.
    const settle = async (mark: number) => {
      await vi.waitFor(() => expect(requests >= mark && unanswered === 0).toBe(true), { timeout: 10_000, interval: 5 });
      await new Promise((r) => setTimeout(r, 0));
    };
    let mark = requests;
    const stop = startFilesCheck({ db: cat.db, onChanged: () => {}, onReread: () => {}, ops: { gather }, now: () => now });
    await vi.waitFor(() => expect(fulls).toEqual([true]), { timeout: 10_000 });
    await settle(mark + 1);
    for (const at of [10_000, 30_000, FOCUS_CHECK_MS]) {
      now = 1_000 + at - 1;
      window.dispatchEvent(new Event("focus"));
    }
    mark = requests;
    await settle(mark);
    expect(fulls).toEqual([true]);
    now = 1_000 + FOCUS_CHECK_MS;
    mark = requests;
    window.dispatchEvent(new Event("focus"));
    await vi.waitFor(() => expect(fulls).toEqual([true, false]), { timeout: 10_000 });
    await settle(mark + 1);
    stop();
    now += 10 * FOCUS_CHECK_MS;
    mark = requests;
    window.dispatchEvent(new Event("focus"));
    await settle(mark);
    expect(fulls).toEqual([true, false]);
  });

  it("two drive changes during one running check cause one further run, full when either asked for full", async () => {
    const E = folder("E");
    await addPlace(cat.db, { path: path.join(E, "Music"), volumeUuid: "disk-1", volumeName: "E", volumeRoot: E });
    await linked("Rain", "/media/u/STICK/Rain", []);
    const fulls: boolean[] = [];
    let release!: () => void;
    const held = new Promise<void>((r) => (release = r));
    const gather = async (db: typeof cat.db, full: boolean) => {
      fulls.push(full);
      if (fulls.length === 1) await held;
      return gatherDiskState(db, false);
    };
    // Waits until the check has asked something since `mark` and every answer is in: the
    // reaction to a drive change (the mount table, places and tracks read, the run asked for)
    // is then over.
    const reacted = async (mark: number) => {
      await vi.waitFor(() => expect(requests > mark && unanswered === 0).toBe(true), { timeout: 10_000, interval: 5 });
      await new Promise((r) => setTimeout(r, 0));
    };
    let mark = requests;
    const stop = startFilesCheck({ db: cat.db, onChanged: () => {}, onReread: () => {}, ops: { gather } });
    await vi.waitFor(() => expect(fulls).toEqual([true]), { timeout: 10_000 });
    await reacted(mark);
    // During the held first run: a stick with a track comes (light), then the place's drive (full).
    const volumesChanged = () => deliverHostMessage({ kind: "event", event: "volumes-changed", payload: null });
    for (const mount of [
      { uuid: "stick", root: "/media/u/STICK" },
      { uuid: "disk-1", root: E },
      { uuid: "other", root: "/media/u/OTHER" },
    ]) {
      mounts = [...mounts, mount];
      mark = requests;
      volumesChanged();
      await reacted(mark);
    }
    expect(fulls).toEqual([true]);
    mark = requests;
    release();
    await vi.waitFor(() => expect(fulls.length).toBe(2), { timeout: 10_000 });
    await reacted(mark);
    stop();
    expect(fulls).toEqual([true, true]);
  });
});

describe("classifying a change of drives", () => {
  const places = [{ id: "p", path: "/media/u/E/Music", volumeUuid: "ue", volumeName: null, volumeRoot: "/media/u/E", addedAt: "", backupOf: null }];
  const cases: [string, VolumeInfo[], VolumeInfo[], "full" | "light" | null][] = [
    ["a place's drive comes", [], [{ uuid: "ue", root: "/media/u/E" }], "full"],
    ["a place's volume at another root", [{ uuid: "ux", root: "/media/u/E" }], [], "full"],
    ["a drive with a linked track", [], [{ uuid: "us", root: "/media/u/S" }], "light"],
    ["an unrelated drive", [], [{ uuid: "uo", root: "/media/u/O" }], null],
    ["the system root only", [{ uuid: "a", root: "/" }], [{ uuid: "b", root: "/" }], null],
  ];
  it.each(cases)("%s", (_name, previous, current, kind) => {
    expect(classifyVolumeChange(previous, current, places, ["/media/u/S/Songs/Rain"])).toBe(kind);
  });
});

