// Titles of rows: the first filled title column, and a title made from a web address when
// that is all the row has.

import { collapse } from "./header";

export type TitleColumns = number | readonly number[];

const columnsOf = (cols: TitleColumns): readonly number[] =>
  typeof cols === "number" ? (cols < 0 ? [] : [cols]) : cols;

export function isWebAddress(text: string): boolean {
  return /^(https?:\/\/|www\.)/i.test(text);
}

export function titleCellIndex(row: readonly string[], titleColumns: TitleColumns): number {
  let firstLink = -1;
  for (const col of columnsOf(titleColumns)) {
    const cell = collapse(row[col] ?? "");
    if (cell === "") continue;
    if (isWebAddress(cell)) {
      if (firstLink < 0) firstLink = col;
      continue;
    }
    return col;
  }
  return firstLink;
}

export function rowTitle(row: readonly string[], titleColumns: TitleColumns): string {
  const index = titleCellIndex(row, titleColumns);
  if (index < 0) return "";
  const cell = collapse(row[index] ?? "");
  return isWebAddress(cell) ? (titleFromLink(cell) ?? cell) : cell;
}

const NEVER_TITLE = new Set([
  "item", "items", "track", "tracks", "music", "audio", "song", "songs", "p", "en", "stock-music",
  "royalty-free-music", "details",
]);

function decode(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

export function titleFromLink(address: string): string | undefined {
  let url: URL;
  try {
    url = new URL(/^www\./i.test(address) ? `https://${address}` : address);
  } catch {
    return undefined;
  }
  const segments = url.pathname.split("/").map(decode);
  for (let i = segments.length - 1; i >= 0; i--) {
    const segment = segments[i].replace(/\.(html?|php)$/i, "").trim();
    if (segment === "" || /^\d+$/.test(segment) || NEVER_TITLE.has(segment.toLowerCase())) continue;
    const parts = segment.split(/[-_+\s]+/).filter((p) => p !== "" && !/^\d{5,}$/.test(p));
    if (parts.length === 0) continue;
    if (!parts.some((p) => /\p{L}/u.test(p))) continue;
    if (parts.every((p) => /\d/.test(p))) continue;
    return parts
      .map((p) => {
        const [first, ...rest] = Array.from(p);
        return first.toUpperCase() + rest.join("");
      })
      .join(" ");
  }
  return undefined;
}
