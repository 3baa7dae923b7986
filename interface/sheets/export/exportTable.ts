// What an export writes: the offered fields, the two presets, the tracks in scope and the
// table of fixed English headers and cell texts.

import type { FieldItem, ZoneId } from "../../catalogue/fields";
import type { ExportData, ExportPlatform, ExportTrack } from "./exportData";

export type ExportScope = "all" | "lists" | "view" | "selection";
export type ExportGroup = "track" | ZoneId;

export interface ExportSettings {
  scope: ExportScope;
  listIds: string[];
  includeInProgress: boolean;
  fields: Record<string, boolean>;
  platformIds: string[];
  delimiter: "," | ";" | "\t";
  bom: boolean;
  guard: boolean;
}

export interface ExportField {
  key: string;
  name: string;
  group: ExportGroup;
  note?: string;
  locked: boolean;
}

export interface ScopeInput {
  viewIds: readonly string[] | null;
  selectionIds: readonly string[];
}

export interface ExportTable {
  header: string[];
  rows: string[][];
  ambiguous: number;
}

export interface ExportPreset {
  id: "spreadsheet" | "everything";
  name: string;
  hint: string;
  fields: readonly string[] | "all";
  platforms: "visible" | "all";
}

export const exportPresets: readonly ExportPreset[] = [
  {
    id: "spreadsheet",
    name: "Spreadsheet",
    hint: "A table to read and work in",
    fields: ["num", "title", "list", "date", "year", "bpm", "musicalKey", "genresub", "mood", "usecase", "tags", "desc", "notes", "releases", "codes", "lengths", "stems"],
    platforms: "visible",
  },
  { id: "everything", name: "Everything", hint: "Every column, so nothing is left behind", fields: "all", platforms: "all" },
];

export const exportSeparators: readonly { value: ExportSettings["delimiter"]; name: string; hint: string }[] = [
  { value: ",", name: "Comma", hint: "The format's own default" },
  { value: ";", name: "Semicolon", hint: "What Excel expects in most of Europe" },
  { value: "\t", name: "Tab", hint: "Pastes straight into a sheet" },
];

export const VALUE_SEPARATOR = "; ";
// What the import splits release cells on.
export const RELEASE_SEPARATOR = " | ";
export const BYTE_ORDER_MARK = "\uFEFF";
export const UNFILED_ID = "unfiled";

const TRACK_FIELDS: readonly ExportField[] = [
  { key: "num", name: "#", group: "track", locked: false },
  { key: "title", name: "Title", group: "track", locked: true },
  { key: "list", name: "List", group: "track", locked: false },
  { key: "stage", name: "Stage", group: "track", locked: false },
  { key: "boardStage", name: "Board stage", group: "track", locked: false },
  { key: "date", name: "Date", group: "track", locked: false },
  { key: "year", name: "Year", group: "track", locked: false },
  { key: "bpm", name: "BPM", group: "track", locked: false },
];
const ZONES: readonly ZoneId[] = ["distribution", "metadata", "files", "codes", "checks"];
const FILE_FIELDS: readonly [string, string][] = [
  ["lengths", "Lengths"],
  ["folder", "Versions folder"],
  ["projectFolder", "Project folder"],
  ["projectFile", "Project file"],
  ["stemsFolder", "Stems folder"],
];

export function exportFieldList(layout: readonly FieldItem[]): ExportField[] {
  const inZone = new Set(layout.filter((e) => e.enabled).map((e) => e.key));
  const out: ExportField[] = TRACK_FIELDS.filter((f) => !inZone.has(f.key)).map((f) => ({ ...f }));
  const field = (key: string, name: string, group: ExportGroup, note?: string): ExportField =>
    note === undefined ? { key, name, group, locked: false } : { key, name, group, note, locked: false };
  for (const zone of ZONES) {
    for (const e of layout) {
      if (e.zone !== zone || !e.enabled) continue;
      if (e.key === "platforms") {
        out.push(field("platforms", "Platforms", zone, "one column each"), field("aliases", "Names on platforms", zone));
        out.push(field("releases", "Releases", zone, "title · UPC"));
      } else if (e.key === "notes") {
        out.push(field("notes", e.name, zone), field("wipTodo", "To-do", zone), field("wipFixes", "Fix notes", zone));
      } else if (e.key === "genresub") out.push(field("genresub", e.name, zone, "2 columns"));
      else if (e.key === "codes") out.push(field("codes", "Codes", zone, "ISRC · ISWC"));
      else if (e.kind === "path") out.push(field(e.key === "versionsFolder" ? "folder" : e.key, e.name, zone));
      else out.push(field(e.key, e.name, zone));
    }
    if (zone === "files") {
      for (const [key, name] of FILE_FIELDS) if (!out.some((f) => f.key === key)) out.push(field(key, name, "files"));
    }
  }
  if (!out.some((f) => f.key === "wipTodo")) {
    let at = 0;
    out.forEach((f, i) => {
      if (f.group === "track") at = i + 1;
    });
    out.splice(at, 0, field("wipTodo", "To-do", "track"), field("wipFixes", "Fix notes", "track"));
  }
  return out;
}

