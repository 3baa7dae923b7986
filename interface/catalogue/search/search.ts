// Matching tracks against a search query: the query's normal form, the rule per kind of
// searchable value, the groups a track matched in, the snippet that says why a track was
// found, and the ranges to highlight. Sources and their folded text are built once when the
// tracks load, so nothing here touches the catalogue.

import { foldText } from "../../lib/fold";
import type { SearchGroup, SearchSource, Track } from "../store";

export type SearchScope = null | "byname" | "other" | SearchGroup;

export const searchGroups: readonly SearchGroup[] = ["titles", "names", "tags", "metadata", "descriptions", "notes", "codes"];

export interface SearchHit {
  label: string;
  before: string;
  match: string;
  after: string;
}

const LETTER_OR_DIGIT = /[\p{L}\p{N}]/u;
const isWordChar = (c: string | undefined) => c !== undefined && LETTER_OR_DIGIT.test(c);

export function normalizeQuery(raw: string): string {
  return foldText(raw.trim().replace(/\s+/g, " ").normalize("NFC"));
}

const withoutHash = (q: string) => (q.startsWith("#") ? q.slice(1) : q);

// The first position of `query` in `text` at a word start, or -1.
function wordStartIndex(text: string, query: string): number {
  let at = text.indexOf(query);
  while (at >= 0) {
    if (at === 0 || !isWordChar(text[at - 1])) return at;
    at = text.indexOf(query, at + 1);
  }
  return -1;
}

// What matching needs to know of a query, worked out once per query rather than once per
// source: views test every source of thousands of tracks on each key.
interface Matcher {
  query: string;
  // What a number source's folded text must equal.
  number: string;
  numberAt: number;
  // Text sources match only at word starts when the query begins with a letter or digit.
  wordStarts: boolean;
}
let lastMatcher: Matcher | null = null;
function matcherFor(query: string): Matcher {
  if (lastMatcher?.query === query) return lastMatcher;
  lastMatcher = { query, number: "#" + withoutHash(query), numberAt: query.startsWith("#") ? 0 : 1, wordStarts: isWordChar(query[0]) };
  return lastMatcher;
}

function matchWith(m: Matcher, source: SearchSource): number {
  if (source.kind === "number") return source.lower === m.number ? m.numberAt : -1;
  if (source.kind !== "text" || !m.wordStarts) return source.lower.indexOf(m.query);
  return wordStartIndex(source.lower, m.query);
}

export function matchSource(source: SearchSource, query: string): number {
  if (!query) return -1;
  return matchWith(matcherFor(query), source);
}

export function trackMatches(track: Pick<Track, "searchText" | "searchSources">, query: string): boolean {
  if (!query || !track.searchText.includes(query)) return false;
  const m = matcherFor(query);
  for (const s of track.searchSources) if (matchWith(m, s) >= 0) return true;
  return false;
}

export function matchedGroups(track: Pick<Track, "searchSources">, query: string): Set<SearchGroup> {
  const out = new Set<SearchGroup>();
  for (const s of track.searchSources) if (!out.has(s.group) && matchSource(s, query) >= 0) out.add(s.group);
  return out;
}

export function inScope(group: SearchGroup, scope: SearchScope): boolean {
  if (!scope) return true;
  if (scope === "byname") return group === "titles" || group === "names";
  if (scope === "other") return group !== "titles" && group !== "names";
  return group === scope;
}

export function numberMatches(text: string | null | undefined, query: string): boolean {
  if (!text || !query) return false;
  return foldText(text.trim()) === withoutHash(query);
}

export function isYearOrTempoQuery(query: string): boolean {
  return /^[0-9]{2,4}$/.test(query);
}

const KIND_RANK: Record<SearchSource["kind"], number> = { title: 0, name: 1, number: 2, code: 2, text: 3 };
const oneBlank = (s: string) => s.replace(/\s+/g, " ");

export function searchSnippet(track: Pick<Track, "searchSources">, query: string, scope: SearchScope = null): SearchHit | null {
  if (!query) return null;
  let best: { source: SearchSource; at: number } | null = null;
  for (const source of track.searchSources) {
    if (!inScope(source.group, scope)) continue;
    const at = matchSource(source, query);
    if (at < 0) continue;
    if (source.kind === "title" || source.kind === "number") return null;
    if (!best || KIND_RANK[source.kind] < KIND_RANK[best.source.kind]) best = { source, at };
  }
  if (!best) return null;
  const { source, at } = best;
  const text = source.lower.length === source.value.length ? source.value : source.lower;
  let start = 0;
  if (at > 12) {
    const blank = text.lastIndexOf(" ", at);
    start = blank < 0 ? 0 : blank + 1;
  }
  const end = Math.min(text.length, at + query.length + 140);
  return {
    label: source.label,
    before: oneBlank(text.slice(start, at)),
    match: oneBlank(text.slice(at, at + query.length)),
    after: oneBlank(text.slice(at + query.length, end)) + (end < text.length ? "…" : ""),
  };
}

