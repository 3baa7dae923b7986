// The one ordered layout of everything a track shows: the fixed columns, the vocabulary
// lists, the text fields and the checks, arranged in five zones. It decides the order of
// the catalogue table's columns, the track card's sections and the filter menu.
//
// The stored placement is a flat list of field keys with zone markers ("zone:metadata")
// between them. Keys added by later versions, and lists made since the placement was saved,
// are fitted in by fractional positions next to their neighbours rather than written into
// the stored order, so a user's arrangement is never rewritten behind their back.

import { useEffect, useState } from "react";
import { translate } from "../../shell/texts";
import { notifyCatalogChange, onCatalogChange, setSharedSetting } from "../store/catalogStore";
import {
  loadChecks,
  loadTrackFields,
  loadVocabLists,
  type TrackCheck,
  type TrackField,
  type VocabList,
} from "./fields";

export type ZoneId = "distribution" | "metadata" | "files" | "codes" | "checks";
export type FieldKind = "platforms" | "scalar" | "vocab" | "text" | "codes" | "versions" | "stems" | "path" | "check";

export interface FieldZone {
  id: ZoneId;
  name: string;
  hint: string;
}

export interface FieldItem {
  key: string;
  name: string;
  head: string;
  kind: FieldKind;
  enabled: boolean;
  zone: ZoneId;
}

// Names and hints are English; views translate them when they show them.
export const fieldZones: readonly FieldZone[] = [
  { id: "distribution", name: "Distribution", hint: "Where the track is published" },
  { id: "metadata", name: "Metadata", hint: "What the track is" },
  { id: "files", name: "Files", hint: "What you deliver" },
  { id: "codes", name: "Codes", hint: "How it's registered" },
  { id: "checks", name: "Checks", hint: "What's done on the track" },
];

export const ZONE_PREFIX = "zone:";
export const zoneMarker = (zone: ZoneId): string => ZONE_PREFIX + zone;

export interface ColumnKey {
  key: string;
  name: string;
  head: string;
  kind: FieldKind;
}

export const columnKeys: readonly ColumnKey[] = [
  { key: "platforms", name: "Platforms", head: "Platforms", kind: "platforms" },
  { key: "bpm", name: "BPM", head: "BPM", kind: "scalar" },
  { key: "musicalKey", name: "Key", head: "Key", kind: "scalar" },
  { key: "genresub", name: "Genre / Subgenre", head: "Genre", kind: "vocab" },
  { key: "mood", name: "Mood", head: "Mood", kind: "vocab" },
  { key: "usecase", name: "Use case", head: "Use case", kind: "vocab" },
  { key: "tags", name: "Tags", head: "Tags", kind: "text" },
  { key: "desc", name: "Description", head: "Desc.", kind: "text" },
  { key: "notes", name: "Notes", head: "Notes", kind: "text" },
  { key: "codes", name: "Codes", head: "Codes", kind: "codes" },
  { key: "versions", name: "Versions", head: "Ver.", kind: "versions" },
  { key: "stems", name: "Stems", head: "Stems", kind: "stems" },
  { key: "projectFolder", name: "Project folder", head: "Folder", kind: "path" },
  { key: "projectFile", name: "Project file", head: "Project", kind: "path" },
  { key: "versionsFolder", name: "Versions folder", head: "Versions", kind: "path" },
];

const columnKeyByKey = new Map(columnKeys.map((c) => [c.key, c]));
const zoneIds = new Set<string>(fieldZones.map((z) => z.id));
const zoneRank = new Map<ZoneId, number>(fieldZones.map((z, i) => [z.id, i]));

export function defaultZoneOf(kind: FieldKind): ZoneId {
  switch (kind) {
    case "platforms":
      return "distribution";
    case "versions":
    case "stems":
    case "path":
      return "files";
    case "codes":
      return "codes";
    case "check":
      return "checks";
    default:
      return "metadata";
  }
}

// Lists and fields that have a column of their own; every other one is "attr:{id}".
const LIST_COLUMNS: Readonly<Record<string, string>> = {
  genre: "genresub",
  subgenre: "genresub",
  mood: "mood",
  theme: "usecase",
};
const FIELD_COLUMNS: Readonly<Record<string, string>> = { tags: "tags", notes: "notes", description: "desc" };

export function columnKeyOfList(listId: string): string {
  return LIST_COLUMNS[listId] ?? `attr:${listId}`;
}
export function columnKeyOfField(fieldId: string): string {
  return FIELD_COLUMNS[fieldId] ?? `attr:${fieldId}`;
}
export function columnKeyOfCheck(checkId: string): string {
  return `check:${checkId}`;
}

const PLACEMENT = "kt.fieldPlacement";
const LEGACY_ORDER = "kt.fieldOrder";
const UNPOSITIONED = 9999;

function readJson(key: string): unknown {
  try {
    const raw = localStorage.getItem(key);
    return raw ? (JSON.parse(raw) as unknown) : undefined;
  } catch {
    return undefined;
  }
}