const isCustom = (key: string) => key.startsWith("attr:") || key.startsWith("check:");

export function presetFields(preset: ExportPreset, fields: readonly ExportField[]): Record<string, boolean> {
  const map: Record<string, boolean> = {};
  for (const f of fields) {
    map[f.key] = f.locked || preset.fields === "all" || preset.fields.includes(f.key) || isCustom(f.key);
  }
  return map;
}

export function presetPlatforms(preset: ExportPreset, platforms: readonly ExportPlatform[]): string[] {
  return platforms.filter((p) => preset.platforms === "all" || !p.hidden).map((p) => p.id);
}

export function matchingPreset(
  settings: Pick<ExportSettings, "fields" | "platformIds">,
  fields: readonly ExportField[],
  platforms: readonly ExportPlatform[],
): ExportPreset["id"] | null {
  const chosen = new Set(settings.platformIds);
  for (const preset of exportPresets) {
    const map = presetFields(preset, fields);
    if (!fields.every((f) => map[f.key] === (settings.fields[f.key] === true))) continue;
    const ids = presetPlatforms(preset, platforms);
    if (ids.length === chosen.size && ids.every((id) => chosen.has(id))) return preset.id;
  }
  return null;
}

export function defaultExportSettings(fields: readonly ExportField[], platforms: readonly ExportPlatform[]): ExportSettings {
  return {
    scope: "all",
    listIds: [],
    includeInProgress: false,
    fields: presetFields(exportPresets[0], fields),
    platformIds: presetPlatforms(exportPresets[0], platforms),
    delimiter: ",",
    bom: true,
    guard: true,
  };
}

export function tracksInScope(data: ExportData, settings: ExportSettings, scopeInput: ScopeInput): ExportTrack[] {
  const takeStage = (t: ExportTrack) => t.stage === "catalog" || settings.includeInProgress;
  switch (settings.scope) {
    case "all":
      return data.tracks.filter(takeStage);
    case "lists": {
      const lists = new Set(settings.listIds);
      return data.tracks.filter((t) => takeStage(t) && lists.has(t.listId || UNFILED_ID));
    }
    case "view": {
      const byId = new Map(data.tracks.map((t) => [t.id, t]));
      return (scopeInput.viewIds ?? []).flatMap((id) => byId.get(id) ?? []);
    }
    case "selection": {
      const ticked = new Set(scopeInput.selectionIds);
      return data.tracks.filter((t) => ticked.has(t.id));
    }
  }
}

// A map, so a stored status that happens to name an object property reads empty too.
const STATUS_EN = new Map([
  ["uploaded", "Live"],
  ["not_uploaded", "To upload"],
  ["pending", "Review"],
  ["rejected", "Reject"],
]);

function cutDate(t: ExportTrack): string {
  const d = t.catalogDate ?? "";
  if (t.datePrecision === "year") return d.slice(0, 4);
  if (t.datePrecision === "month") return d.slice(0, 7);
  return d;
}

export interface ExportColumn {
  header: string;
  value: (t: ExportTrack) => string;
  // The single values of this column that may hold a semicolon.
  values?: (t: ExportTrack) => readonly string[];
}

const col = (header: string, value: (t: ExportTrack) => string | null | undefined): ExportColumn => ({
  header,
  value: (t) => value(t) ?? "",
});

