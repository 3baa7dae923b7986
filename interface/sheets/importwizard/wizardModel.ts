// The wizard's pure side: the catalogue facts read once on opening, a sheet's rows made
// ready for the analysis, the counts shown before an import, the blocker, the list choice
// and the main window's closing message.

import type { Database } from "../../shell/host";
import { translate, translatePlural } from "../../shell/texts";
import { listAllPlatforms } from "../../catalogue/platforms";
import { loadChecks, loadTrackFields, loadVocabLists } from "../../catalogue/fields";
import { loadStages } from "../../catalogue/board";
import { collapse, isStatusCell, rowTitle } from "../cells";
import { foldDiscoVersions, previewMerges, type ImportTarget, type MapContext, type SheetAnalysis } from "../columns";
import { unguardFormula } from "../export";
import type { DuplicatePolicy, ImportResult, ListWordChoice } from "../importengine";
import { collectPlatformWords } from "../platformwords";

export interface CatalogFacts {
  context: MapContext;
  titles: Set<string>;
  numbers: Set<string>;
  releases: { id: string; title: string; upc: string | null }[];
}

const key = (text: string) => text.trim().toLowerCase();

export async function readCatalogFacts(db: Database): Promise<CatalogFacts> {
  const [platforms, stages, titleRows, numberRows, releases] = await Promise.all([
    listAllPlatforms(db),
    loadStages(db),
    db.select<{ title: string | null }>("SELECT title FROM tracks"),
    db.select<{ catalog_no: string | null }>("SELECT catalog_no FROM tracks WHERE catalog_no IS NOT NULL AND TRIM(catalog_no) <> ''"),
    db.select<{ id: string; title: string; upc: string | null }>("SELECT id, title, upc FROM releases"),
  ]);
  const named = (items: readonly { id: string; name: string }[]) => items.map(({ id, name }) => ({ id, name }));
  return {
    context: {
      platforms: platforms.map(({ id, name, code }) => ({ id, name, code })),
      vocabLists: named(loadVocabLists()),
      textFields: named(loadTrackFields()),
      checks: named(loadChecks()),
      stageNames: stages.map((s) => s.name),
    },
    titles: new Set(titleRows.map((r) => key(r.title ?? ""))),
    numbers: new Set(numberRows.map((r) => key(r.catalog_no ?? ""))),
    releases: releases.map((r) => ({ id: r.id, title: r.title, upc: r.upc })),
  };
}

export interface PreparedRows {
  rows: string[][];
  disco: boolean;
  folded: number;
  orphans: number;
}

// Our own export guards formula-like cells with an apostrophe; reading them back drops it
// before DISCO version rows are folded into their main tracks.
export function prepareRows(rows: readonly (readonly string[])[]): PreparedRows {
  const unguarded = rows.map((row) => row.map(unguardFormula));
  const { rows: folded, disco, folded: count, orphans } = foldDiscoVersions(unguarded);
  return { rows: folded, disco, folded: count, orphans };
}

// The title column first, then the title-like columns still switched on.
export function titleChain(targets: readonly ImportTarget[], titleLike: readonly number[], switchedOff: ReadonlySet<number> = new Set()): number[] {
  const main = targets.findIndex((t) => t.kind === "track" && t.key === "title");
  if (main < 0) return [];
  return [main, ...titleLike.filter((c) => c !== main && !switchedOff.has(c))];
}

export interface ImportCounts {
  rows: number;
  inCatalog: number;
  examples: string[];
  merged: number;
  insert: number;
  update: number;
  collisions: number;
}

export function importCounts(
  analysis: SheetAnalysis,
  targets: readonly ImportTarget[],
  chain: readonly number[],
  facts: CatalogFacts,
  policy: DuplicatePolicy,
): ImportCounts {
  const named: string[][] = [];
  const names: string[] = [];
  if (chain.length > 0) {
    for (const row of analysis.dataRows) {
      const name = rowTitle(row, chain);
      if (name.trim() === "") continue;
      named.push(row);
      names.push(name);
    }
  }
  const already = names.filter((n) => facts.titles.has(key(n)));
  const merged = previewMerges(named, targets, chain, policy === "add" ? new Set() : facts.titles).merged;
  const insert = policy === "add" ? Math.max(0, named.length - merged) : Math.max(0, named.length - already.length - merged);
  const numberCol = targets.findIndex((t) => t.kind === "track" && t.key === "catalogNumber");
  const collisions = numberCol < 0 ? 0 : named.filter((row) => facts.numbers.has(key(row[numberCol] ?? ""))).length;
  return {
    rows: named.length,
    inCatalog: already.length,
    examples: already.slice(0, 4),
    merged,
    insert,
    update: policy === "fill" ? already.length : 0,
    collisions,
  };
}

