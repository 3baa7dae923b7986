// Platform words in headers and cells: the name a track bears on a platform ('Name on Pond5'),
// lists of platforms with optional statuses ('Pond5, SoundCloud - review'), and one row's
// status on every platform.

import { normaliseHeader, rowTitle, statusOfCell, statusWords, strongStatus, type Status, type TitleColumns } from "../cells";
import { findPlatformLoose, matchPlatform, platformInitials, type PlatformMatch, type WordPlatform } from "./lookup";

export interface AliasPlatform {
  name: string;
  platformId?: string;
}
export interface AliasTarget extends AliasPlatform {
  kind: "alias";
  also: AliasPlatform[];
}

const ALIAS_BEFORE = /^(?:name|title|название|имя) (?:on|at|на|в) (.+)$/u;
const ALIAS_AFTER = /^(.+) (?:title|name|название|имя)$/u;

interface Candidate {
  id?: string;
  name: string;
  code?: string | null;
}

function namesOne(candidates: readonly Candidate[], text: string): Candidate | undefined {
  for (const test of [
    (c: Candidate) => normaliseHeader(c.name) === text,
    (c: Candidate) => normaliseHeader(c.code ?? "") !== "" && normaliseHeader(c.code ?? "") === text,
    (c: Candidate) => platformInitials(c.name) === text,
  ]) {
    const hits = candidates.filter(test);
    if (hits.length === 1) return hits[0];
  }
  return undefined;
}

const loose = (candidates: readonly Candidate[], text: string) =>
  findPlatformLoose(candidates.map((c, i) => ({ ...c, id: String(i) })), text) as { id: string } | undefined;

// `toCreate`: platforms other columns of the sheet propose to create (a name, no id).
export function aliasFromHeader(
  header: string,
  context: readonly WordPlatform[],
  toCreate: readonly { name: string }[] = [],
): AliasTarget | undefined {
  const n = normaliseHeader(header);
  const m = ALIAS_BEFORE.exec(n) ?? ALIAS_AFTER.exec(n);
  if (!m) return undefined;
  const platformText = m[1];
  const candidates: Candidate[] = [...context];
  for (const p of toCreate) {
    const key = normaliseHeader(p.name);
    if (!candidates.some((c) => normaliseHeader(c.name) === key)) candidates.push({ name: p.name });
  }
  const pieces = platformText.split(/[\s,&+]+/u).filter((p) => p !== "" && p !== "and" && p !== "и");
  const found: Candidate[] = [];
  let at = 0;
  while (at < pieces.length) {
    let hit: Candidate | undefined;
    let length = pieces.length - at;
    for (; length >= 1; length--) {
      const text = pieces.slice(at, at + length).join(" ");
      hit = namesOne(candidates, text);
      if (!hit && length === 1) {
        const l = loose(candidates, text);
        hit = l ? candidates[Number(l.id)] : undefined;
      }
      if (hit) break;
    }
    if (!hit) {
      found.length = 0;
      break;
    }
    if (!found.includes(hit)) found.push(hit);
    at += length;
  }
  if (found.length === 0) {
    const l = loose(candidates, platformText);
    if (l) found.push(candidates[Number(l.id)]);
  }
  if (found.length === 0) return undefined;
  const [first, ...rest] = found.map((c) => ({ name: c.name, platformId: c.id }));
  return { kind: "alias", ...first, also: rest };
}

export interface CellPlatformWord {
  key: string;
  word: string;
  status?: Status;
}

export function splitStatusSuffix(part: string, context: readonly WordPlatform[]): { word: string; status?: Status } {
  const t = part.trim();
  const key = normaliseHeader(t);
  const named = key !== "" && context.some((p) => normaliseHeader(p.name) === key || (normaliseHeader(p.code ?? "") !== "" && normaliseHeader(p.code ?? "") === key));
  if (named) return { word: t };
  const separator = /\s+-\s+|\s*[—–:]\s*/u.exec(t);
  if (separator && separator.index > 0) {
    const status = strongStatus(t.slice(separator.index + separator[0].length));
    const before = t.slice(0, separator.index).trim();
    if (status && before !== "") return { word: before, status };
  }
  const bracket = /^(.+?)\s*[([]([^)\]]*)[)\]]$/u.exec(t);
  if (bracket) {
    const status = strongStatus(bracket[2]);
    if (status && bracket[1].trim() !== "") return { word: bracket[1].trim(), status };
  }
  const words = t.split(/\s+/u);
  for (const tail of [2, 1]) {
    if (words.length <= tail) continue;
    const status = strongStatus(words.slice(-tail).join(" "));
    if (status) return { word: words.slice(0, -tail).join(" "), status };
  }
  return { word: t };
}

