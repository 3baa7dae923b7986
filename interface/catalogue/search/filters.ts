// Filter state, the test a track must pass, and the per-view memory of query and filters.
// The filter bar and its popovers draw on these; the catalogue table applies them.

import { foldText } from "../../lib/fold";
import { hasCheckMark, loadChecks, loadTrackFields, loadVocabLists } from "../fields";
import { normalizeQuery, trackMatches } from "./search";
import { isStatus, type Status } from "../statuses";
import type { Track } from "../store";

export const EMPTY_MARK = "\0empty";
export const FILLED_MARK = "\0filled";

export type ListValKey = "year" | "genre" | "subgenre" | "mood" | "theme" | "musicalKey" | "quality";
export const listValKeys: readonly ListValKey[] = ["year", "genre", "subgenre", "mood", "theme", "musicalKey", "quality"];

export interface FilterState {
  listVals: Partial<Record<ListValKey, string[]>>;
  platformIds: string[];
  statuses: Status[];
  stems?: boolean;
  checks: Record<string, boolean>;
  attrVals: Record<string, string[]>;
  presence: Record<string, "empty" | "filled">;
  bpm?: { min?: number; max?: number };
}

export function emptyFilterState(): FilterState {
  return { listVals: {}, platformIds: [], statuses: [], checks: {}, attrVals: {}, presence: {} };
}

export const quickFilterNames = ["notags", "noisrc", "noversions", "nofiles", "nodesc", "nogenre", "undated"] as const;

export function hasActiveFilter(state: FilterState): boolean {
  return (
    Object.values(state.listVals).some((v) => v && v.length > 0) ||
    state.platformIds.length > 0 ||
    state.statuses.length > 0 ||
    Object.keys(state.checks).length > 0 ||
    Object.values(state.attrVals).some((v) => v.length > 0) ||
    Object.keys(state.presence).length > 0 ||
    state.stems !== undefined ||
    state.bpm !== undefined
  );
}

const add = (list: readonly string[] | undefined, value: string) => (list?.includes(value) ? [...list] : [...(list ?? []), value]);

// Turns quick-filter names among the quality values into their entries; only `dup` stays.
export function applyQuickFilters(state: FilterState): FilterState {
  const out: FilterState = {
    ...state,
    listVals: { ...state.listVals },
    presence: { ...state.presence },
  };
  const quality = state.listVals.quality ?? [];
  for (const name of quality) {
    if (name === "notags") out.presence.tags = "empty";
    else if (name === "noisrc") out.presence.isrc = "empty";
    else if (name === "noversions") out.presence.versions = "empty";
    else if (name === "nofiles") out.presence.files = "empty";
    else if (name === "nodesc") out.presence.desc = "empty";
    else if (name === "nogenre") out.listVals.genre = add(out.listVals.genre, EMPTY_MARK);
    else if (name === "undated") out.listVals.year = add(out.listVals.year, EMPTY_MARK);
  }
  if (state.listVals.quality) out.listVals.quality = quality.filter((q) => q === "dup");
  return out;
}

const blank = (v: string | null | undefined) => v == null || v.trim() === "";

export function hasValue(track: Track, key: string): boolean {
  if (key.startsWith("attr:")) return (track.attributes[key.slice(5)] ?? []).some((v) => !blank(v));
  switch (key) {
    case "tags":
      return track.tagCount > 0;
    case "desc":
      return track.hasDescription;
    case "notes":
      return track.hasNotes;
    case "versions":
      return track.versionCount > 0;
    case "bpm":
      return !blank(track.bpm);
    case "musicalKey":
      return !blank(track.musicalKey);
    case "isrc":
      return !blank(track.isrc);
    case "iswc":
      return !blank(track.iswc);
    case "files":
      return !blank(track.folderPath) || !blank(track.projectFile) || track.playable;
    default:
      return true;
  }
}

export function bpmOf(track: Pick<Track, "bpm">): number | undefined {
  if (blank(track.bpm)) return undefined;
  const n = Number(track.bpm!.trim().replace(",", "."));
  return Number.isFinite(n) ? n : undefined;
}

const commaValues = (v: string | null | undefined) => (v ?? "").split(",").map((s) => s.trim()).filter(Boolean);
const foldedKey = (k: string) => foldText(k.trim().replace(/\s+/g, " "));

export function trackPasses(track: Track, rawQuery: string, state: FilterState, duplicateIds: ReadonlySet<string>): boolean {
  return passesNormalized(track, normalizeQuery(rawQuery), state, duplicateIds);
}

