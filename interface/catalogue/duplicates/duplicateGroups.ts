// Groups of catalogue tracks that share a name, and the groups the user has kept: a kept
// group is not reported again until another track joins it.

import { readStored } from "../../lib/storedValues";
import { currentLocale } from "../../shell/texts";
import { setSharedSetting, type NameIndexEntry } from "../store";
import { nameGroups } from "../table";

type Entry = Pick<NameIndexEntry, "id" | "title" | "stage" | "aliases" | "pastNames">;

export interface DuplicateGroup {
  key: string;
  name: string;
  ids: string[];
}

// Group key → the sorted ids the user kept under that name.
export type KeptStore = Record<string, string[]>;

const inCatalog = (e: Entry) => !e.stage || e.stage === "catalog";

// Every name shared by two or more catalogue tracks. The name is written as first met
// among the best sources: titles before names on platforms before former names.
export function duplicateGroups(entries: readonly Entry[]): DuplicateGroup[] {
  const groups = nameGroups(entries);
  const catalogue = entries.filter(inCatalog);
  const written = new Map<string, string>();
  const sources: ((e: Entry) => readonly (string | null | undefined)[])[] = [
    (e) => [e.title],
    (e) => Object.values(e.aliases ?? {}),
    (e) => e.pastNames ?? [],
  ];
  for (const source of sources)
    for (const e of catalogue)
      for (const raw of source(e)) {
        const text = (raw ?? "").trim();
        const key = text.toLowerCase();
        if (key && !written.has(key)) written.set(key, text);
      }
  const order = new Map(catalogue.map((e, i) => [e.id, i]));
  const out: DuplicateGroup[] = [];
  for (const [key, ids] of groups) {
    if (ids.size < 2) continue;
    out.push({ key, name: written.get(key) ?? key, ids: [...ids].sort((a, b) => (order.get(a) ?? 0) - (order.get(b) ?? 0)) });
  }
  const collator = new Intl.Collator(currentLocale(), { sensitivity: "base" });
  return out.sort((a, b) => collator.compare(a.name, b.name));
}

export function isGroupKept(group: DuplicateGroup, store: KeptStore): boolean {
  const kept = store[group.key];
  return kept !== undefined && group.ids.every((id) => kept.includes(id));
}

export function newInKeptGroup(group: DuplicateGroup, store: KeptStore): string[] {
  const kept = store[group.key];
  return kept ? group.ids.filter((id) => !kept.includes(id)) : [];
}

function withoutStale(store: KeptStore, groups: readonly DuplicateGroup[]): KeptStore {
  const live = new Set(groups.map((g) => g.key));
  return Object.fromEntries(Object.entries(store).filter(([key]) => live.has(key)));
}

export function keepGroups(store: KeptStore, keys: readonly string[], groups: readonly DuplicateGroup[]): KeptStore {
  const next = withoutStale(store, groups);
  for (const key of keys) {
    const group = groups.find((g) => g.key === key);
    if (group) next[key] = [...group.ids].sort();
  }
  return next;
}

export function showGroupsAgain(store: KeptStore, keys: readonly string[], groups: readonly DuplicateGroup[]): KeptStore {
  const next = withoutStale(store, groups);
  for (const key of keys) delete next[key];
  return next;
}

// Tracks in kept groups and in no new group: the table marks them as kept duplicates.
export function keptOnlyIds(groups: readonly DuplicateGroup[], store: KeptStore): Set<string> {
  const kept = new Set<string>();
  const fresh = new Set<string>();
  for (const g of groups) for (const id of g.ids) (isGroupKept(g, store) ? kept : fresh).add(id);
  for (const id of fresh) kept.delete(id);
  return kept;
}

export function groupsOfTrack(groups: readonly DuplicateGroup[], trackId: string): DuplicateGroup[] {
  return groups.filter((g) => g.ids.includes(trackId));
}

// --- The kept store ---

const KEY = "kt.keptDuplicates";

export function parseKept(text: string | null): KeptStore {
  let value: unknown;
  try {
    value = text === null ? null : JSON.parse(text);
  } catch {
    return {};
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) return {};
  const out: KeptStore = {};
  for (const [key, ids] of Object.entries(value)) if (Array.isArray(ids)) out[key] = ids.filter((id): id is string => typeof id === "string");
  return out;
}

let memory: KeptStore | null = null;
const subscribers = new Set<() => void>();

export const keptDuplicates = {
  read(): KeptStore {
    if (memory === null) memory = parseKept(readStored(KEY));
    return memory;
  },
  write(next: KeptStore): void {
    memory = next;
    setSharedSetting(KEY, JSON.stringify(next));
    for (const fn of subscribers) fn();
  },
  subscribe(fn: () => void): () => void {
    subscribers.add(fn);
    return () => subscribers.delete(fn);
  },
  // Forgets the memory copy (a new catalogue was opened, or a test starts over).
  forget(): void {
    memory = null;
  },
};
