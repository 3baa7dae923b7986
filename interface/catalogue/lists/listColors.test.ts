// The pure rules of lists: display colours, custom hues and one-line briefs of tracks.
import { describe, expect, it } from "vitest";
import { briefLine, customListColor, customListHue, listColors, NO_LIST_COLOR, trackBrief } from "./lists";

describe("list colours", () => {
  const lists = (colors: (string | null)[]) => colors.map((color, i) => ({ id: `l${i}`, color }));

  it("gives lists without a colour the palette by position, grey from the ninth on", () => {
    const color = listColors(lists([null, null, null, null, null, null, null, null, null]));
    expect(["l0", "l1", "l2", "l3", "l7", "l8"].map(color)).toEqual(["#3987e5", "#199e70", "#c98500", "#008300", "#d95926", NO_LIST_COLOR]);
  });

  it("keeps a stored colour at any position; unknown ids and no id are grey", () => {
    const color = listColors(lists([null, "#e66767", ...Array(8).fill(null), "oklch(0.65 0.15 33)"]));
    expect(color("l1")).toBe("#e66767");
    expect(color("l2")).toBe("#c98500");
    expect(color("l10")).toBe("oklch(0.65 0.15 33)");
    expect(color("nope")).toBe(NO_LIST_COLOR);
    expect(color(null)).toBe(NO_LIST_COLOR);
    expect(color(undefined)).toBe(NO_LIST_COLOR);
  });

  it.each([
    [customListColor(33), 33],
    [customListColor(33.4), 33],
    [customListColor(359.6), 360],
    ["oklch(0.7 0.1 120.5)", 120.5],
    ["#199e70", 210],
    ["oklch(0.65 0.15)", 210],
    ["oklch(0.65 0.15 deg)", 210],
    [null, 210],
  ])("hue of %j is %s", (color, hue) => {
    expect(customListHue(color)).toBe(hue);
  });

  it("writes a custom colour with a whole hue", () => {
    expect(customListColor(33.4)).toBe("oklch(0.65 0.15 33)");
  });
});

describe("track briefs", () => {
  const lists = [
    { id: "demos", name: "Demos", color: null },
    { id: "stocks", name: "Audio stocks", color: "#e66767" },
  ];
  const tracks = [
    { id: "t1", title: "Night", listId: null, catalogNo: " 7 ", year: 2021, stage: "catalog" },
    { id: "t2", title: "Dawn", listId: "demos", catalogNo: null, year: null, stage: "in_progress" },
    { id: "t3", title: "Noon", listId: "gone", catalogNo: "  ", year: 2020, stage: "catalog" },
    { id: "t4", title: "Dusk", listId: "stocks", catalogNo: "A-1", year: null, stage: "catalog" },
  ];
  const brief = trackBrief(tracks, lists);

  it.each([
    ["t1", "Unfiled · #7 · 2021", { listName: "Unfiled", listColor: undefined, catalogNo: "7", year: 2021, inProgress: false }],
    ["t2", "Demos · in progress", { listName: "Demos", listColor: "#3987e5", catalogNo: undefined, year: undefined, inProgress: true }],
    ["t3", "Unfiled · 2020", { listName: "Unfiled", listColor: undefined, catalogNo: undefined }],
    ["t4", "Audio stocks · #A-1", { listName: "Audio stocks", listColor: "#e66767", catalogNo: "A-1" }],
  ])("%s reads %j", (id, line, fields) => {
    const b = brief(id)!;
    expect(b).toMatchObject({ id, ...fields });
    expect(briefLine(b)).toBe(line);
  });

  it("gives nothing for a track that isn't loaded", () => {
    expect(brief("missing")).toBeUndefined();
  });
});
