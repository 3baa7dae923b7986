// Pure reading of data rows for the import: divider years, one row's values through the
// mapped columns, release cells, and the wizard's previews of new stages and releases.

import { splitDurations } from "../../catalogue/store";
import { planReleaseImport, splitReleaseCell } from "../../catalogue/releases";
import {
  decideStage, findYear, firstNumber, identitiesAgree, isTick, isUploadedWord, mergeIdentity, parseImportDate, rowIdentity,
  rowTitle, splitListValues, titleCellIndex, type DateOrder, type RowIdentity,
} from "../cells";
import type { ImportTarget } from "../columns";
import { rowStatuses, type WordPlatform } from "../platformwords";
import type { DuplicatePolicy, ImportColumns, ImportDate, ImportPlan, ReleaseRow, RowValues } from "./types";

export function dataRowsOf(rows: readonly (readonly string[])[], headerRow: number): readonly (readonly string[])[] {
  return headerRow < 0 ? rows : rows.slice(headerRow + 1);
}

const cell = (row: readonly string[], col: number | undefined) => (col === undefined ? "" : (row[col] ?? "").trim());

// The column mapped to `title` first, then the plan's other title columns in order.
export function titleColumnsOf(targets: readonly (ImportTarget | undefined)[], titleFrom: readonly number[] = []): number[] {
  const main = targets.findIndex((t) => t?.kind === "track" && t.key === "title");
  if (main < 0) return [];
  return [main, ...titleFrom.filter((c) => c !== main)];
}

const asNumber = (text: string): number | undefined => {
  const t = text.trim();
  if (t === "") return undefined;
  const n = Number(t);
  return Number.isFinite(n) ? n : undefined;
};

// A titleless row holding a year closes the rows collected since the previous one, giving
// them that previous year; a numbering restart (a number of at most 2 after one of at least
// 10) inside a group marks the rows before it as the year before.
export function yearsFromDividers(
  dataRows: readonly (readonly string[])[],
  titleColumns: readonly number[],
  numberColumn?: number,
): (number | undefined)[] {
  const years: (number | undefined)[] = dataRows.map(() => undefined);
  let current: number | undefined;
  let group: { index: number; number?: number }[] = [];
  const close = (year: number | undefined) => {
    if (year !== undefined) {
      let restart = -1;
      let last: number | undefined;
      for (let k = 0; k < group.length; k++) {
        const n = group[k].number;
        if (n === undefined) continue;
        if (n <= 2 && last !== undefined && last >= 10) {
          restart = k;
          break;
        }
        last = n;
      }
      group.forEach((r, k) => (years[r.index] = restart >= 0 && k < restart ? year - 1 : year));
    }
    group = [];
  };
  dataRows.forEach((row, index) => {
    if (rowTitle(row, titleColumns) === "") {
      let year: number | undefined;
      for (const c of row) {
        year = findYear(c ?? "");
        if (year !== undefined) break;
      }
      if (year === undefined) return;
      close(current);
      current = year;
      return;
    }
    group.push({ index, number: numberColumn === undefined ? undefined : asNumber(row[numberColumn] ?? "") });
  });
  close(current);
  return years;
}

export interface RowReading {
  cols: ImportColumns;
  titleColumns: readonly number[];
  dateOrder: DateOrder;
  context: readonly WordPlatform[];
}

function readDate(row: readonly string[], r: RowReading, dividerYear: number | undefined): ImportDate | undefined {
  const dateCell = cell(row, r.cols.dateIndex);
  const reading = dateCell === "" ? undefined : parseImportDate(dateCell, r.dateOrder);
  if (reading) return { ...reading, year: Number(reading.iso.slice(0, 4)) };
  const year = findYear(cell(row, r.cols.yearIndex)) ?? dividerYear;
  return year === undefined ? undefined : { iso: `${year}-01-01`, precision: "year", year };
}

function addValues(into: Map<string, string[]>, listId: string, values: readonly string[]) {
  let list = into.get(listId);
  if (!list) into.set(listId, (list = []));
  for (const v of values) if (!list.includes(v)) list.push(v);
}