// The list a typed name stands for: an existing list of that name (trimmed, without case),
// else a new list's name; a blank name stands for nothing.
export function resolveListName(
  typed: string,
  lists: readonly { id: string; name: string }[],
): { listId: string } | { newName: string } | null {
  const name = typed.trim();
  if (name === "") return null;
  const same = lists.find((l) => key(l.name) === key(name));
  return same ? { listId: same.id } : { newName: name };
}

export function firstListChoice(lists: readonly { id: string }[], activeListId: string): string | null {
  if (activeListId !== "all" && lists.some((l) => l.id === activeListId)) return activeListId;
  return lists[0]?.id ?? null;
}

export interface Blocker {
  text: string;
  changeRow: boolean;
}

export interface BlockerInput {
  hasTitle: boolean;
  headerRow: number;
  foundHeaderRow: number;
  hasList: boolean;
  typingBlank: boolean;
  rows: number;
  insert: number;
  update: number;
}

export function importBlocker(b: BlockerInput): Blocker | null {
  if (!b.hasTitle) {
    if (b.headerRow === b.foundHeaderRow) return { text: translate("No column goes to Title. Every track needs a title."), changeRow: false };
    return b.headerRow >= 0
      ? { text: translate("Row {n} holds a track, not column names. Every track needs a title.", { n: b.headerRow + 1 }), changeRow: true }
      : { text: translate("Without a row of names, no column goes to Title. Every track needs a title."), changeRow: true };
  }
  if (!b.hasList || b.typingBlank) return { text: translate("Name the list these tracks go into."), changeRow: false };
  if (b.rows === 0) return { text: translate("No row here has a title. Every track needs a title."), changeRow: true };
  if (b.insert + b.update === 0) {
    return { text: translate("Every track here is already in your catalog. To update them, choose Fill in the blanks."), changeRow: false };
  }
  return null;
}

export function importButtonLabel(insert: number, update: number): string {
  if (update > 0) return translate("Import {insert} + update {update}", { insert, update });
  return translatePlural(insert, "Import {n} track", "Import {n} tracks");
}

const workbookKinds = new Set(["xlsx", "xlsm", "xls", "xlsb", "ods"]);

// The usage kind of an imported file, by its extension.
export function importKind(fileName: string): "xlsx" | "csv" {
  const dot = fileName.lastIndexOf(".");
  return dot >= 0 && workbookKinds.has(fileName.slice(dot + 1).toLowerCase()) ? "xlsx" : "csv";
}

// The main window's one line about a finished import.
export function importMessage(result: Pick<ImportResult, "inserted" | "updated" | "skipped" | "failed" | "aborted">): string {
  const parts: string[] = [];
  if (result.inserted > 0) parts.push(translate("{n} imported", { n: result.inserted }));
  if (result.updated > 0) parts.push(translate("{n} updated", { n: result.updated }));
  if (result.skipped > 0) parts.push(translate("{n} skipped", { n: result.skipped }));
  let message = parts.length > 0 ? parts.join(", ") : translate("Nothing imported");
  if (result.failed) message += " — " + translate("then it hit an error and stopped");
  if (result.aborted) message += " " + translate("(stopped)");
  return message;
}

// Up to 32 characters; an empty header is named by its position.
export function shortColumnName(header: string, index: number): string {
  const name = collapse(header);
  if (name === "") return translate("Column {n}", { n: index + 1 });
  if ([...name].length <= 32) return name;
  let cut = [...name].slice(0, 31).join("");
  const space = cut.lastIndexOf(" ");
  if (space >= 16) cut = cut.slice(0, space);
  return cut.replace(/[\s,.;:–-]+$/u, "") + "…";
}