// The same test with the query already normalised (views filtering thousands of tracks
// normalise once per keystroke, not once per track). Every test must hold, so the order
// doesn't change the answer: the facets go first and the query's text search runs only on
// the tracks they let through.
export function passesNormalized(track: Track, query: string, state: FilterState, duplicateIds: ReadonlySet<string>): boolean {
  if (!facetTest(state, duplicateIds)(track)) return false;
  return !query || trackMatches(track, query);
}

type TrackTest = (track: Track) => boolean;

// A state's facets made into one test, once per state and duplicate set rather than once
// per track: views call this for every track on every key.
const compiled = new WeakMap<FilterState, { duplicateIds: ReadonlySet<string>; test: TrackTest }>();
function facetTest(state: FilterState, duplicateIds: ReadonlySet<string>): TrackTest {
  const hit = compiled.get(state);
  if (hit && hit.duplicateIds === duplicateIds) return hit.test;
  const test = compileFacets(state, duplicateIds);
  compiled.set(state, { duplicateIds, test });
  return test;
}

// Comma values and folded keys repeat across a catalogue; their parsed forms are kept by text.
const MEMO_LIMIT = 20_000;
function memo<T>(make: (text: string) => T): (text: string) => T {
  const cache = new Map<string, T>();
  return (text) => {
    let v = cache.get(text);
    if (v === undefined) {
      if (cache.size >= MEMO_LIMIT) cache.clear();
      v = make(text);
      cache.set(text, v);
    }
    return v;
  };
}
const commaValuesOf = memo(commaValues);
const foldedKeyOf = memo(foldedKey);

function valuesTest(chosen: readonly string[], valuesOf: (t: Track) => readonly string[]): TrackTest {
  const wanted = new Set(chosen);
  const emptyOk = wanted.has(EMPTY_MARK);
  return (t) => {
    const values = valuesOf(t);
    if (values.length === 0) return emptyOk;
    for (const v of values) if (wanted.has(v)) return true;
    return false;
  };
}

function compileFacets(state: FilterState, duplicateIds: ReadonlySet<string>): TrackTest {
  const tests: TrackTest[] = [];
  const years = state.listVals.year;
  if (years?.length) {
    const wanted = new Set(years);
    const emptyOk = wanted.has(EMPTY_MARK);
    tests.push((t) => (blank(t.catalogDate) && t.year == null ? emptyOk : t.year != null && wanted.has(String(t.year))));
  }
  for (const key of ["genre", "subgenre", "mood", "theme"] as const) {
    const chosen = state.listVals[key];
    if (chosen?.length) tests.push(valuesTest(chosen, (t) => commaValuesOf(t[key] ?? "")));
  }
  const keys = state.listVals.musicalKey;
  if (keys?.length) {
    const wanted = new Set(keys);
    const emptyOk = wanted.has(EMPTY_MARK);
    const anyKey = wanted.has(FILLED_MARK);
    tests.push((t) => (blank(t.musicalKey) ? emptyOk : anyKey || wanted.has(foldedKeyOf(t.musicalKey!))));
  }
  for (const [listId, chosen] of Object.entries(state.attrVals)) {
    if (chosen.length) tests.push(valuesTest(chosen, (t) => (t.attributes[listId] ?? []).map((v) => v.trim()).filter(Boolean)));
  }
  for (const [key, want] of Object.entries(state.presence)) {
    const filled = want === "filled";
    tests.push((t) => hasValue(t, key) === filled);
  }
  const range = state.bpm;
  if (range) {
    tests.push((t) => {
      const bpm = bpmOf(t);
      return bpm !== undefined && (range.min === undefined || bpm >= range.min) && (range.max === undefined || bpm <= range.max);
    });
  }
  const quality = state.listVals.quality;
  if (quality?.length) {
    const dup = quality.includes("dup");
    tests.push((t) => dup && duplicateIds.has(t.id));
  }
  if (state.statuses.length) {
    const statuses = new Set<string>(state.statuses);
    const chosenPlatforms = state.platformIds.length ? state.platformIds : null;
    tests.push((t) => {
      const byPlatform = t.statusByPlatform;
      if (chosenPlatforms) {
        for (const p of chosenPlatforms) if (statuses.has(byPlatform[p] ?? "not_marked")) return true;
        return false;
      }
      for (const p in byPlatform) if (statuses.has(byPlatform[p] ?? "not_marked")) return true;
      return false;
    });
  }
  if (state.stems !== undefined) {
    const stems = state.stems;
    tests.push((t) => t.stems === stems);
  }
  for (const [checkId, done] of Object.entries(state.checks)) tests.push((t) => hasCheckMark(t.attributes, checkId) === done);
  if (tests.length === 0) return () => true;
  return (t) => {
    for (const test of tests) if (!test(t)) return false;
    return true;
  };
}