export function readRowValues(row: readonly string[], r: RowReading, dividerYear?: number): RowValues {
  const { cols } = r;
  // A field column that gave this row its title as a fallback is not written as a field too.
  const titleCell = titleCellIndex(row, r.titleColumns);
  const gaveTitle = (col: number) => col === titleCell && col !== cols.titleIndex;
  const values = new Map<string, string>();
  for (const [col, column] of cols.trackCols) {
    if (cols.trackColIsField.has(col) && gaveTitle(col)) continue;
    const raw = cell(row, col);
    const value = column === "bpm" ? firstNumber(raw) : raw;
    if (value !== undefined && value !== "") values.set(column, value);
  }
  for (const [col, column] of cols.vocabCols) {
    const joined = splitListValues(row[col] ?? "").join(", ");
    if (joined !== "") values.set(column, joined);
  }
  const lengthsCell = cell(row, cols.durationsIndex);
  const lengths = splitDurations(lengthsCell);
  const durations = lengthsCell !== "" && lengthsCell !== "-" && lengths.length > 0 ? lengths.join(", ") : undefined;

  const tags: string[] = [];
  for (const col of cols.tagIndexes) {
    for (const t of splitListValues(row[col] ?? "")) {
      const name = t.trim().toLowerCase();
      if (!tags.includes(name)) tags.push(name);
    }
  }

  const attrs = new Map<string, string[]>();
  for (const [col, listId] of cols.attrCols) {
    const raw = cell(row, col);
    if (raw === "") continue;
    if (cols.attrIsCheck.has(col)) {
      if (isTick(raw)) addValues(attrs, listId, ["1"]);
    } else if (cols.attrIsField.has(col)) {
      if (gaveTitle(col)) continue;
      addValues(attrs, listId, [raw]);
    } else {
      addValues(attrs, listId, splitListValues(raw));
    }
  }

  const { statuses, conflict } = rowStatuses(row, cols.statusCols, cols.listCols, cols.wordIds, r.context);
  const aliases: { platformId: string; name: string }[] = [];
  for (const [col, platformId] of cols.aliasCols) {
    const name = cell(row, col);
    if (name !== "") aliases.push({ platformId, name });
  }

  return {
    cols: values,
    date: readDate(row, r, dividerYear),
    durations,
    lengths,
    stems: isUploadedWord(cell(row, cols.stemsIndex)),
    versions: cols.versionsIndex === undefined ? undefined : splitListValues(row[cols.versionsIndex] ?? ""),
    tags,
    attrs,
    statuses,
    conflict,
    aliases,
  };
}

// The row's release cells for a track, when either is filled.
export function releaseRowOf(row: readonly string[], cols: ImportColumns, trackId: string, title: string): ReleaseRow | undefined {
  const release = cell(row, cols.releaseIndex);
  const upc = cell(row, cols.upcIndex);
  if (release === "" && upc === "") return undefined;
  return {
    trackId,
    trackTitle: title,
    titles: release === "" ? [] : splitReleaseCell(release),
    upcs: upc === "" ? [] : splitReleaseCell(upc),
  };
}

// What each titled row becomes under the duplicates policy: a catalogue track, an earlier
// row's track of this sheet (its index), or a new track; rows without a title are left out.
type RowFate = { kind: "existing"; key: string } | { kind: "skip" } | { kind: "twin"; of: number } | { kind: "new" };

