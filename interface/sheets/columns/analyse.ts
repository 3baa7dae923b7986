// The analysis of a whole sheet: a proposed target for every column, the title columns, and
// which data rows are tracks.

import { collapse, findYear, normaliseHeader, rowTitle } from "../cells";
import { aliasFromHeader } from "../platformwords";
import { discoListColumn, isDiscoSheet } from "./disco";
import { suggestTarget, type Why } from "./suggest";
import { SKIP, targetKey, titleLikeWords, track, workColumnName, type ImportTarget, type MapContext, type TrackKey } from "./targets";

export type SkipNote = "disco-list" | "disco-own" | "disco-versions" | "one-name";

export interface ColumnAnalysis {
  index: number;
  header: string;
  samples: string[];
  filled: number;
  suggestion: ImportTarget;
  why: Why;
  skipNote?: SkipNote;
}

export interface SheetAnalysis {
  columns: ColumnAnalysis[];
  dataRows: string[][];
  trackRows: string[][];
  dividers: string[][];
  titleFallbacks: number[];
  titleLike: number[];
  workColumns: string[];
}

const SAMPLE_LIMIT = 400;

// At most 400 evenly spaced values, so a long sheet is judged in bounded time.
export function sampleValues(values: readonly string[]): string[] {
  if (values.length <= SAMPLE_LIMIT) return [...values];
  const step = values.length / SAMPLE_LIMIT;
  return Array.from({ length: SAMPLE_LIMIT }, (_, i) => values[Math.floor(i * step)]);
}

const TITLE_LIKE = new RegExp(`(^| )(${titleLikeWords.join("|")})( |$)`, "u");

function fieldNamed(name: string, context: MapContext): ImportTarget {
  const wanted = name.trim().toLowerCase();
  const field = context.textFields.find((f) => f.name.trim().toLowerCase() === wanted);
  return field ? { kind: "field", fieldId: field.id } : { kind: "newField", name: name.trim() };
}

function applyDiscoRules(
  columns: ColumnAnalysis[],
  all: readonly string[][],
  headers: readonly string[],
  dataRows: readonly string[][],
  context: MapContext,
): void {
  const list = discoListColumn(headers, dataRows);
  const set = (c: ColumnAnalysis, target: ImportTarget, note?: SkipNote) => {
    c.suggestion = target;
    const skippedEmpty = target.kind === "skip" && c.filled === 0;
    c.why = skippedEmpty ? "empty" : "header";
    if (target.kind === "skip" && c.filled > 0 && note) c.skipNote = note;
    else delete c.skipNote;
  };
  for (const c of columns) {
    const n = normaliseHeader(c.header);
    if (list && c.index === list.index) {
      if (list.all) set(c, SKIP, "disco-list");
      else {
        const wanted = c.header.trim().toLowerCase();
        const check = context.checks.find((k) => k.name.trim().toLowerCase() === wanted);
        set(c, check ? { kind: "check", checkId: check.id } : { kind: "newCheck", name: c.header.trim() });
      }
    } else if (/^\[read-only\]/i.test(c.header)) set(c, SKIP, "disco-own");
    else if (n === "main track id" || n === "nesting position" || n === "version label") set(c, SKIP, "disco-versions");
    else if (c.filled > 0) {
      if (n === "track id") set(c, fieldNamed("DISCO ID", context));
      else if (n === "artist" || n === "composer") {
        const distinct = new Set(all[c.index].map((v) => v.toLowerCase()));
        set(c, distinct.size <= 1 ? SKIP : fieldNamed(c.header, context), "one-name");
      } else if (n === "internal comment" || n === "client comment") set(c, fieldNamed(c.header, context));
    }
  }
}

