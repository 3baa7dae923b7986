import { addTrack, dumpTable, insertRow, useTestCatalog } from "../../testing/testCatalog";
import type { Database } from "../../shell/host";
import { addPlace, loadPlaces, movePlace } from "./places";
import { mapMovedPath, placeMoveCount, resetPlaceMovesForTests } from "./moveLog";
import { relinkTracks, rewritePathPrefixes } from "./relink";
import { addTrackFiles, changeVersionKind, removeMissingFiles, unlinkTrackFiles, writeTrackFiles, type TrackFilesWrite } from "./trackWrites";
import type { TrackFile } from "./lengths";

const cat = useTestCatalog();
afterEach(() => resetPlaceMovesForTests());

const version = (path: string, durationSecs: number | null, extra: Partial<TrackFile> = {}): TrackFile => ({
  path,
  size: 100,
  durationSecs,
  kind: "version",
  ...extra,
});

function write(files: TrackFile[], extra: Partial<TrackFilesWrite> = {}): TrackFilesWrite {
  return { versionsFolder: "/m/Night", projectFolder: null, projectFile: null, stemsFolder: null, files, ...extra };
}

async function rows(db: Database, trackId: string) {
  return db.select<{ id: string; label: string; duration: string | null; kind: string; kind_manual: number; path: string; sort_order: number }>(
    "SELECT id, label, duration, kind, kind_manual, path, sort_order FROM track_versions WHERE track_id = ? ORDER BY sort_order",
    [trackId],
  );
}

async function trackRow(db: Database, id: string) {
  return (await db.select<Record<string, unknown>>("SELECT * FROM tracks WHERE id = ?", [id]))[0];
}

describe("writeTrackFiles", () => {
  it("keeps a kind chosen by hand, reuses rows by path, writes 0 s as no length and deletes the rest", async () => {
    const db = cat.db;
    const id = await addTrack(db, { title: "Night" });
    await insertRow(db, "track_versions", { id: "keep", track_id: id, label: "x", kind: "stem", kind_manual: 1, path: "/m/Night/Night Bass.wav", sort_order: 0, duration: "0:10" });
    await insertRow(db, "track_versions", { id: "old", track_id: id, label: "x", kind: "version", path: "/m/Night/gone.wav", sort_order: 1 });
    await insertRow(db, "track_versions", { id: "nopath", track_id: id, label: "x", kind: "version", sort_order: 2 });
    await writeTrackFiles(db, id, write([version("/m/Night/Night Bass.wav", null), version("/m/Night/Night.wav", 0), version("/m/Night/Night.wav", 5)]));
    const got = await rows(db, id);
    expect(got.map((r) => [r.path, r.kind, r.kind_manual, r.duration])).toEqual([
      ["/m/Night/Night.wav", "version", 0, null],
      ["/m/Night/Night Bass.wav", "stem", 1, "0:10"],
    ]);
    expect(got[1].id).toBe("keep");
    // The track already had a stem row: the flag is not set by this write.
    const t = await trackRow(db, id);
    expect([t.folder_path, t.files_state, t.stems]).toEqual(["/m/Night", "ok", 0]);
  });

  it("decides the lengths by the rules: within a second, never shrinking, not for a cloud version", async () => {
    const db = cat.db;
    const cases: { old: string; files: TrackFile[]; neverShrink: boolean; want: string }[] = [
      { old: "3:00, 1:30", files: [version("/m/a/Night.wav", 181), version("/m/a/Night Short.wav", 90)], neverShrink: false, want: "3:00, 1:30" },
      { old: "3:00, 1:30", files: [version("/m/a/Night.wav", 180)], neverShrink: true, want: "3:00, 1:30" },
      {
        old: "3:00, 1:30",
        files: [version("/m/a/Night.wav", 180), version("/m/a/Night 60.wav", 90), version("/m/a/Night 30.wav", 30)],
        neverShrink: true,
        want: "3:00, 1:30, 0:30",
      },
      { old: "3:00", files: [version("/m/a/Night.wav", 200), version("/m/a/Night Alt.wav", null, { cloud: true })], neverShrink: false, want: "3:00" },
      { old: "3:00", files: [version("/m/a/Night.wav", 200)], neverShrink: false, want: "3:20" },
    ];
    for (const c of cases) {
      const id = await addTrack(db, { title: "Night", durations: c.old });
      await writeTrackFiles(db, id, write(c.files, { updateDurations: true, neverShrink: c.neverShrink }));
      expect([c, (await trackRow(db, id)).durations]).toEqual([c, c.want]);
    }
  });

  it("keeps a project file chosen by hand", async () => {
    const db = cat.db;
    const id = await addTrack(db, { project_file: "/p/mine.als", project_file_manual: 1 });
    await writeTrackFiles(db, id, write([], { projectFile: "/p/other.als", projectFolder: "/p" }));
    const t = await trackRow(db, id);
    expect([t.project_file, t.project_folder]).toEqual(["/p/mine.als", "/p"]);
  });

  it("writes 7,000 files in upserts of 3,000, 3,000 and 1,000 rows within the bound-value limit", async () => {
    const db = cat.db;
    const id = await addTrack(db, { title: "Big" });
    const files = Array.from({ length: 7000 }, (_, i) => ({ path: `/m/Big/part ${String(i).padStart(5, "0")}.wav`, size: i, durationSecs: null, kind: "stem" }));
    const before = cat.fixture.statements.length;
    await writeTrackFiles(db, id, write(files));
    const upserts = cat.fixture.statements.slice(before).filter((q) => q.startsWith("INSERT INTO track_versions"));
    expect(upserts.map((q) => (q.match(/\(\?, \?, \?, \?, \?, \?, \?, \?, \?, \?\)/g) ?? []).length)).toEqual([3000, 3000, 1000]);
    expect((await db.select<{ n: number }>("SELECT count(*) AS n FROM track_versions WHERE track_id = ?", [id]))[0].n).toBe(7000);
  });
});