// ---- per-view memory ----

export interface ViewFilter {
  query: string;
  facets: FilterState;
}
export type ViewFilterMemory = Record<string, ViewFilter>;

const MEMORY_KEY = "kt.libFilter";
// `files` is kept too: the bar offers the Files facet and saves it with the rest, so a view
// gets back what it was left with, as it does for the `nofiles` quick name.
const PRESENCE_KEYS = new Set(["tags", "desc", "notes", "versions", "bpm", "musicalKey", "isrc", "iswc", "files"]);
const QUALITY = new Set<string>(["dup", ...quickFilterNames]);

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === "object" && v !== null && !Array.isArray(v);
const texts = (v: unknown) => (Array.isArray(v) ? v.filter((x): x is string => typeof x === "string") : []);
const finite = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : undefined);

interface Known {
  lists: Set<string>;
  fields: Set<string>;
  checks: Set<string>;
}

function cleanFacets(raw: unknown, known: Known): FilterState {
  const out = emptyFilterState();
  if (!isObject(raw)) return out;
  if (isObject(raw.listVals)) {
    for (const key of listValKeys) {
      if (!(key in raw.listVals)) continue;
      const values = texts(raw.listVals[key]);
      out.listVals[key] = key === "quality" ? values.filter((q) => QUALITY.has(q)) : values;
    }
  }
  if (isObject(raw.attrVals)) {
    for (const [id, v] of Object.entries(raw.attrVals)) {
      const values = texts(v);
      if (values.length && (known.lists.has(id) || known.fields.has(id))) out.attrVals[id] = values;
    }
  }
  if (isObject(raw.presence)) {
    for (const [key, v] of Object.entries(raw.presence)) {
      if (v !== "empty" && v !== "filled") continue;
      const ok = PRESENCE_KEYS.has(key) || (key.startsWith("attr:") && known.fields.has(key.slice(5)));
      if (ok) out.presence[key] = v;
    }
  }
  out.platformIds = texts(raw.platformIds);
  out.statuses = texts(raw.statuses).filter(isStatus);
  if (typeof raw.stems === "boolean") out.stems = raw.stems;
  if (isObject(raw.checks)) {
    for (const [id, v] of Object.entries(raw.checks)) if (typeof v === "boolean" && known.checks.has(id)) out.checks[id] = v;
  }
  if (isObject(raw.bpm)) {
    const min = finite(raw.bpm.min);
    const max = finite(raw.bpm.max);
    if (min !== undefined || max !== undefined) out.bpm = { ...(min !== undefined ? { min } : {}), ...(max !== undefined ? { max } : {}) };
  }
  return applyQuickFilters(out);
}

export function loadViewFilters(): ViewFilterMemory {
  let parsed: unknown;
  try {
    const raw = localStorage.getItem(MEMORY_KEY);
    parsed = raw ? JSON.parse(raw) : {};
  } catch {
    return {};
  }
  if (!isObject(parsed)) return {};
  const known: Known = {
    lists: new Set(loadVocabLists().map((l) => l.id)),
    fields: new Set(loadTrackFields().map((f) => f.id)),
    checks: new Set(loadChecks().map((c) => c.id)),
  };
  const out: ViewFilterMemory = {};
  for (const [view, entry] of Object.entries(parsed)) {
    if (!isObject(entry)) continue;
    out[view] = { query: typeof entry.query === "string" ? entry.query : "", facets: cleanFacets(entry.facets, known) };
  }
  return out;
}

// Writes the memory, keeping only views whose query is not blank or whose filters are on.
export function saveViewFilters(memory: ViewFilterMemory): void {
  const kept: ViewFilterMemory = {};
  for (const [view, entry] of Object.entries(memory)) {
    if (entry.query.trim() !== "" || hasActiveFilter(entry.facets)) kept[view] = entry;
  }
  try {
    localStorage.setItem(MEMORY_KEY, JSON.stringify(kept));
  } catch {
    /* storage errors are ignored; the memory is a convenience */
  }
}
