// Counts the wizard shows beside a mapping: cells that won't read, titles made from web
// addresses, and how repeated titles will fold into tracks.

import {
  dateOrder, findYear, firstNumber, identitiesAgree, mergeIdentity, parseImportDate, rowIdentity, rowTitle,
  titleCellIndex, titleFromLink, isWebAddress, collapse, type RowIdentity, type TitleColumns,
} from "../cells";
import { emptyValueWords, type ImportTarget } from "./targets";

export function countUnreadable(rows: readonly (readonly string[])[], column: number, target: ImportTarget): number {
  if (target.kind !== "track" || !(target.key === "date" || target.key === "year" || target.key === "bpm")) return 0;
  const cells = rows
    .map((r) => (r[column] ?? "").trim())
    .filter((c) => c !== "" && !emptyValueWords.has(c.toLowerCase()));
  const order = dateOrder(cells);
  const reads = (c: string) =>
    target.key === "date" ? parseImportDate(c, order) !== undefined
    : target.key === "year" ? findYear(c) !== undefined
    : firstNumber(c) !== undefined;
  return cells.filter((c) => !reads(c)).length;
}

export function countLinkTitles(rows: readonly (readonly string[])[], titleColumns: TitleColumns): { count: number; example?: string } {
  let count = 0;
  let example: string | undefined;
  for (const row of rows) {
    const index = titleCellIndex(row, titleColumns);
    if (index < 0) continue;
    const cell = collapse(row[index] ?? "");
    if (!isWebAddress(cell)) continue;
    const title = titleFromLink(cell);
    if (title === undefined) continue;
    count++;
    example ??= title;
  }
  return { count, example };
}

export interface MergePreview {
  merged: number;
  separate: number;
  mergedTitles: string[];
  separateTitles: string[];
}

// `existingTitles`: trimmed, lower-cased titles already in the catalogue (none under the
// policy that adds every row).
export function previewMerges(
  dataRows: readonly (readonly string[])[],
  targets: readonly (ImportTarget | undefined)[],
  titleColumns: TitleColumns,
  existingTitles: ReadonlySet<string>,
): MergePreview {
  const preview: MergePreview = { merged: 0, separate: 0, mergedTitles: [], separateTitles: [] };
  const hasTitles = typeof titleColumns === "number" ? titleColumns >= 0 : titleColumns.length > 0;
  if (!hasTitles) return preview;
  const seen = new Map<string, RowIdentity[]>();
  for (const row of dataRows) {
    const title = rowTitle(row, titleColumns);
    const key = title.trim().toLowerCase();
    if (key === "" || existingTitles.has(key)) continue;
    const identity = rowIdentity(row, targets);
    const group = seen.get(key);
    if (!group) {
      seen.set(key, [identity]);
      continue;
    }
    const agreeing = group.find((other) => identitiesAgree(other, identity));
    if (agreeing) {
      mergeIdentity(agreeing, identity);
      preview.merged++;
      if (!preview.mergedTitles.includes(title)) preview.mergedTitles.push(title);
    } else {
      group.push(identity);
      preview.separate++;
      if (!preview.separateTitles.includes(title)) preview.separateTitles.push(title);
    }
  }
  return preview;
}
