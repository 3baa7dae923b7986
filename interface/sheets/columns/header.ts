// Finding the row of column names among the first rows of a sheet.

import { isStatusCell } from "../cells";

export function looksLikeHeaderRow(row: readonly string[]): boolean {
  const cells = row.map((c) => c.trim()).filter((c) => c !== "");
  if (cells.length < 2) return false;
  const statuses = cells.filter((c) => isStatusCell(c)).length;
  if (statuses >= 0.5 * cells.length) return false;
  const wordy = cells.filter((c) => c.length <= 40 && !/^[\d.,\s]+$/.test(c)).length;
  return wordy >= 0.6 * cells.length;
}

// The first of the first six rows that looks like a header row; -1 when none does.
export function findHeaderRow(rows: readonly (readonly string[])[]): number {
  for (let i = 0; i < Math.min(6, rows.length); i++) if (looksLikeHeaderRow(rows[i])) return i;
  return -1;
}
