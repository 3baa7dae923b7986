import { addTrack, insertRow, recordingDb, useTestCatalog } from "../../testing/testCatalog";
import {
  deleteListValues,
  loadAllAttributeValues,
  loadAllTagNames,
  loadMetadataValues,
  loadTagPairs,
  loadTrackTags,
  readTrackAttributes,
  setCheck,
  setTrackAttribute,
  setTrackTags,
  tracksWithValue,
} from "./tagsAndValues";

const cat = useTestCatalog();

describe("tags", () => {
  it("stores trimmed lower-case names once and reuses a tag stored in another case", async () => {
    const db = cat.db;
    await insertRow(db, "tags", { id: "old", name: "Lo-Fi" });
    const id = await addTrack(db, {});
    await setTrackTags(db, id, ["Chill", "chill", "  Lo-Fi  ", " "]);
    expect(await loadTrackTags(db, id)).toEqual(["Lo-Fi", "chill"]);
    expect(await db.select("SELECT tag_id FROM track_tags WHERE track_id = ? AND tag_id = 'old'", [id])).toHaveLength(1);
    expect(await loadAllTagNames(db)).toEqual(["Lo-Fi", "chill"]);
    expect(await loadTagPairs(db)).toEqual(expect.arrayContaining([{ trackId: id, tag: "chill" }, { trackId: id, tag: "Lo-Fi" }]));
  });

  it("keeps a tag in the suggestions after its last use is removed", async () => {
    const db = cat.db;
    const id = await addTrack(db, {});
    await setTrackTags(db, id, ["piano"]);
    await setTrackTags(db, id, []);
    expect(await loadTrackTags(db, id)).toEqual([]);
    expect(await loadAllTagNames(db)).toEqual(["piano"]);
  });
});

describe("values", () => {
  it("replaces the values under one id and leaves no row for an empty text field", async () => {
    const db = cat.db;
    const id = await addTrack(db, {});
    await setTrackAttribute(db, id, "instruments", ["Piano", "Strings", "Piano"]);
    await setTrackAttribute(db, id, "field-lyrics", ["la la"]);
    await setTrackAttribute(db, id, "field-lyrics", []);
    expect(await readTrackAttributes(db, id)).toEqual({ instruments: ["Piano", "Strings"] });
    const other = await addTrack(db, {});
    await setTrackAttribute(db, other, "instruments", ["Piano"]);
    expect(await loadAllAttributeValues(db)).toEqual({ instruments: ["Piano", "Strings"] });
    expect((await tracksWithValue(db, "instruments")).sort()).toEqual([id, other].sort());
    await deleteListValues(db, "instruments");
    expect(await loadAllAttributeValues(db)).toEqual({});
  });

  it("suggests each metadata value once, split at commas and sorted", async () => {
    const db = cat.db;
    await addTrack(db, { genre: "Ambient, Drone", mood: " calm ,Dark" });
    await addTrack(db, { genre: "Ambient", theme: "" });
    expect(await loadMetadataValues(db)).toEqual({ genre: ["Ambient", "Drone"], subgenre: [], mood: ["calm", "Dark"], theme: [] });
  });
});

describe("setCheck", () => {
  it("ticks 301 tracks in two slices, ticks again without change, and clears every row of the check", async () => {
    const db = cat.db;
    const ids: string[] = [];
    for (let k = 0; k < 301; k++) ids.push(`t${String(k).padStart(3, "0")}`);
    await db.execute(`INSERT INTO tracks (id, title) VALUES ${ids.map(() => "(?, 'x')").join(", ")}`, ids);
    const recording = recordingDb(db);
    await setCheck(recording, ids, "check-1", true);
    const inserts = recording.statements.filter((s) => s.startsWith("INSERT"));
    expect(inserts).toHaveLength(2);
    expect(Math.max(...recording.bound)).toBe(600);
    const count = async () => (await db.select<{ n: number }>("SELECT COUNT(*) AS n FROM track_attributes WHERE list_id = 'check-1'"))[0].n;
    expect(await count()).toBe(301);
    await setCheck(db, ids, "check-1", true);
    expect(await count()).toBe(301);
    await insertRow(db, "track_attributes", { track_id: "t000", list_id: "check-1", value: "yes" });
    await insertRow(db, "track_attributes", { track_id: "t000", list_id: "check-2", value: "1" });
    await setCheck(db, ids, "check-1", false);
    expect(await count()).toBe(0);
    expect(await db.select("SELECT list_id FROM track_attributes")).toEqual([{ list_id: "check-2" }]);
  });
});
