// The catalogue table's arithmetic, kept apart from its drawing: which columns fit a width
// (with a 6 px hysteresis so columns don't flicker at the border), the virtual window of
// rows over a pitch snapped to device pixels, sorting, and the cut of a long title so that
// a search match stays in view.

import { currentLocale } from "../../shell/texts";
import { compareCatalogNoDirected, type Track } from "../store";

// ---- columns by width ----

export const PLATFORM_DOT_PX = 26;
export const GROUP_GAP_PX = 16;
export const PLATFORMS_MARGIN_PX = 24;
export const COLUMN_GAP_PX = 16;
// Tick box, play button, gaps and the title's minimum.
export const FIXED_ROW_PX = 32 + 26 + 16 + 26 + 220;
export const HIDE_HYSTERESIS_PX = 6;

export function columnMinWidth(key: string): number {
  if (key.startsWith("attr:")) return 96;
  if (key.startsWith("check:")) return 76;
  switch (key) {
    case "desc":
    case "notes":
    case "stems":
      return 52;
    case "projectFolder":
    case "projectFile":
    case "versionsFolder":
      return 64;
    case "tags":
    case "versions":
      return 56;
    case "codes":
      return 62;
    default:
      return 96;
  }
}

// Lower ranks go first when the width runs out.
export function hidingRank(key: string): number {
  if (key.startsWith("attr:")) return 4;
  if (key.startsWith("check:")) return 9;
  switch (key) {
    case "desc":
      return 1;
    case "notes":
      return 2;
    case "stems":
      return 3;
    case "usecase":
      return 5;
    case "mood":
      return 6;
    case "genresub":
      return 7;
    case "projectFolder":
    case "projectFile":
    case "versionsFolder":
      return 8;
    case "tags":
      return 10;
    case "versions":
      return 11;
    case "codes":
      return 12;
    case "musicalKey":
      return 13;
    default:
      return 14;
  }
}

export function platformsWidth(platformCount: number, groupGaps: number): number {
  return PLATFORM_DOT_PX * Math.max(1, platformCount) + GROUP_GAP_PX * groupGaps;
}

// Where each platform's dot box starts in the platforms cell (px before the interface
// size): one 26 px box per platform, and a 16 px gap before each that starts a group.
export function dotLefts(platformIds: readonly string[], groupStarts: ReadonlySet<string>): number[] {
  let x = 0;
  return platformIds.map((id) => {
    if (groupStarts.has(id)) x += GROUP_GAP_PX;
    const left = x;
    x += PLATFORM_DOT_PX;
    return left;
  });
}

// The columns that don't fit `width` (columns in display order; `platformsPx` is the
// platforms cell's fixed width).
export function hiddenForWidth(width: number, columns: readonly string[], platformsPx: number): Set<string> {
  const hidden = new Set<string>();
  const hasPlatforms = columns.includes("platforms");
  const others = columns.filter((k) => k !== "platforms");
  let total = FIXED_ROW_PX + (hasPlatforms ? COLUMN_GAP_PX + platformsPx : 0);
  for (const k of others) total += COLUMN_GAP_PX + columnMinWidth(k);
  const platformsAt = columns.indexOf("platforms");
  const margin = () =>
    hasPlatforms && !hidden.has("platforms") && columns.slice(platformsAt + 1).some((k) => !hidden.has(k)) ? PLATFORMS_MARGIN_PX : 0;
  // Within a rank the rightmost column goes first.
  const order = others
    .map((k, i) => ({ k, i }))
    .sort((a, b) => hidingRank(a.k) - hidingRank(b.k) || b.i - a.i)
    .map(({ k }) => k);
  for (const k of order) {
    if (total + margin() <= width) return hidden;
    hidden.add(k);
    total -= COLUMN_GAP_PX + columnMinWidth(k);
  }
  if (hasPlatforms && total + margin() > width) hidden.add("platforms");
  return hidden;
}

// The hidden set for a new width: what doesn't fit, plus what was hidden before and would
// still be hidden 6 px narrower, so a column comes back only with 6 px to spare.
export function columnsHiddenByWidth(
  width: number,
  columns: readonly string[],
  platformsPx: number,
  before: ReadonlySet<string>,
): Set<string> {
  const now = hiddenForWidth(width, columns, platformsPx);
  if (before.size === 0) return now;
  const narrower = hiddenForWidth(width - HIDE_HYSTERESIS_PX, columns, platformsPx);
  for (const k of before) if (narrower.has(k)) now.add(k);
  return now;
}

