import { addTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { loadTrackVersions, setTrackDurations, setTrackStems } from "./trackFiles";

const cat = useTestCatalog();

describe("a track's file rows and file columns", () => {
  it("reads the rows in their order and writes lengths and the stems flag", async () => {
    const db = cat.db;
    const id = await addTrack(db, { title: "Night" });
    await insertRow(db, "track_versions", { id: "b", track_id: id, label: "Bass", kind: "stem", kind_manual: 1, path: "/m/b.wav", size: 5, sort_order: 1 });
    await insertRow(db, "track_versions", { id: "a", track_id: id, label: "Main", duration: "3:00", file: "a.wav", path: "/m/a.wav", sort_order: 0 });
    expect(await loadTrackVersions(db, id)).toEqual([
      { id: "a", label: "Main", duration: "3:00", file: "a.wav", kind: "version", kindManual: false, path: "/m/a.wav", size: null },
      { id: "b", label: "Bass", duration: null, file: null, kind: "stem", kindManual: true, path: "/m/b.wav", size: 5 },
    ]);
    await setTrackDurations(db, id, "3:00;  1:30 | 2024-01-02 -");
    await setTrackStems(db, id, true);
    expect(await db.select("SELECT durations, stems FROM tracks WHERE id = ?", [id])).toEqual([{ durations: "3:00, 1:30", stems: 1 }]);
    await setTrackDurations(db, id, "-");
    expect(await db.select("SELECT durations FROM tracks WHERE id = ?", [id])).toEqual([{ durations: null }]);
  });
});