// The stored placement's order, or null when it is missing or unreadable.
function storedPlacement(): string[] | null {
  const parsed = readJson(PLACEMENT);
  if (typeof parsed !== "object" || parsed === null) return null;
  const order = (parsed as { order?: unknown }).order;
  if (!Array.isArray(order)) return null;
  return order.filter((k): k is string => typeof k === "string");
}

// The placement a catalogue starts with: the legacy column order when one is stored (its
// three code columns folded into one), every column key after it, then grouped by zone.
export function defaultPlacementOrder(legacy: unknown): string[] {
  const seen = new Set<string>();
  const keys: string[] = [];
  const add = (key: string) => {
    if (seen.has(key)) return;
    seen.add(key);
    keys.push(key);
  };
  if (Array.isArray(legacy)) {
    for (const k of legacy) {
      if (typeof k !== "string") continue;
      add(k === "isrc" || k === "iswc" || k === "upc" ? "codes" : k);
    }
  }
  for (const c of columnKeys) add(c.key);
  const zoneOfKey = (key: string) => defaultZoneOf(columnKeyByKey.get(key)?.kind ?? "vocab");
  const out: string[] = [];
  for (const zone of fieldZones) {
    out.push(zoneMarker(zone.id));
    for (const key of keys) if (zoneOfKey(key) === zone.id) out.push(key);
  }
  return out;
}

// The current placement; a missing or unreadable one is built from the defaults and stored.
export function loadPlacementOrder(): string[] {
  const stored = storedPlacement();
  if (stored) return stored;
  const order = defaultPlacementOrder(readJson(LEGACY_ORDER));
  setSharedSetting(PLACEMENT, JSON.stringify({ order }));
  return order;
}

export interface LayoutSources {
  order: readonly string[];
  lists: readonly VocabList[];
  fields: readonly TrackField[];
  checks: readonly TrackCheck[];
}

interface Building {
  item: FieldItem;
  position: number | undefined;
}

// Builds the ordered layout from a placement and the definitions. Pure: the views call
// `fieldLayout`, which reads them from the settings.
export function buildFieldLayout({ order, lists, fields, checks }: LayoutSources): FieldItem[] {
  // Zones and positions the placement assigns; a repeated key keeps its first place.
  const assigned = new Map<string, ZoneId | null>();
  const placed = new Map<string, number>();
  let current: ZoneId | null = null;
  order.forEach((key, index) => {
    if (key.startsWith(ZONE_PREFIX) && zoneIds.has(key.slice(ZONE_PREFIX.length))) {
      current = key.slice(ZONE_PREFIX.length) as ZoneId;
      return;
    }
    if (placed.has(key)) return;
    placed.set(key, index);
    assigned.set(key, current);
  });

  const listById = new Map(lists.map((l) => [l.id, l]));
  const fieldById = new Map(fields.map((f) => [f.id, f]));
  const listEnabled = (id: string) => listById.get(id)?.enabled ?? true;
  const fieldEnabled = (id: string) => fieldById.get(id)?.enabled ?? true;
  const listName = (id: string, english: string) => listById.get(id)?.name ?? translate(english);
  const fieldName = (id: string, english: string) => fieldById.get(id)?.name ?? translate(english);

  const built: Building[] = [];
  const columns = new Map<string, Building>();
  for (const c of columnKeys) {
    let enabled = true;
    let name = translate(c.name);
    let head = translate(c.head);
    switch (c.key) {
      case "genresub": {
        enabled = listEnabled("genre") || listEnabled("subgenre");
        const genre = listName("genre", "Genre");
        name = `${genre} / ${listName("subgenre", "Subgenre")}`;
        head = genre;
        break;
      }
      case "mood":
        enabled = listEnabled("mood");
        name = head = listName("mood", "Mood");
        break;
      case "usecase":
        enabled = listEnabled("theme");
        name = head = listName("theme", "Use case");
        break;
      case "tags":
        enabled = fieldEnabled("tags");
        name = head = fieldName("tags", "Tags");
        break;
      case "notes":
        enabled = fieldEnabled("notes");
        name = head = fieldName("notes", "Notes");
        break;
      case "desc":
        enabled = fieldEnabled("description");
        name = fieldName("description", "Description");
        break;
    }
    const entry: Building = {
      item: { key: c.key, name, head, kind: c.kind, enabled, zone: assigned.get(c.key) ?? defaultZoneOf(c.kind) },
      position: placed.get(c.key),
    };
    columns.set(c.key, entry);
    built.push(entry);
  }

  // Lists and custom fields may sit in any zone but checks; a check in any zone at all.
  const notInChecks = (key: string): ZoneId => {
    const zone = assigned.get(key);
    return zone && zone !== "checks" ? zone : "metadata";
  };
  const listItems: { list: VocabList; entry: Building }[] = [];
  for (const list of lists) {
    if (LIST_COLUMNS[list.id]) continue;
    const key = columnKeyOfList(list.id);
    const entry: Building = {
      item: { key, name: list.name, head: list.name, kind: "vocab", enabled: list.enabled, zone: notInChecks(key) },
      position: placed.get(key),
    };
    listItems.push({ list, entry });
    built.push(entry);
  }
  for (const field of fields) {
    if (field.builtin || FIELD_COLUMNS[field.id]) continue;
    const key = columnKeyOfField(field.id);
    built.push({
      item: { key, name: field.name, head: field.name, kind: "text", enabled: field.enabled, zone: notInChecks(key) },
      position: placed.get(key),
    });
  }
  for (const check of checks) {
    const key = columnKeyOfCheck(check.id);
    built.push({
      item: { key, name: check.name, head: check.name, kind: "check", enabled: check.enabled, zone: assigned.get(key) ?? "checks" },
      position: placed.get(key),
    });
  }

  // A column key the placement lacks (added by a later version) goes right after its
  // nearest positioned predecessor in the same zone, else right before its nearest
  // positioned successor there.
  columnKeys.forEach((c, i) => {
    const entry = columns.get(c.key)!;
    if (entry.position !== undefined) return;
    const zone = entry.item.zone;
    for (let j = i - 1; j >= 0; j--) {
      const other = columns.get(columnKeys[j].key)!;
      if (other.item.zone === zone && other.position !== undefined) {
        entry.position = other.position + 0.01;
        return;
      }
    }
    for (let j = i + 1; j < columnKeys.length; j++) {
      const other = columns.get(columnKeys[j].key)!;
      if (other.item.zone === zone && other.position !== undefined) {
        entry.position = other.position - 0.01;
        return;
      }
    }
  });

  // A list the placement lacks (made since it was saved) follows its anchor column:
  // Character follows Mood, every other list Use case.
  const anchoredSoFar = new Map<string, number>();
  for (const { list, entry } of listItems) {
    if (entry.position !== undefined) continue;
    const preferred = list.id === "character" ? "mood" : "usecase";
    const anchorKey = [preferred, "usecase", "mood", "genresub"].find((k) => columns.get(k)!.position !== undefined);
    if (!anchorKey) continue;
    const anchor = columns.get(anchorKey)!;
    if (anchor.item.zone !== entry.item.zone) continue;
    const n = (anchoredSoFar.get(anchorKey) ?? 0) + 1;
    anchoredSoFar.set(anchorKey, n);
    entry.position = anchor.position! + 0.001 * n;
  }

  // Array.prototype.sort is stable, so equal items keep the order they were made in.
  return built
    .map((b, made) => ({ ...b, made }))
    .sort(
      (a, b) =>
        zoneRank.get(a.item.zone)! - zoneRank.get(b.item.zone)! ||
        (a.position ?? UNPOSITIONED) - (b.position ?? UNPOSITIONED) ||
        a.made - b.made,
    )
    .map((b) => b.item);
}

