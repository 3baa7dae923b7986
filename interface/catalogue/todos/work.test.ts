import { describe, expect, it } from "vitest";
import { addTrack, dumpTable, useTestCatalog } from "../../testing/testCatalog";
import { addFixNote, addTodo, editTodo, formatDuration, loadWork, parseFixTime, reorderTodos, setTodoDone, updateFixNote } from "./work";

describe("fix-note times", () => {
  it.each([
    ["72", 72],
    ["1:12", 72],
    ["1.12", 72],
    ["0:01:12", 72],
    ["1:2:3:4", null],
    ["", null],
  ])("parseFixTime(%s)", (text, want) => expect(parseFixTime(text)).toBe(want));
  it.each([
    [72, "1:12"],
    [71.9999999, "1:12"],
    [3723, "1:02:03"],
    [-5, "0:00"],
    [75, "1:15"],
  ])("formatDuration(%s)", (s, want) => expect(formatDuration(s)).toBe(want));
});

describe("to-dos and fix notes in the catalogue", () => {
  const cat = useTestCatalog();
  it("stores a two-line to-do as one line, empties delete, reorders keep the rest", async () => {
    const track = await addTrack(cat.db, { stage: "in_progress" });
    const a = await addTodo(cat.db, track, "  first\n  line  ");
    const b = await addTodo(cat.db, track, "second");
    const c = await addTodo(cat.db, track, "third");
    expect(await addTodo(cat.db, track, "   ")).toBeNull();
    let work = await loadWork(cat.db, track);
    expect(work.todos.map((t) => t.text)).toEqual(["first line", "second", "third"]);
    await reorderTodos(cat.db, track, [c as string, c as string, "other"]);
    work = await loadWork(cat.db, track);
    expect(work.todos.map((t) => t.id)).toEqual([c, a, b]);
    await setTodoDone(cat.db, b as string, true);
    await editTodo(cat.db, a as string, "  ");
    work = await loadWork(cat.db, track);
    expect(work.todos.map((t) => [t.text, t.done])).toEqual([
      ["third", false],
      ["second", true],
    ]);
    const rows = await dumpTable(cat.db, "tracks");
    expect(rows.find((r) => r.id === track)?.touched_at).toBeTruthy();
  });

  it("fix notes: rounded down, refused when blank or negative, ordered by time", async () => {
    const track = await addTrack(cat.db, { stage: "in_progress" });
    expect(await addFixNote(cat.db, track, 83.6, "snare")).toBeTruthy();
    const early = await addFixNote(cat.db, track, 10, "kick");
    expect(await addFixNote(cat.db, track, -1, "x")).toBeNull();
    expect(await addFixNote(cat.db, track, 5, "  ")).toBeNull();
    await updateFixNote(cat.db, early as string, { atSec: 90, done: true });
    const { fixes } = await loadWork(cat.db, track);
    expect(fixes.map((f) => [f.atSec, f.text, f.done])).toEqual([
      [83, "snare", false],
      [90, "kick", true],
    ]);
  });
});
