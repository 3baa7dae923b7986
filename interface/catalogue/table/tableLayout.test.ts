import {
  columnsHiddenByWidth,
  dotLefts,
  hiddenForWidth,
  listSnap,
  nextTitleSort,
  platformsWidth,
  revealScrollTop,
  rowSlot,
  rowSlots,
  rowWindow,
  snapPitch,
  sortRows,
  titleCut,
  type SortDir,
  type SortKey,
} from "./tableLayout";

const COLUMNS = ["platforms", "bpm", "musicalKey", "genresub", "mood", "usecase", "tags", "desc", "notes", "codes", "versions", "stems"];
const PLATFORMS = platformsWidth(3, 1); // 3 dots and one group gap

// The width at which nothing of `columns` needs hiding.
function fullWidth(columns: readonly string[]): number {
  let w = 200;
  while (hiddenForWidth(w, columns, PLATFORMS).size > 0) w++;
  return w;
}

describe("columns hidden by width", () => {
  it("narrowing hides desc first and bpm last, then the platforms", () => {
    const order: string[] = [];
    let seen = new Set<string>();
    for (let w = fullWidth(COLUMNS); w > 0; w -= 1) {
      const now = hiddenForWidth(w, COLUMNS, PLATFORMS);
      for (const k of now) if (!seen.has(k)) order.push(k);
      seen = now;
    }
    expect(order).toEqual(["desc", "notes", "stems", "usecase", "mood", "genresub", "tags", "versions", "codes", "musicalKey", "bpm", "platforms"]);
  });

  it("keeps a 24 px margin after the platforms only while a column follows them", () => {
    const w = fullWidth(["platforms", "bpm"]);
    // 320 + (16 + 94) + (16 + 96) + 24 margin
    expect(w).toBe(320 + 16 + PLATFORMS + 16 + 96 + 24);
    expect(fullWidth(["bpm", "platforms"])).toBe(320 + 16 + PLATFORMS + 16 + 96);
    expect(fullWidth(["platforms"])).toBe(320 + 16 + PLATFORMS);
  });

  it.each<[number, boolean]>([
    [0, true],
    [5, true],
    [6, false],
  ])("a hidden column stays hidden %s px past the width where it fits: %s", (extra, stillHidden) => {
    const t = fullWidth(COLUMNS);
    const before = hiddenForWidth(t - 1, COLUMNS, PLATFORMS);
    expect(before).toEqual(new Set(["desc"]));
    expect(columnsHiddenByWidth(t + extra, COLUMNS, PLATFORMS, before).has("desc")).toBe(stillHidden);
  });

  it("platform width counts one dot at least and 16 px per group gap", () => {
    expect(platformsWidth(0, 0)).toBe(26);
    expect(platformsWidth(4, 2)).toBe(4 * 26 + 32);
  });
});

describe("dot columns", () => {
  it("each dot box starts 26 px after the last, 16 px more where a group starts, and the last ends at the cell's width", () => {
    const ids = ["a", "b", "c", "d", "e"];
    const starts = new Set(["c", "e"]);
    const lefts = dotLefts(ids, starts);
    expect(lefts).toEqual([0, 26, 68, 94, 136]);
    expect(lefts.at(-1)! + 26).toBe(platformsWidth(ids.length, starts.size));
  });
});