export function fieldLayout(): FieldItem[] {
  return buildFieldLayout({
    order: loadPlacementOrder(),
    lists: loadVocabLists(),
    fields: loadTrackFields(),
    checks: loadChecks(),
  });
}

// Key → index in the layout.
export function layoutPositions(items: readonly FieldItem[] = fieldLayout()): Record<string, number> {
  const out: Record<string, number> = {};
  items.forEach((item, i) => {
    out[item.key] = i;
  });
  return out;
}

// Lists, fields or checks in the order of their columns in the layout (one without a place
// at 9999), then by their own order: how the settings tabs list them.
export function orderByLayout<T extends { id: string; order: number }>(
  items: readonly T[],
  keyOf: (id: string) => string,
  positions: Readonly<Record<string, number>> = layoutPositions(),
): T[] {
  const at = (item: T) => positions[keyOf(item.id)] ?? UNPOSITIONED;
  return [...items].sort((a, b) => at(a) - at(b) || a.order - b.order);
}

// The layout for a view, built again whenever the catalogue's definitions change.
export function useFieldLayout(): FieldItem[] {
  const [items, setItems] = useState(fieldLayout);
  useEffect(() => onCatalogChange(() => setItems(fieldLayout())), []);
  return items;
}

// The layout as a placement: each zone's marker followed by the keys of its items.
export function layoutOrder(items: readonly FieldItem[] = fieldLayout()): string[] {
  const out: string[] = [];
  for (const zone of fieldZones) {
    out.push(zoneMarker(zone.id));
    for (const item of items) if (item.zone === zone.id) out.push(item.key);
  }
  return out;
}

export function saveFieldOrder(order: readonly string[]): void {
  setSharedSetting(PLACEMENT, JSON.stringify({ order }));
  notifyCatalogChange();
}

// Forgets the stored placement here, so that the next layout builds and stores the default
// placement again (which then replaces the catalogue's copy too).
export function resetFieldOrder(): void {
  try {
    localStorage.removeItem(PLACEMENT);
  } catch {
    /* storage errors are ignored */
  }
  notifyCatalogChange();
}