describe("addTrackFiles and changeVersionKind", () => {
  it("appends only new paths after the stored order and grows the lengths", async () => {
    const db = cat.db;
    const id = await addTrack(db, { title: "Night", durations: "3:00" });
    await insertRow(db, "track_versions", { id: "a", track_id: id, label: "Main", kind: "version", path: "/m/Night.wav", sort_order: 4, duration: "3:00" });
    const n = await addTrackFiles(db, id, [version("/m/Night.wav", 180), version("/m/Night 60.wav", 60), version("/m/Night 60.wav", 60), { path: "/m/Night Bass.wav", size: 1, durationSecs: null, kind: "stem" }]);
    expect(n).toBe(2);
    expect((await rows(db, id)).map((r) => [r.path, r.sort_order])).toEqual([
      ["/m/Night.wav", 4],
      ["/m/Night 60.wav", 5],
      ["/m/Night Bass.wav", 6],
    ]);
    const t = await trackRow(db, id);
    expect([t.durations, t.stems]).toEqual(["3:00, 1:00", 1]);
    expect(await addTrackFiles(db, id, [version("/m/Night.wav", 180)])).toBe(0);
  });

  it("marks the kind manual, reorders versions first and refreshes the lengths", async () => {
    const db = cat.db;
    const id = await addTrack(db, { title: "Night", durations: "3:00" });
    await insertRow(db, "track_versions", { id: "v", track_id: id, label: "Main", kind: "version", path: "/m/Night.wav", sort_order: 0, duration: "3:00" });
    await insertRow(db, "track_versions", { id: "s", track_id: id, label: "x", kind: "stem", path: "/m/Night 60.wav", sort_order: 1, duration: "1:00" });
    await changeVersionKind(db, id, "s", "version");
    const got = await rows(db, id);
    expect(got.find((r) => r.id === "s")).toMatchObject({ kind: "version", kind_manual: 1 });
    expect((await trackRow(db, id)).durations).toBe("3:00, 1:00");
  });
});

