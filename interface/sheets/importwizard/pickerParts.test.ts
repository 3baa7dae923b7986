// The column picker's placement beside its header, and the notes under its reason.

import { loadTexts } from "../../shell/texts";
import type { ImportTarget } from "../columns";
import { mapContext } from "../columns/fixtures";
import { pickerNotes } from "./pickerNotes";
import { placePicker, type Box, type Placement } from "./pickerPlacement";

beforeAll(() => loadTexts());

describe("placement", () => {
  const box = (left: number, right: number, top = 120, bottom = 170): Box => ({ left, right, top, bottom });
  const dialog = { left: 0, top: 0, right: 1000, bottom: 800 };
  const grid = { left: 20, top: 100, right: 980, bottom: 400 };
  it.each<[string, Partial<{ dialog: Box; header: Box }>, Partial<Placement>]>([
    ["10 px right of the header when it fits 14 px inside the dialog", { header: box(60, 200) }, { left: 210, top: 120, width: 320, scroll: 0 }],
    ["the right edge exactly 14 px inside still fits", { header: box(300, 656) }, { left: 666, scroll: 0 }],
    ["else 10 px to its left", { header: box(600, 760) }, { left: 270, scroll: 0 }],
    // 190 − 320 would reach left of the grid: the column goes to the grid's left edge (after
    // the 40 px gutter) and the picker to its right.
    ["else the column scrolls to the grid's left edge, the picker to its right", { header: box(200, 700) }, { left: 570, scroll: 140 }],
    ["kept 14 px inside on that side too", { header: box(250, 900) }, { left: 666, scroll: 190 }],
    ["the dialog's width less 32 when narrower", { dialog: { left: 0, top: 0, right: 300, bottom: 800 }, header: box(20, 100) }, { width: 268 }],
    ["a header scrolled out of view on the left keeps the picker inside", { header: box(-300, -100) }, { left: 14, scroll: 0 }],
    ["in the dialog's coordinates", { dialog: { left: 100, top: 50, right: 1100, bottom: 850 }, header: box(160, 300) }, { left: 210, top: 70 }],
  ])("%s", (_, over, expected) => {
    const placed = placePicker({ dialog, grid, header: box(60, 200), footerTop: 740, bodyTop: 60, ...over });
    expect(placed).toMatchObject(expected);
  });

  it("ends 14 px above the footer, and stays level with a header scrolled above the body", () => {
    expect(placePicker({ dialog, grid, header: box(60, 200), footerTop: 740, bodyTop: 60 }).maxHeight).toBe(606);
    const above = placePicker({ dialog, grid, header: box(60, 200, 30, 80), footerTop: 740, bodyTop: 60 });
    expect([above.top, above.maxHeight]).toEqual([60, 666]);
  });
});

describe("notes", () => {
  const context = mapContext();
  const platform: ImportTarget = { kind: "platform", name: "Pond5" };
  const track = (key: "date" | "year" | "bpm" | "stage"): ImportTarget => ({ kind: "track", key });
  const rows = (...cells: string[]) => cells.map((cell, i) => [`Track ${i + 1}`, cell]);
  it.each<[string, ImportTarget, string[][], string]>([
    ["one cell that isn't a mark", platform, rows("maybe", "live", ""), "1 cell says “maybe”. It comes in as Not marked. Change it after the import with the brush."],
    ["one word in several cells", platform, rows("maybe", "maybe", "yes"), "2 cells say “maybe”. They come in as Not marked. Change them after the import with the brush."],
    ["two words", platform, rows("soon", "maybe"), "2 cells say “soon” or “maybe”. They come in as Not marked. Change them after the import with the brush."],
    ["three words", platform, rows("a1", "b2", "c3"), "3 cells say “a1”, “b2” or “c3”. They come in as Not marked. Change them after the import with the brush."],
    ["five words", platform, rows("a1", "b2", "c3", "d4", "e5"), "5 cells say “a1”, “b2”, “c3” or 2 more. They come in as Not marked. Change them after the import with the brush."],
    ["marks only", platform, rows("live", "no", ""), ""],
    ["a date that can't be read", track("date"), rows("someday", "2020-01-02"), "1 cell isn’t a date. It comes in empty."],
    ["years that can't be read", track("year"), rows("x", "y", "1999"), "2 cells aren’t years. They come in empty."],
    ["a tempo that can't be read", track("bpm"), rows("fast", "120"), "1 cell isn’t a BPM number. It comes in empty."],
    ["rows going to the board", track("stage"), rows("Mix", "Idea", "done", "Mix"), "3 tracks go to In progress: Mix, Idea. The rest go to the catalog."],
    ["no row going to the board", track("stage"), rows("done", ""), ""],
  ])("%s", (_, target, named, text) => {
    expect(pickerNotes({ column: 1, target, chain: [0], named, context })).toBe(text);
  });

  it("the title column tells how many names come from store links", () => {
    const named = [["https://shop.example.com/track/night-drive"], ["Rain"], ["https://shop.example.com/track/low-tide"]];
    expect(pickerNotes({ column: 0, target: { kind: "track", key: "title" }, chain: [0], named, context })).toBe(
      "2 names are read from store links, like “Night Drive”.",
    );
    // Another column's picker says nothing of it.
    expect(pickerNotes({ column: 1, target: { kind: "skip" }, chain: [0], named, context })).toBe("");
  });
});