// ---- rows ----

export const FIRST_WINDOW_ROWS = 40;
export const ROW_PITCH_GUESS = 64;
export const ROW_GAP_PX = 6;
export const OVERSCAN_ROWS = 8;
export const DIVIDER_PX = 34;

export interface RowWindow {
  start: number;
  end: number;
  padTop: number;
  padBottom: number;
}

// How many rows a window over a view holds: the rows that fill the view plus the margins
// above and below (fewer only at the end of the list).
export function rowSlots(viewHeight: number, pitch: number): number {
  return Math.ceil(viewHeight / pitch) + 2 * OVERSCAN_ROWS;
}

// The drawn row that shows the row at `index`, for `slots` as long as the window: the row
// scrolled out at one end hands its elements to the row scrolled in at the other, so
// scrolling changes rows rather than making new ones.
export function rowSlot(index: number, slots: number): number {
  return index % slots;
}

export function rowWindow(scroll: number, viewHeight: number, count: number, pitch: number, gap: number): RowWindow {
  const top = Math.min(Math.max(0, scroll), count * pitch);
  const start = Math.max(0, Math.floor(top / pitch) - OVERSCAN_ROWS);
  const end = Math.min(count, start + Math.ceil(viewHeight / pitch) + 2 * OVERSCAN_ROWS);
  return {
    start,
    end,
    padTop: start > 0 ? start * pitch - gap : 0,
    padBottom: end < count ? (count - end) * pitch - gap : 0,
  };
}

// The row pitch from the first row's drawn height: divided by the zoom, plus the gap, then
// rounded up to the device-pixel grid of zoom × ratio. The rounding goes into the gap.
export function snapPitch(height: number, zoom: number, gap: number, ratio: number) {
  const raw = height / zoom + gap;
  const grid = 1 / (zoom * ratio);
  const pitch = Math.ceil(raw / grid - 1e-6) * grid;
  const snap = pitch - raw;
  return { pitch, gap: gap + snap, snap };
}

// How far the list's top must move down to sit on a device pixel.
export function listSnap(top: number, zoom: number, ratio: number): number {
  const device = top * zoom * ratio;
  return (Math.ceil(device - 1e-6) - device) / (zoom * ratio);
}

// Where `reveal` scrolls a row to: its middle in the middle of the view.
export function revealScrollTop(index: number, pitch: number, viewHeight: number): number {
  return Math.max(0, index * pitch - viewHeight / 2 + pitch / 2);
}

// ---- sorting ----

export type SortKey = "title" | "number" | null;
export type SortDir = "asc" | "desc";

export function sortRows<T extends Pick<Track, "title" | "catalogNo">>(rows: readonly T[], key: SortKey, dir: SortDir): T[] {
  if (!key) return [...rows];
  const sign = dir === "desc" ? -1 : 1;
  if (key === "number") return [...rows].sort((a, b) => compareCatalogNoDirected(a.catalogNo, b.catalogNo, sign));
  const collator = new Intl.Collator(currentLocale());
  return [...rows].sort((a, b) => sign * collator.compare(a.title, b.title));
}

// A click on the title head: any other sort → title A–Z → Z–A → load order.
export function nextTitleSort(key: SortKey, dir: SortDir): { key: SortKey; dir: SortDir } {
  if (key !== "title") return { key: "title", dir: "asc" };
  if (dir === "asc") return { key: "title", dir: "desc" };
  return { key: null, dir: "asc" };
}

// ---- long titles ----

// Where a title that doesn't fit is cut so that its match [start, end) is seen: no cut when
// the text up to the match's end fits; else after the earliest blank before the match from
// which "…" and the text up to the match's end fit; else at the match itself.
export function titleCut(text: string, start: number, end: number, fits: (shown: string) => boolean): number {
  if (fits(text.slice(0, end))) return 0;
  for (let i = 0; i < start; i++) {
    if (/\s/.test(text[i]) && fits("…" + text.slice(i + 1, end))) return i + 1;
  }
  return start;
}
