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

function passesValues(values: readonly string[], chosen: readonly string[]): boolean {
  if (values.length === 0) return chosen.includes(EMPTY_MARK);
  return chosen.some((c) => values.includes(c));
}

export function trackPasses(track: Track, rawQuery: string, state: FilterState, duplicateIds: ReadonlySet<string>): boolean {
  return passesNormalized(track, normalizeQuery(rawQuery), state, duplicateIds);
}

// The same test with the query already normalised (views filtering thousands of tracks
// normalise once per keystroke, not once per track).
export function passesNormalized(track: Track, query: string, state: FilterState, duplicateIds: ReadonlySet<string>): boolean {
  if (query && !trackMatches(track, query)) return false;

  const years = state.listVals.year;
  if (years?.length) {
    const undated = blank(track.catalogDate) && track.year == null;
    if (undated ? !years.includes(EMPTY_MARK) : track.year == null || !years.includes(String(track.year))) return false;
  }
  for (const key of ["genre", "subgenre", "mood", "theme"] as const) {
    const chosen = state.listVals[key];
    if (chosen?.length && !passesValues(commaValues(track[key]), chosen)) return false;
  }
  const keys = state.listVals.musicalKey;
  if (keys?.length) {
    if (blank(track.musicalKey)) {
      if (!keys.includes(EMPTY_MARK)) return false;
    } else if (!keys.includes(FILLED_MARK) && !keys.includes(foldedKey(track.musicalKey!))) return false;
  }
  for (const [listId, chosen] of Object.entries(state.attrVals)) {
    if (!chosen.length) continue;
    const values = (track.attributes[listId] ?? []).map((v) => v.trim()).filter(Boolean);
    if (!passesValues(values, chosen)) return false;
  }
  for (const [key, want] of Object.entries(state.presence)) {
    if (hasValue(track, key) !== (want === "filled")) return false;
  }
  if (state.bpm) {
    const bpm = bpmOf(track);
    if (bpm === undefined) return false;
    if (state.bpm.min !== undefined && bpm < state.bpm.min) return false;
    if (state.bpm.max !== undefined && bpm > state.bpm.max) return false;
  }
  const quality = state.listVals.quality;
  if (quality?.length && !quality.some((q) => q === "dup" && duplicateIds.has(track.id))) return false;
  if (state.statuses.length) {
    const platforms = state.platformIds.length ? state.platformIds : Object.keys(track.statusByPlatform);
    if (!platforms.some((p) => state.statuses.includes(track.statusByPlatform[p] ?? "not_marked"))) return false;
  }
  if (state.stems !== undefined && track.stems !== state.stems) return false;
  for (const [checkId, done] of Object.entries(state.checks)) {
    if (hasCheckMark(track.attributes, checkId) !== done) return false;
  }
  return true;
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