describe("detaching, removing and relinking", () => {
  it("unlinkTrackFiles keeps a hand-chosen project file once, then clears it; lengths stay", async () => {
    const db = cat.db;
    const id = await addTrack(db, { folder_path: "/m/a", project_file: "/p/a.als", project_file_manual: 1, files_state: "ok", durations: "3:00" });
    await insertRow(db, "track_versions", { id: "v", track_id: id, label: "Main", path: "/m/a/a.wav" });
    await unlinkTrackFiles(db, id);
    let t = await trackRow(db, id);
    expect([t.folder_path, t.project_file, t.project_file_manual, t.files_state, t.durations]).toEqual([null, "/p/a.als", 1, null, "3:00"]);
    expect(await rows(db, id)).toEqual([]);
    await unlinkTrackFiles(db, id);
    t = await trackRow(db, id);
    expect([t.project_file, t.project_file_manual]).toEqual([null, 0]);
  });

  it("removeMissingFiles deletes by path and clears only the folders named", async () => {
    const db = cat.db;
    const id = await addTrack(db, { folder_path: "/m/a", stems_folder: "/m/a/stems", project_file: "/p/a.als", project_file_manual: 1, files_state: "moved" });
    await insertRow(db, "track_versions", { id: "v", track_id: id, label: "Main", path: "/m/a/a.wav" });
    await insertRow(db, "track_versions", { id: "w", track_id: id, label: "Alt", path: "/m/a/b.wav" });
    await removeMissingFiles(db, id, { paths: ["/m/a/a.wav"], stemsFolder: true, project: true, ok: true });
    const t = await trackRow(db, id);
    expect([t.folder_path, t.stems_folder, t.project_file, t.project_file_manual, t.files_state]).toEqual(["/m/a", null, null, 0, "ok"]);
    expect((await rows(db, id)).map((r) => r.id)).toEqual(["w"]);
  });

  it("relinkTracks leaves a track whose folder was edited after matching", async () => {
    const db = cat.db;
    const kept = await addTrack(db, { folder_path: "/old/a" });
    const edited = await addTrack(db, { folder_path: "/old/b" });
    await insertRow(db, "track_versions", { id: "r1", track_id: kept, label: "Main", path: "/old/a/a.wav", sort_order: 0, kind: "version" });
    await insertRow(db, "track_versions", { id: "r2", track_id: kept, label: "Alt", path: "/old/a/gone.wav", sort_order: 1, kind: "version" });
    await db.execute("UPDATE tracks SET folder_path = '/elsewhere' WHERE id = ?", [edited]);
    const match = (trackId: string, from: string, to: string) => ({
      trackId,
      from,
      folderPath: to,
      projectFolder: null,
      projectFile: null,
      stemsFolder: null,
      rows: [{ id: "r1", path: `${to}/a.wav` }],
      drop: ["r2"],
      add: [
        { path: `${to}/a.wav`, size: 1, kind: "version" },
        { path: `${to}/Bass.wav`, size: 2, kind: "stem" },
      ],
    });
    const applied = await relinkTracks(db, [match(kept, "/old/a", "/new/a"), match(edited, "/old/b", "/new/b")]);
    expect(applied).toEqual([kept]);
    expect((await rows(db, kept)).map((r) => [r.path, r.kind, r.sort_order])).toEqual([
      ["/new/a/a.wav", "version", 0],
      ["/new/a/Bass.wav", "stem", 2],
    ]);
    const t = await trackRow(db, kept);
    expect([t.folder_path, t.files_state, t.stems]).toEqual(["/new/a", "ok", 1]);
    expect((await trackRow(db, edited)).folder_path).toBe("/elsewhere");
  });

  it("rewritePathPrefixes moves the paths below the old folder of the chosen tracks", async () => {
    const db = cat.db;
    const a = await addTrack(db, { folder_path: "/Music/A", project_file: "/Other/p.als" });
    const b = await addTrack(db, { folder_path: "/Music/B" });
    const c = await addTrack(db, { folder_path: "/Music2/C" });
    await insertRow(db, "track_versions", { id: "va", track_id: a, label: "Main", path: "/Music/A/a.wav" });
    expect(await rewritePathPrefixes(db, "/music", "/disk/Music", [a, c])).toBe(1);
    expect([(await trackRow(db, a)).folder_path, (await trackRow(db, a)).project_file]).toEqual(["/disk/Music/A", "/Other/p.als"]);
    expect((await rows(db, a))[0].path).toBe("/disk/Music/A/a.wav");
    expect((await trackRow(db, b)).folder_path).toBe("/Music/B");
    expect(await rewritePathPrefixes(db, "/Music", "/disk/Music")).toBe(1);
    expect((await trackRow(db, c)).folder_path).toBe("/Music2/C");
  });
});

describe("places", () => {
  it("addPlace twice answers the same id and inserts one row; a move is logged for undo", async () => {
    const db = cat.db;
    const place = { path: "/media/u/Studio/Music", volumeUuid: "1A2B3C4D", volumeName: "Studio", volumeRoot: "/media/u/Studio" };
    const id = await addPlace(db, place);
    expect(await addPlace(db, place)).toBe(id);
    const second = await addPlace(db, { ...place, path: "/srv/Music" });
    expect((await loadPlaces(db)).map((p) => [p.id, p.path])).toEqual([
      [id, place.path],
      [second, "/srv/Music"],
    ]);
    expect(await dumpTable(db, "places")).toHaveLength(2);
    const at = placeMoveCount();
    await movePlace(db, id, "/media/u/Other/Music", "/media/u/Other");
    expect(mapMovedPath("/media/u/Studio/Music/a.wav", at)).toBe("/media/u/Other/Music/a.wav");
    expect((await loadPlaces(db))[0]).toMatchObject({ path: "/media/u/Other/Music", volumeRoot: "/media/u/Other", volumeUuid: "1A2B3C4D" });
  });
});
