import { describe, expect, it, vi } from "vitest";
import type { Database } from "../../shell/host";
import { addTrack, useTestCatalog } from "../../testing/testCatalog";
import { makeWriteQueue, saveTrackBasics, setCodes, type UndoAction, type UndoOptions } from "../changes";
import { makeCardSaves, undoMessage } from "./cardSaves";
import { basicsAction, bpmFilter } from "./TrackCard";
import { readTrack } from "../store";

const cat = useTestCatalog();

const row = async (db: Database, id: string) =>
  (await db.select<Record<string, unknown>>("SELECT title, bpm, touched_at, isrc FROM tracks WHERE id = ?", [id]))[0];

function harness(db: Database, id: string, title: string) {
  const entries: { msg: string; undo: UndoAction; options?: UndoOptions }[] = [];
  const toasts: string[] = [];
  const changed = vi.fn();
  const saves = makeCardSaves({
    db,
    queue: makeWriteQueue(),
    schedule: (msg, undo, _kind, options) => entries.push({ msg, undo, options }),
    toast: (t) => toasts.push(t),
    shown: () => ({ id, title }),
    changed,
  });
  return { saves, entries, toasts, changed };
}

describe("saveWithUndo", () => {
  it("a rename saves once, stamps the track and undoes back to the old title", async () => {
    const db = cat.db;
    const id = await addTrack(db, { title: "Old", touched_at: "2020-01-01 00:00:00" });
    const h = harness(db, id, "Old");
    const stored = (await readTrack(db, id))!;
    const action = basicsAction(stored, "New", stored.musicalKey ?? "");
    expect(action).toBe("Renamed “Old” to “New”");
    const ok = await h.saves.saveWithUndo("track", action, () =>
      saveTrackBasics(db, id, { title: "New", catalogDate: stored.catalogDate, datePrecision: stored.datePrecision, bpm: stored.bpm }),
    );
    expect(ok).toBe(true);
    expect(h.entries.map((e) => e.msg)).toEqual(["Renamed “Old” to “New”"]);
    expect(h.entries[0].options?.quiet).toBe(true);
    expect((await row(db, id)).title).toBe("New");
    expect((await row(db, id)).touched_at).not.toBe("2020-01-01 00:00:00");
    await h.entries[0].undo();
    expect((await row(db, id)).title).toBe("Old");
    await h.entries[0].options!.redo!();
    expect((await row(db, id)).title).toBe("New");
    expect(h.changed).toHaveBeenCalledWith(id);
  });

  it("a save that changes nothing makes no entry and leaves the touched time", async () => {
    const db = cat.db;
    const id = await addTrack(db, { title: "Same", bpm: "120", touched_at: "2020-01-01 00:00:00" });
    const h = harness(db, id, "Same");
    const ok = await h.saves.saveWithUndo("track", "Changed BPM", () =>
      saveTrackBasics(db, id, { title: "Same", catalogDate: null, datePrecision: null, bpm: "120" }),
    );
    const after = await row(db, id);
    expect(ok).toBe(true);
    expect(h.entries).toEqual([]);
    expect(after.touched_at).toBe("2020-01-01 00:00:00");
  });

  it("a write that fails part-way reports it, reloads, and keeps what ran undoable", async () => {
    const db = cat.db;
    const id = await addTrack(db, { title: "Kept" });
    await db.execute("CREATE TRIGGER no_rename BEFORE UPDATE OF title ON tracks BEGIN SELECT RAISE(ABORT, 'renames are blocked'); END");
    const h = harness(db, id, "Kept");
    const ok = await h.saves.saveWithUndo("track", "Renamed “Kept” to “Other”", () =>
      saveTrackBasics(db, id, { title: "Other", catalogDate: null, datePrecision: null, bpm: null }),
    );
    expect(ok).toBe(false);
    expect(h.toasts[0]).toMatch(/^Couldn't save track — .*renames are blocked/);
    expect(h.changed).toHaveBeenCalledWith(id);
    // The former title written before the failing update stays, and its entry takes it back.
    const history = () => db.select("SELECT old_title FROM track_title_history WHERE track_id = ?", [id]);
    expect(await history()).toHaveLength(1);
    expect(h.entries).toHaveLength(1);
    await h.entries[0].undo();
    expect(await history()).toHaveLength(0);
  });

  it("a failure before anything ran pushes nothing", async () => {
    const db = cat.db;
    const id = await addTrack(db, { title: "T" });
    await db.execute("CREATE TRIGGER no_codes BEFORE UPDATE OF isrc ON tracks BEGIN SELECT RAISE(ABORT, 'codes blocked'); END");
    const h = harness(db, id, "T");
    expect(await h.saves.saveWithUndo("codes", "Changed ISRC", () => setCodes(db, id, { isrc: "X", iswc: null }))).toBe(false);
    expect(h.entries).toEqual([]);
    expect(h.toasts).toHaveLength(1);
  });
});

describe("texts and filters", () => {
  it.each([
    ["Changed BPM", "Song", "Changed BPM on “Song”"],
    ["Changed BPM", "  ", "Changed BPM on “this track”"],
    ["Renamed “A” to “B”", "B", "Renamed “A” to “B”"],
  ])("%s for %j reads %s", (action, title, msg) => expect(undoMessage(action, title)).toBe(msg));

  it.each([
    ["120 bpm", "120"],
    ["12345678", "1234567"],
    ["90-100", "90-100"],
  ])("BPM box keeps %j as %j", (typed, kept) => expect(bpmFilter(typed)).toBe(kept));
});