// [start, end) ranges of the query in the text; none when folding changes the text's length.
export function matchRanges(text: string, query: string, mode: "word" | "any"): [number, number][] {
  if (!query) return [];
  const folded = foldText(text);
  if (folded.length !== text.length) return [];
  const wordsOnly = mode === "word" && isWordChar(query[0]);
  const out: [number, number][] = [];
  let from = 0;
  while (from <= folded.length - query.length) {
    const at = folded.indexOf(query, from);
    if (at < 0) break;
    if (!wordsOnly || at === 0 || !isWordChar(folded[at - 1])) {
      out.push([at, at + query.length]);
      from = at + query.length;
    } else {
      from = at + 1;
    }
  }
  return out;
}

export interface HitPiece {
  text: string;
  hit: boolean;
}

// The text cut around every occurrence of the query; one plain piece when there is nothing
// to mark or folding would move positions.
export function splitHits(text: string, query: string): HitPiece[] {
  const ranges = matchRanges(text, query, "any");
  if (ranges.length === 0) return [{ text, hit: false }];
  const out: HitPiece[] = [];
  let at = 0;
  for (const [start, end] of ranges) {
    if (start > at) out.push({ text: text.slice(at, start), hit: false });
    out.push({ text: text.slice(start, end), hit: true });
    at = end;
  }
  if (at < text.length) out.push({ text: text.slice(at), hit: false });
  return out;
}

export interface SearchResults<T> {
  // The rows to show, title matches first, then name matches, then the rest.
  rows: T[];
  // Tracks found before the scope applied (the "All" count).
  total: number;
  // Per group, and for the two combined scopes, the number of tracks that matched there.
  counts: Map<SearchGroup | "byname" | "other", number>;
  // The scope in force: the chosen one while it found something, else none.
  scope: SearchScope;
  // Rows matched by title or name; with no scope, rows after these matched only elsewhere.
  foundByName: number;
  // Index of the first row that matched only elsewhere, when the table draws the divider.
  dividerAt: number | null;
}

const GROUP_BIT = Object.fromEntries(searchGroups.map((g, i) => [g, 1 << i])) as Record<SearchGroup, number>;
const TITLES = GROUP_BIT.titles;
const NAMES = GROUP_BIT.names;
const BY_NAME = TITLES | NAMES;

// The groups a track matched in, one bit per group: the ordering below runs on every key
// over every found track, so it keeps no sets.
function groupMask(track: Pick<Track, "searchSources">, query: string): number {
  if (!query) return 0;
  const m = matcherFor(query);
  let mask = 0;
  for (const s of track.searchSources) {
    const bit = GROUP_BIT[s.group] ?? 0;
    if (!(mask & bit) && matchWith(m, s) >= 0) mask |= bit;
  }
  return mask;
}

function scopeMask(scope: SearchScope): number {
  if (!scope) return ~0;
  if (scope === "byname") return BY_NAME;
  if (scope === "other") return ~BY_NAME;
  return GROUP_BIT[scope] ?? 0;
}

// Orders the tracks that already passed the query (in the view's order) for display.
export function orderSearchResults<T extends Pick<Track, "searchSources">>(
  found: readonly T[],
  query: string,
  chosen: SearchScope,
): SearchResults<T> {
  const masks = found.map((t) => groupMask(t, query));
  const perGroup = new Array<number>(searchGroups.length).fill(0);
  let byname = 0;
  let other = 0;
  for (const m of masks) {
    for (let i = 0; i < searchGroups.length; i++) if (m & (1 << i)) perGroup[i]++;
    if (m & BY_NAME) byname++;
    if (m & ~BY_NAME) other++;
  }
  const counts = new Map<SearchGroup | "byname" | "other", number>();
  searchGroups.forEach((g, i) => {
    if (perGroup[i] > 0) counts.set(g, perGroup[i]);
  });
  if (byname > 0) counts.set("byname", byname);
  if (other > 0) counts.set("other", other);
  const scope = chosen && (counts.get(chosen) ?? 0) > 0 ? chosen : null;
  const within = scopeMask(scope);
  // Title matches, then name matches, then the rest, each in the view's order.
  const byTitle: T[] = [];
  const byName: T[] = [];
  const rest: T[] = [];
  found.forEach((t, i) => {
    const m = masks[i];
    if (!(m & within)) return;
    (m & TITLES ? byTitle : m & NAMES ? byName : rest).push(t);
  });
  const foundByName = byTitle.length + byName.length;
  const rows = [...byTitle, ...byName, ...rest];
  const dividerAt = !scope && foundByName > 0 && foundByName < rows.length ? foundByName : null;
  return { rows, total: found.length, counts, scope, foundByName, dividerAt };
}