export function analyseSheet(rows: readonly (readonly string[])[], context: MapContext, headerRow: number): SheetAnalysis {
  const headers = headerRow >= 0 ? (rows[headerRow] ?? []) : [];
  const dataRows = rows.slice(headerRow >= 0 ? headerRow + 1 : 0).map((r) => [...r]);
  const width = rows.reduce((w, r) => Math.max(w, r.length), 0);

  const all: string[][] = [];
  const columns: ColumnAnalysis[] = [];
  const seenHeaders = new Set<string>();
  for (let index = 0; index < width; index++) {
    const header = collapse(headers[index] ?? "");
    const values = dataRows.map((r) => (r[index] ?? "").trim()).filter((v) => v !== "");
    all.push(values);
    const sampled = sampleValues(values);
    const samples = [...new Set(sampled)].slice(0, 3);
    const n = normaliseHeader(header);
    let { target, why } = suggestTarget(header, sampled, context);
    if (n !== "" && seenHeaders.has(n)) {
      const field = target.kind === "track" && target.key === "musicalKey" ? fieldNamed(header, context) : undefined;
      if (field && !columns.some((c) => targetKey(c.suggestion) === targetKey(field))) {
        target = field;
        why = field.kind === "field" ? "header" : "new";
      } else if (!(target.kind === "track" && why === "values")) {
        target = SKIP;
        why = "duplicate";
      }
    }
    if (n !== "") seenHeaders.add(n);
    columns.push({ index, header, samples, filled: values.length, suggestion: target, why });
  }

  if (headers.length > 0 && isDiscoSheet(headers)) applyDiscoRules(columns, all, headers, dataRows, context);

  const toCreate = columns.flatMap((c) => (c.suggestion.kind === "platform" && c.suggestion.platformId === undefined ? [{ name: c.suggestion.name }] : []));
  if (toCreate.length > 0) {
    for (const c of columns) {
      if (c.suggestion.kind !== "newField") continue;
      const alias = aliasFromHeader(c.header, context.platforms, toCreate);
      if (alias) {
        c.suggestion = alias;
        c.why = "header";
      }
    }
  }

  const byKey = new Map<TrackKey, ColumnAnalysis[]>();
  for (const c of columns) {
    if (c.suggestion.kind === "track" && c.suggestion.key !== "tags") {
      byKey.set(c.suggestion.key, [...(byKey.get(c.suggestion.key) ?? []), c]);
    }
  }
  for (const group of byKey.values()) {
    if (group.length < 2) continue;
    const keeper = group.reduce((best, c) => (c.filled > best.filled ? c : best));
    for (const c of group) {
      if (c === keeper) continue;
      c.suggestion = SKIP;
      c.why = "taken";
      delete c.skipNote;
    }
  }

  const titleLike = columns
    .filter((c) => c.filled > 0 && TITLE_LIKE.test(normaliseHeader(c.header)))
    .sort((a, b) => b.filled - a.filled || a.index - b.index)
    .map((c) => c.index);
  const isTitle = (c: ColumnAnalysis) => c.suggestion.kind === "track" && c.suggestion.key === "title";
  if (!columns.some(isTitle)) {
    const promoted =
      titleLike.map((i) => columns[i]).find((c) => c.suggestion.kind !== "alias" && c.suggestion.kind !== "platform") ??
      titleLike.map((i) => columns[i]).find((c) => c.suggestion.kind === "alias");
    if (promoted) {
      promoted.suggestion = track("title");
      promoted.why = "promoted";
      delete promoted.skipNote;
    }
  }
  const titleColumn = columns.find(isTitle)?.index;
  const titleFallbacks = titleColumn === undefined ? [] : titleLike.filter((i) => i !== titleColumn);
  const chain = titleColumn === undefined ? [] : [titleColumn, ...titleFallbacks];
  const trackRows: string[][] = [];
  const dividers: string[][] = [];
  for (const row of dataRows) {
    if (rowTitle(row, chain) !== "") trackRows.push(row);
    else if (row.some((cell) => findYear(cell) !== undefined)) dividers.push(row);
  }
  const workColumns = columns
    .filter((c) => c.suggestion.kind === "skip" && workColumnName(c.header) !== undefined)
    .map((c) => c.header);
  return { columns, dataRows, trackRows, dividers, titleFallbacks, titleLike, workColumns };
}
