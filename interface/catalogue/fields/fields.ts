// Vocabulary lists, text fields and checks as the shared settings store them, with the
// favourite and own values of each list. Every save goes through the shared-setting write
// (local storage, then the catalogue's copy) and tells the catalogue's subscribers, so the
// table, the card, the filter bar and the settings tabs recompute their layout.

import { currentLocale, translate } from "../../shell/texts";
import { notifyCatalogChange, setSharedSetting } from "../store/catalogStore";
import { builtinVocabValues, defaultFavouriteValues } from "./vocabularyValues";

export { builtinVocabValues, defaultFavouriteValues } from "./vocabularyValues";

export interface VocabList {
  id: string;
  name: string;
  builtin: boolean;
  enabled: boolean;
  order: number;
}
export interface TrackField {
  id: string;
  name: string;
  builtin: boolean;
  enabled: boolean;
  order: number;
}
export interface TrackCheck {
  id: string;
  name: string;
  enabled: boolean;
  order: number;
}

// Values per vocabulary list id.
export type ValuesByList = Record<string, string[]>;

export const builtinVocabLists: readonly { id: string; name: string }[] = [
  { id: "genre", name: "Genre" },
  { id: "subgenre", name: "Subgenre" },
  { id: "mood", name: "Mood" },
  { id: "theme", name: "Use case" },
  { id: "instruments", name: "Instruments" },
  { id: "vocals", name: "Vocals" },
  { id: "energy", name: "Energy" },
  { id: "character", name: "Character" },
  { id: "era", name: "Era" },
];

export const builtinTrackFields: readonly { id: string; name: string }[] = [
  { id: "description", name: "Description" },
  { id: "tags", name: "Tags" },
  { id: "notes", name: "Notes" },
];

// The lists whose values live in the track's own columns of the same names; every other
// list keeps its values in track_attributes under its id.
export const trackColumnLists: readonly string[] = ["genre", "subgenre", "mood", "theme"];

const VOCAB_LISTS = "kt.vocabLists";
const VOCAB_FAV = "kt.vocabFav";
const VOCAB_CUSTOM = "kt.vocabCustom";
const TRACK_FIELDS = "kt.trackFields";
const TRACK_CHECKS = "kt.trackChecks";

function readJson(key: string): unknown {
  try {
    const raw = localStorage.getItem(key);
    return raw ? (JSON.parse(raw) as unknown) : undefined;
  } catch {
    return undefined;
  }
}

function readArray(key: string): unknown[] {
  const parsed = readJson(key);
  return Array.isArray(parsed) ? parsed : [];
}

function readObject(key: string): Record<string, unknown> {
  const parsed = readJson(key);
  return typeof parsed === "object" && parsed !== null && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : {};
}

function store(key: string, value: unknown): void {
  setSharedSetting(key, JSON.stringify(value));
}

type Entry = { id: string; name: string; builtin: boolean; enabled: boolean; order: number };

// Built-ins merged with their stored entries (stored properties win, but not id and
// builtin), then stored entries with other ids as custom ones; sorted by order. A built-in's
// name is shown translated unless the user gave it a name of their own.
function mergeWithBuiltins(key: string, builtins: readonly { id: string; name: string }[]): Entry[] {
  const stored = readArray(key).filter(
    (e): e is Record<string, unknown> => typeof e === "object" && e !== null && typeof (e as { id?: unknown }).id === "string",
  );
  const byId = new Map(stored.map((e) => [e.id as string, e]));
  const out: Entry[] = builtins.map((b, i) => {
    const s = byId.get(b.id) ?? {};
    const english = b.name;
    const storedName = typeof s.name === "string" ? s.name : undefined;
    const shown =
      storedName !== undefined && storedName !== english && storedName !== translate(english)
        ? storedName
        : translate(english);
    return {
      id: b.id,
      name: shown,
      builtin: true,
      enabled: typeof s.enabled === "boolean" ? s.enabled : true,
      order: typeof s.order === "number" ? s.order : i,
    };
  });
  const builtinIds = new Set(builtins.map((b) => b.id));
  stored.forEach((s, i) => {
    if (builtinIds.has(s.id as string)) return;
    out.push({
      id: s.id as string,
      name: typeof s.name === "string" ? s.name : "",
      builtin: false,
      enabled: typeof s.enabled === "boolean" ? s.enabled : true,
      order: typeof s.order === "number" ? s.order : builtins.length + i,
    });
  });
  return out.sort((a, b) => a.order - b.order);
}

// A built-in whose name is still the translated default is stored with its English name,
// so that another interface language translates it again.
function storedEntries(entries: readonly Entry[], builtins: readonly { id: string; name: string }[]): Entry[] {
  const english = new Map(builtins.map((b) => [b.id, b.name]));
  return entries.map((e) => {
    const en = e.builtin ? english.get(e.id) : undefined;
    const name = en !== undefined && e.name === translate(en) ? en : e.name;
    return { id: e.id, name, builtin: e.builtin, enabled: e.enabled, order: e.order };
  });
}

