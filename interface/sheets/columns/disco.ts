// Exports of the DISCO music-sharing service: their own columns are skipped, the track id is
// kept in a text field, a playlist column of "x" marks becomes a check (or is skipped when it
// marks every row), and version rows fold into a "Versions" column of their main track.

import { collapse, normaliseHeader } from "../cells";
import { findHeaderRow } from "./header";
import { discoHeaders } from "./targets";

const READ_ONLY = /^\[read-only\]/i;

export function isDiscoSheet(headerRow: readonly string[]): boolean {
  const keys = new Set(headerRow.map(normaliseHeader));
  if (keys.has("track id") && (keys.has("grouping") || keys.has("pronumber") || keys.has("main track id"))) return true;
  return headerRow.some((h) => READ_ONLY.test(h.trim()));
}

export function discoListColumn(
  headerRow: readonly string[],
  dataRows: readonly (readonly string[])[],
): { index: number; name: string; all: boolean } | undefined {
  const counted = dataRows.filter((row) => row.some((cell) => cell.trim() !== ""));
  for (let index = 0; index < headerRow.length; index++) {
    const name = collapse(headerRow[index] ?? "");
    if (name === "" || discoHeaders.has(normaliseHeader(name)) || READ_ONLY.test(name)) continue;
    const cells = counted.map((row) => (row[index] ?? "").trim()).filter((c) => c !== "");
    if (cells.length > 0 && cells.every((c) => c.toLowerCase() === "x")) {
      return { index, name, all: cells.length === counted.length };
    }
  }
  return undefined;
}

export interface FoldedSheet {
  rows: string[][];
  folded: number;
  orphans: number;
  disco: boolean;
}

// Run on the raw grid before the analysis.
export function foldDiscoVersions(rows: readonly (readonly string[])[]): FoldedSheet {
  const unchanged = (orphans: number, disco: boolean): FoldedSheet => ({
    rows: rows.map((r) => [...r]), folded: 0, orphans, disco,
  });
  const headerIndex = findHeaderRow(rows);
  if (headerIndex < 0 || !isDiscoSheet(rows[headerIndex])) return unchanged(0, false);
  const header = rows[headerIndex].map(normaliseHeader);
  const col = (name: string) => header.indexOf(name);
  const mainCol = col("main track id");
  if (mainCol < 0) return unchanged(0, true);
  const idCol = col("track id");
  const labelCol = col("version label");
  const titleCol = col("title");
  const cell = (row: readonly string[], c: number) => (c < 0 ? "" : (row[c] ?? "").trim());

  const data = rows.slice(headerIndex + 1);
  const mains = new Map<string, number>();
  data.forEach((row, i) => {
    const id = cell(row, idCol);
    const main = cell(row, mainCol);
    if (id !== "" && (main === "" || main === id)) mains.set(id, i);
  });
  const labels = new Map<number, string[]>();
  const foldedAway = new Set<number>();
  let orphans = 0;
  data.forEach((row, i) => {
    const id = cell(row, idCol);
    const main = cell(row, mainCol);
    if (main === "" || (id !== "" && main === id)) return;
    const target = mains.get(main);
    if (target === undefined) {
      orphans++;
      return;
    }
    const label = collapse((cell(row, labelCol) || cell(row, titleCol)).replace(/[,;]/g, " "));
    if (label !== "") labels.set(target, [...(labels.get(target) ?? []), label]);
    foldedAway.add(i);
  });
  if (foldedAway.size === 0) return unchanged(orphans, true);
  const width = Math.max(...rows.map((r) => r.length));
  const padded = (row: readonly string[]) => [...row, ...Array<string>(width - row.length).fill("")];
  return {
    rows: [
      ...rows.slice(0, headerIndex).map((r) => [...r]),
      [...padded(rows[headerIndex]), "Versions"],
      ...data.flatMap((row, i) => (foldedAway.has(i) ? [] : [[...padded(row), (labels.get(i) ?? []).join(", ")]])),
    ],
    folded: foldedAway.size,
    orphans,
    disco: true,
  };
}