const FIXED: Record<string, ExportColumn[]> = {
  num: [col("#", (t) => t.catalogNo)],
  title: [col("Title", (t) => t.title)],
  list: [col("List", (t) => t.listName)],
  stage: [col("Stage", (t) => (t.stage === "catalog" ? "Catalog" : "In progress"))],
  boardStage: [col("Board stage", (t) => t.boardStage)],
  date: [col("Date", cutDate)],
  year: [col("Year", (t) => (t.year === null || !Number.isFinite(t.year) ? "" : String(t.year)))],
  bpm: [col("BPM", (t) => t.bpm)],
  musicalKey: [col("Key", (t) => t.musicalKey)],
  genresub: [col("Genre", (t) => t.genre), col("Subgenre", (t) => t.subgenre)],
  mood: [col("Mood", (t) => t.mood)],
  usecase: [col("Use case", (t) => t.theme)],
  tags: [{ ...col("Tags", (t) => t.tags.join(VALUE_SEPARATOR)), values: (t) => t.tags }],
  desc: [col("Description", (t) => t.description)],
  notes: [col("Notes", (t) => t.notes)],
  wipTodo: [col("To-do", (t) => t.todo)],
  wipFixes: [col("Fix notes", (t) => t.fixes)],
  codes: [col("ISRC", (t) => t.isrc), col("ISWC", (t) => t.iswc)],
  lengths: [col("Lengths", (t) => t.durations)],
  versions: [{ ...col("Versions", (t) => t.versionLabels.join(VALUE_SEPARATOR)), values: (t) => t.versionLabels }],
  stems: [col("Stems", (t) => (t.stems ? "yes" : ""))],
  folder: [col("Versions folder", (t) => t.folderPath)],
  projectFolder: [col("Project folder", (t) => t.projectFolder)],
  projectFile: [col("Project file", (t) => t.projectFile)],
  stemsFolder: [col("Stems folder", (t) => t.stemsFolder)],
  releases: [
    col("Release", (t) => t.releases.map((r) => r.title).join(RELEASE_SEPARATOR)),
    col("UPC", (t) => (t.releases.some((r) => (r.upc ?? "") !== "") ? t.releases.map((r) => r.upc ?? "").join(RELEASE_SEPARATOR) : "")),
  ],
};

export function exportColumns(
  settings: Pick<ExportSettings, "fields" | "platformIds">,
  fields: readonly ExportField[],
  platforms: readonly ExportPlatform[],
): ExportColumn[] {
  const chosen = new Set(settings.platformIds);
  const shown = platforms.filter((p) => chosen.has(p.id));
  const out: ExportColumn[] = [];
  for (const f of fields) {
    if (!f.locked && settings.fields[f.key] !== true) continue;
    if (f.key === "platforms") {
      for (const p of shown) out.push(col(p.name, (t) => STATUS_EN.get(t.statusByPlatform[p.id])));
    } else if (f.key === "aliases") {
      for (const p of shown) out.push(col(`Name on ${p.name}`, (t) => t.aliasByPlatform[p.id]));
    } else if (f.key.startsWith("check:")) {
      const id = f.key.slice("check:".length);
      out.push(col(f.name, (t) => ((t.attributes[id]?.length ?? 0) > 0 ? "Yes" : "")));
    } else if (f.key.startsWith("attr:")) {
      const id = f.key.slice("attr:".length);
      out.push({ ...col(f.name, (t) => (t.attributes[id] ?? []).join(VALUE_SEPARATOR)), values: (t) => t.attributes[id] ?? [] });
    } else out.push(...(FIXED[f.key] ?? []));
  }
  return out;
}

export function buildExportTable(
  data: ExportData,
  settings: ExportSettings,
  scopeInput: ScopeInput,
  fields: readonly ExportField[],
  limit?: number,
): ExportTable {
  const columns = exportColumns(settings, fields, data.platforms);
  const tracks = tracksInScope(data, settings, scopeInput);
  const counted = columns.filter((c) => c.values);
  let ambiguous = 0;
  for (const t of tracks) for (const c of counted) for (const v of c.values!(t)) if (v.includes(";")) ambiguous++;
  const taken = limit === undefined ? tracks : tracks.slice(0, Math.max(0, limit));
  return {
    header: columns.map((c) => c.header),
    rows: taken.map((t) => columns.map((c) => c.value(t))),
    ambiguous,
  };
}