function nextOrder(items: readonly { order: number }[]): number {
  return items.length ? Math.max(...items.map((i) => i.order)) + 1 : 0;
}

// --- Vocabulary lists ---

export function loadVocabLists(): VocabList[] {
  return mergeWithBuiltins(VOCAB_LISTS, builtinVocabLists);
}

export function saveVocabLists(lists: readonly VocabList[]): void {
  store(VOCAB_LISTS, storedEntries(lists, builtinVocabLists));
  notifyCatalogChange();
}

export function newVocabList(name: string, lists: readonly VocabList[] = loadVocabLists()): VocabList {
  return { id: crypto.randomUUID(), name, builtin: false, enabled: true, order: nextOrder(lists) };
}

// Removes the list with its favourite and own values. Its values on tracks are the
// caller's to delete (they live in the catalogue, not in the settings).
export function deleteVocabList(id: string): void {
  store(VOCAB_LISTS, storedEntries(loadVocabLists().filter((l) => l.id !== id), builtinVocabLists));
  for (const key of [VOCAB_FAV, VOCAB_CUSTOM]) {
    const stored = readObject(key);
    if (!Object.prototype.hasOwnProperty.call(stored, id)) continue;
    delete stored[id];
    store(key, stored);
  }
  notifyCatalogChange();
}

// Per list id: every stored entry that is an array replaces the default.
function loadValuesByList(key: string, defaults: Readonly<Record<string, readonly string[]>>): ValuesByList {
  const out: ValuesByList = {};
  for (const [id, values] of Object.entries(defaults)) out[id] = [...values];
  for (const [id, values] of Object.entries(readObject(key))) {
    if (Array.isArray(values)) out[id] = values.filter((v): v is string => typeof v === "string");
  }
  return out;
}

export function loadFavouriteValues(): ValuesByList {
  return loadValuesByList(VOCAB_FAV, defaultFavouriteValues);
}

export function loadCustomValues(): ValuesByList {
  return loadValuesByList(VOCAB_CUSTOM, {});
}

export function saveFavouriteValues(values: ValuesByList): void {
  store(VOCAB_FAV, values);
  notifyCatalogChange();
}

export function saveCustomValues(values: ValuesByList): void {
  store(VOCAB_CUSTOM, values);
  notifyCatalogChange();
}

// The values a list offers: its built-in values, its own values and the values in use on
// tracks, each exact text once, in the interface's collation.
export function vocabValues(listId: string, customValues: readonly string[], valuesInUse: readonly string[]): string[] {
  const all = new Set<string>([...(builtinVocabValues[listId] ?? []), ...customValues, ...valuesInUse]);
  const collator = new Intl.Collator(currentLocale());
  return [...all].sort(collator.compare);
}

// Picks a list's values in use from the two catalogue reads: the track columns' values for
// the four lists kept there, the attribute values for every other list.
export function valuesInUseOf(
  listId: string,
  metadataValues: Partial<Record<string, readonly string[]>>,
  attributeValues: Partial<Record<string, readonly string[]>>,
): readonly string[] {
  return (trackColumnLists.includes(listId) ? metadataValues[listId] : attributeValues[listId]) ?? [];
}

// --- Text fields ---

export function loadTrackFields(): TrackField[] {
  return mergeWithBuiltins(TRACK_FIELDS, builtinTrackFields);
}

export function saveTrackFields(fields: readonly TrackField[]): void {
  store(TRACK_FIELDS, storedEntries(fields, builtinTrackFields));
  notifyCatalogChange();
}

export function newTrackField(name: string, fields: readonly TrackField[] = loadTrackFields()): TrackField {
  return { id: crypto.randomUUID(), name, builtin: false, enabled: true, order: nextOrder(fields) };
}

export function deleteTrackField(id: string): void {
  saveTrackFields(loadTrackFields().filter((f) => f.id !== id));
}

// --- Checks ---

export function loadChecks(): TrackCheck[] {
  const out: TrackCheck[] = [];
  readArray(TRACK_CHECKS).forEach((e, i) => {
    if (typeof e !== "object" || e === null) return;
    const s = e as Record<string, unknown>;
    if (typeof s.id !== "string" || typeof s.name !== "string") return;
    out.push({
      id: s.id,
      name: s.name,
      enabled: s.enabled !== false,
      order: typeof s.order === "number" ? s.order : i,
    });
  });
  return out.sort((a, b) => a.order - b.order);
}

export function saveChecks(checks: readonly TrackCheck[]): void {
  store(
    TRACK_CHECKS,
    checks.map((c) => ({ id: c.id, name: c.name, enabled: c.enabled, order: c.order })),
  );
  notifyCatalogChange();
}

export function newCheck(name: string, checks: readonly TrackCheck[] = loadChecks()): TrackCheck {
  return { id: crypto.randomUUID(), name, enabled: true, order: nextOrder(checks) };
}

// A check counts as done on a track when any value is stored under its id.
export function hasCheckMark(attributes: Readonly<Record<string, readonly string[]>>, checkId: string): boolean {
  return (attributes[checkId]?.length ?? 0) > 0;
}