export function splitPlatformCell(cell: string, context: readonly WordPlatform[]): CellPlatformWord[] {
  const words: CellPlatformWord[] = [];
  for (const raw of cell.split(/[,;|+\n]/u)) {
    const part = raw.trim();
    if (part === "" || statusWords.has(part.toLowerCase())) continue;
    const { word, status } = splitStatusSuffix(part, context);
    const key = normaliseHeader(word);
    if (key !== "") words.push(status ? { key, word, status } : { key, word });
  }
  return words;
}

export interface PlatformWord {
  key: string;
  word: string;
  tracks: number;
  columns: number[];
  match: PlatformMatch;
}

const MATCH_RANK: Record<PlatformMatch["kind"], number> = { unknown: 0, similar: 1, preset: 1, exact: 2 };

// Unknown words first (they need the user), then similar and preset ones, then exact ones;
// within a rank the words most rows hold first.
export function collectPlatformWords(
  rows: readonly (readonly string[])[],
  listColumns: readonly number[],
  titleColumns: TitleColumns,
  context: readonly WordPlatform[],
): PlatformWord[] {
  const hasTitles = typeof titleColumns === "number" ? titleColumns >= 0 : titleColumns.length > 0;
  const byKey = new Map<string, PlatformWord>();
  for (const row of rows) {
    if (hasTitles && rowTitle(row, titleColumns) === "") continue;
    const seen = new Set<string>();
    for (const col of listColumns) {
      for (const w of splitPlatformCell(row[col] ?? "", context)) {
        let entry = byKey.get(w.key);
        if (!entry) {
          entry = { key: w.key, word: w.word, tracks: 0, columns: [], match: matchPlatform(w.word, context) };
          byKey.set(w.key, entry);
        }
        if (!entry.columns.includes(col)) entry.columns.push(col);
        if (!seen.has(w.key)) {
          seen.add(w.key);
          entry.tracks++;
        }
      }
    }
  }
  return [...byKey.values()]
    .map((w, i) => ({ w, i }))
    .sort((a, b) => MATCH_RANK[a.w.match.kind] - MATCH_RANK[b.w.match.kind] || b.w.tracks - a.w.tracks || a.i - b.i)
    .map(({ w }) => w);
}

// Yes when most sampled cells name known platforms, few hold long words, and the column shows
// more than one platform (distinct ones, or several in a cell).
export function isPlatformListColumn(values: readonly string[], context: readonly WordPlatform[]): boolean {
  const n = values.length;
  if (n === 0) return false;
  const known = new Map<string, boolean>();
  const knownKeys = new Set<string>();
  let naming = 0;
  let long = 0;
  let several = false;
  for (let i = 0; i < n; i++) {
    if (naming + (n - i) < 0.6 * n || long >= 0.2 * n) return false;
    const words = splitPlatformCell(values[i], context);
    if (words.length > 1) several = true;
    if (words.some((w) => w.word.length > 30)) long++;
    let names = false;
    for (const w of words) {
      let isKnown = known.get(w.key);
      if (isKnown === undefined) {
        isKnown = matchPlatform(w.word, context).kind !== "unknown";
        known.set(w.key, isKnown);
      }
      if (isKnown) {
        names = true;
        knownKeys.add(w.key);
      }
    }
    if (names) naming++;
  }
  return naming >= 0.6 * n && long < 0.2 * n && (knownKeys.size >= 2 || several);
}

export const statusRank: Record<Status, number> = { uploaded: 4, pending: 3, rejected: 2, not_uploaded: 1, not_marked: 0 };

// statusColumns: column → platform id. listColumns: column → the status a listed platform
// without its own status word gets. wordChoices: word key → platform id (undefined: skipped).
export function rowStatuses(
  row: readonly string[],
  statusColumns: ReadonlyMap<number, string>,
  listColumns: ReadonlyMap<number, Status>,
  wordChoices: ReadonlyMap<string, string | undefined>,
  context: readonly WordPlatform[],
): { statuses: Map<string, Status>; conflict: boolean } {
  const statuses = new Map<string, Status>();
  let conflict = false;
  for (const [col, platformId] of statusColumns) statuses.set(platformId, statusOfCell(row[col] ?? ""));
  for (const [col, assumed] of listColumns) {
    for (const w of splitPlatformCell(row[col] ?? "", context)) {
      const platformId = wordChoices.get(w.key);
      if (platformId === undefined) continue;
      const status = w.status ?? assumed;
      const existing = statuses.get(platformId);
      if (existing === undefined) {
        statuses.set(platformId, status);
        continue;
      }
      if (existing !== "not_marked" && existing !== status) conflict = true;
      if (statusRank[status] > statusRank[existing]) statuses.set(platformId, status);
    }
  }
  return { statuses, conflict };
}