// Every platform word of the platform-list columns with the user's decision, else the
// default: an unknown word becomes a new platform of that name, any other the platform it
// matched.
export function defaultListWords(
  dataRows: readonly (readonly string[])[],
  targets: readonly ImportTarget[],
  chain: readonly number[],
  context: MapContext,
  decided: ReadonlyMap<string, ListWordChoice | null> = new Map(),
): Record<string, ListWordChoice | null> | undefined {
  const listColumns = targets.flatMap((t, i) => (t.kind === "platformList" ? [i] : []));
  if (listColumns.length === 0) return undefined;
  const words: Record<string, ListWordChoice | null> = {};
  for (const w of collectPlatformWords(dataRows, listColumns, [...chain], context.platforms)) {
    const own = decided.get(w.key);
    words[w.key] = own !== undefined ? own : w.match.kind === "unknown" ? { name: w.word } : { name: w.match.name, platformId: w.match.platformId };
  }
  return words;
}

export interface FooterInput {
  blocker: Blocker | null;
  notLookedAt: number;
  // Per platform column with marks that aren't status words: its shortened name, the count
  // and the distinct words.
  unknownMarks: { col: string; count: number; words: string[] }[];
  links: number;
  colored: number;
  // The title chain's shortened names, when the title column's header is not "title".
  titleFrom: string[] | null;
}

// The footer's one line: messages in order while their weight fits a budget of 2.
export function footerLine(f: FooterInput): string {
  const messages: [string, number][] = [];
  if (f.blocker) messages.push([f.blocker.text, 2]);
  if (f.notLookedAt > 0) {
    messages.push([
      translatePlural(f.notLookedAt, "{n} column not looked at yet.", "{n} columns not looked at yet.") +
        " " +
        translatePlural(f.notLookedAt, "It imports as tunewell guessed.", "They import as tunewell guessed."),
      2,
    ]);
  }
  if (f.unknownMarks.length > 0) {
    const total = f.unknownMarks.reduce((n, m) => n + m.count, 0);
    const [one] = f.unknownMarks;
    const first =
      f.unknownMarks.length > 1
        ? translatePlural(
            f.unknownMarks.length,
            "{total} marks in {n} platform columns come in as Not marked.",
            "{total} marks in {n} platform columns come in as Not marked.",
            { total },
          )
        : one.words.length === 1
          ? translatePlural(one.count, "{n} “{word}” mark in {col} comes in as Not marked.", "{n} “{word}” marks in {col} come in as Not marked.", { word: one.words[0], col: one.col })
          : translatePlural(one.count, "{n} mark in {col} comes in as Not marked.", "{n} marks in {col} come in as Not marked.", { col: one.col });
    messages.push([first + " " + translatePlural(total, "Change it after the import with the brush.", "Change them after the import with the brush."), 2]);
  }
  if (f.links > 0 || f.colored > 0) {
    messages.push([
      f.links > 0 && f.colored > 0
        ? translate("Links and cell colours stay in the file.")
        : f.links > 0
          ? translate("Links stay in the file.")
          : translate("Cell colours stay in the file."),
      1,
    ]);
  }
  if (f.titleFrom && f.titleFrom.length > 0) {
    const names = f.titleFrom.join(translate(", then "));
    messages.push([
      f.titleFrom.length === 1
        ? translate("Titles come from {names}. Rows where it is empty are left out.", { names })
        : translate("Titles come from {names}. Rows where all are empty are left out.", { names }),
      2,
    ]);
  }
  let budget = 2;
  const taken: string[] = [];
  for (const [text, weight] of messages) {
    if (weight > budget) continue;
    taken.push(text);
    budget -= weight;
  }
  return taken.join(" ");
}

// Cells of platform columns that are not status words, counted over the named rows.
export function unknownMarks(
  rows: readonly (readonly string[])[],
  targets: readonly ImportTarget[],
  headers: readonly string[],
): FooterInput["unknownMarks"] {
  const out: FooterInput["unknownMarks"] = [];
  targets.forEach((t, c) => {
    if (t.kind !== "platform") return;
    const words: string[] = [];
    let count = 0;
    for (const row of rows) {
      const cell = (row[c] ?? "").trim();
      if (cell === "" || isStatusCell(cell)) continue;
      count++;
      if (!words.includes(cell)) words.push(cell);
    }
    if (count > 0) out.push({ col: shortColumnName(headers[c] ?? "", c), count, words });
  });
  return out;
}