function rowFates(
  dataRows: readonly (readonly string[])[],
  targets: readonly (ImportTarget | undefined)[],
  titleColumns: readonly number[],
  policy: DuplicatePolicy,
  existingTitles: ReadonlySet<string>,
): { index: number; title: string; fate: RowFate }[] {
  const out: { index: number; title: string; fate: RowFate }[] = [];
  const seen = new Map<string, { index: number; identity: RowIdentity }[]>();
  dataRows.forEach((row, index) => {
    const title = rowTitle(row, titleColumns);
    if (title === "") return;
    const key = title.trim().toLowerCase();
    const existing = policy !== "add" && existingTitles.has(key);
    if (existing && policy === "skip") {
      out.push({ index, title, fate: { kind: "skip" } });
      return;
    }
    const identity = rowIdentity(row, targets);
    if (existing) {
      out.push({ index, title, fate: { kind: "existing", key } });
      return;
    }
    const earlier = seen.get(key)?.find((t) => identitiesAgree(t.identity, identity));
    if (earlier) {
      mergeIdentity(earlier.identity, identity);
      out.push({ index, title, fate: { kind: "twin", of: earlier.index } });
      return;
    }
    let group = seen.get(key);
    if (!group) seen.set(key, (group = []));
    group.push({ index, identity });
    out.push({ index, title, fate: { kind: "new" } });
  });
  return out;
}

const findTarget = (targets: readonly (ImportTarget | undefined)[], key: string) =>
  targets.findIndex((t) => t?.kind === "track" && t.key === key);

// The board stages an import would create, in row order.
export function previewNewStages(
  dataRows: readonly (readonly string[])[],
  targets: readonly (ImportTarget | undefined)[],
  policy: DuplicatePolicy,
  titleFrom: readonly number[],
  stageNames: readonly string[],
  existingTitles: ReadonlySet<string>,
): string[] {
  const titleColumns = titleColumnsOf(targets, titleFrom);
  const boardCol = findLast(targets, "boardStage");
  if (titleColumns.length === 0 || boardCol < 0) return [];
  const stageCol = findLast(targets, "stage");
  const names = [...stageNames];
  const created: string[] = [];
  for (const { index, fate } of rowFates(dataRows, targets, titleColumns, policy, existingTitles)) {
    if (fate.kind !== "new") continue;
    const row = dataRows[index];
    const { want } = decideStage(row[boardCol] ?? "", stageCol < 0 ? "" : (row[stageCol] ?? ""), names);
    if (want === undefined) continue;
    const key = want.trim().toLowerCase();
    if (names.some((n) => n.trim().toLowerCase() === key)) continue;
    names.push(want.trim());
    created.push(want.trim());
  }
  return created;
}

function findLast(targets: readonly (ImportTarget | undefined)[], key: string): number {
  for (let i = targets.length - 1; i >= 0; i--) {
    const t = targets[i];
    if (t?.kind === "track" && t.key === key) return i;
  }
  return -1;
}

// How many releases an import would create, and how many distinct tracks they would hold.
export function previewReleases(
  dataRows: readonly (readonly string[])[],
  plan: Pick<ImportPlan, "targets" | "onDuplicate" | "titleFrom">,
  existingTitles: ReadonlySet<string>,
  existingReleases: readonly { id: string; title: string; upc: string | null }[],
): { releases: number; tracks: number } {
  const titleColumns = titleColumnsOf(plan.targets, plan.titleFrom);
  const releaseIndex = findLast(plan.targets, "release");
  const upcIndex = findLast(plan.targets, "upc");
  if (findTarget(plan.targets, "title") < 0 || (releaseIndex < 0 && upcIndex < 0)) return { releases: 0, tracks: 0 };
  const cols = { releaseIndex: releaseIndex < 0 ? undefined : releaseIndex, upcIndex: upcIndex < 0 ? undefined : upcIndex } as ImportColumns;
  const releaseRows: ReleaseRow[] = [];
  for (const { index, title, fate } of rowFates(dataRows, plan.targets, titleColumns, plan.onDuplicate, existingTitles)) {
    const trackId =
      fate.kind === "existing" ? `catalogue:${fate.key}` : fate.kind === "twin" ? `row:${fate.of}` : fate.kind === "new" ? `row:${index}` : undefined;
    if (trackId === undefined) continue;
    const r = releaseRowOf(dataRows[index], cols, trackId, title);
    if (r) releaseRows.push(r);
  }
  const planned = planReleaseImport(releaseRows, existingReleases);
  const fresh = new Set(planned.create.map((r) => r.key));
  const tracks = new Set(planned.links.filter((l) => fresh.has(l.releaseId)).map((l) => l.trackId));
  return { releases: planned.create.length, tracks: tracks.size };
}