describe("virtual rows", () => {
  it.each<[number, number]>([
    [900, 64],
    [300, 44],
    [2400, 64],
  ])("rows keep their element while scrolled: in a view of %i px at a pitch of %i, every window's rows take distinct slots", (view, pitch) => {
    const slots = rowSlots(view, pitch);
    const count = 10_000;
    for (let scroll = 0; scroll <= count * pitch; scroll += 37 * pitch + 13) {
      const { start, end } = rowWindow(scroll, view, count, pitch, 6);
      const taken = new Set<number>();
      for (let i = start; i < end; i++) taken.add(rowSlot(i, slots));
      expect(taken.size).toBe(end - start);
    }
  });

  it("renders from 8 rows above the view to 8 below it, with padding that keeps the scroll height", () => {
    const count = 10_000;
    const w = rowWindow(64 * 1000, 640, count, 64, 6);
    expect(w).toEqual({ start: 992, end: 992 + 10 + 16, padTop: 992 * 64 - 6, padBottom: (count - 1018) * 64 - 6 });
    expect(w.padTop + (w.end - w.start) * 64 + w.padBottom + 12).toBe(count * 64);
  });

  it.each<[string, number, number, { start: number; end: number; padTop: number; padBottom: number }]>([
    ["at the top", 0, 100, { start: 0, end: 26, padTop: 0, padBottom: 74 * 64 - 6 }],
    ["clamped past the end", 1e9, 100, { start: 92, end: 100, padTop: 92 * 64 - 6, padBottom: 0 }],
    ["clamped above the top", -500, 10, { start: 0, end: 10, padTop: 0, padBottom: 0 }],
  ])("%s", (_n, scroll, count, expected) => {
    expect(rowWindow(scroll, 640, count, 64, 6)).toEqual(expected);
  });

  it.each<[number, number, number]>([
    [58, 1, 1],
    [58.4, 1, 1],
    [58.4, 1, 1.25],
    [63.8, 1.1, 1],
    [63.8, 1.25, 1.5],
  ])("snaps the pitch of a %s px row at zoom %s and ratio %s onto the device grid", (h, zoom, ratio) => {
    const { pitch, gap, snap } = snapPitch(h, zoom, 6, ratio);
    const device = pitch * zoom * ratio;
    expect(Math.abs(device - Math.round(device))).toBeLessThan(1e-6);
    expect(pitch).toBeGreaterThanOrEqual(h / zoom + 6 - 1e-9);
    expect(pitch - (h / zoom + 6)).toBeLessThan(1 / (zoom * ratio) + 1e-9);
    expect(gap).toBeCloseTo(6 + snap, 9);
  });

  it("moves the list's top to the next device pixel", () => {
    expect(listSnap(100.4, 1, 1.25)).toBeCloseTo(0.4, 9);
    expect(listSnap(100, 1, 1)).toBe(0);
  });

  it("reveals a row in the middle of the view, never above the top", () => {
    expect(revealScrollTop(100, 70, 700)).toBe(100 * 70 - 350 + 35);
    expect(revealScrollTop(2, 70, 700)).toBe(0);
  });
});

describe("sorting", () => {
  const rows = [
    { title: "beta", catalogNo: "10" },
    { title: "Alpha", catalogNo: null },
    { title: "Gamma", catalogNo: "2" },
    { title: "alpha two", catalogNo: " " },
  ];
  it.each<[SortKey, SortDir, string[]]>([
    [null, "asc", ["beta", "Alpha", "Gamma", "alpha two"]],
    ["title", "asc", ["Alpha", "alpha two", "beta", "Gamma"]],
    ["title", "desc", ["Gamma", "beta", "alpha two", "Alpha"]],
    ["number", "asc", ["Gamma", "beta", "Alpha", "alpha two"]],
    ["number", "desc", ["beta", "Gamma", "Alpha", "alpha two"]],
  ])("%s %s", (key, dir, titles) => {
    expect(sortRows(rows, key, dir).map((r) => r.title)).toEqual(titles);
  });

  it("three clicks on the title head return to the load order", () => {
    let s: { key: SortKey; dir: SortDir } = { key: "number", dir: "desc" };
    const seen: string[] = [];
    for (let i = 0; i < 3; i++) {
      s = nextTitleSort(s.key, s.dir);
      seen.push(`${s.key}:${s.dir}`);
    }
    expect(seen).toEqual(["title:asc", "title:desc", "null:asc"]);
  });
});

describe("cutting a long title around its match", () => {
  // One character is 1 px; the cell is 20 px wide.
  const fits = (s: string) => s.length <= 20;
  it.each<[string, string, string, number]>([
    ["no cut when the text up to the match's end fits", "Night drive home again and again", "drive", 0],
    ["after the earliest blank from which the match fits", "The long road to the quiet harbour lights", "harbour", 17],
    ["at the match when no blank works", "Averyveryverylongwordbeforematchx", "match", 27],
  ])("%s", (_name, title, query, expected) => {
    const start = title.toLowerCase().indexOf(query);
    expect(titleCut(title, start, start + query.length, fits)).toBe(expected);
  });
});
