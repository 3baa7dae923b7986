// The export's view of the catalogue: the whole catalogue read with ten selects (none per
// track) and joined in memory by track id, tracks in export order — finished tracks as the
// catalogue shows them, then tracks in progress as the board shows them, column by column.

import type { Database } from "../../shell/host";
import { columnOfTrack, loadStages } from "../../catalogue/board";

export interface ExportTrack {
  id: string;
  stage: string;
  listId: string | null;
  listName: string | null;
  catalogNo: string | null;
  title: string;
  catalogDate: string | null;
  datePrecision: string | null;
  year: number | null;
  bpm: string | null;
  musicalKey: string | null;
  genre: string | null;
  subgenre: string | null;
  mood: string | null;
  theme: string | null;
  isrc: string | null;
  iswc: string | null;
  notes: string | null;
  description: string | null;
  stems: boolean;
  durations: string | null;
  folderPath: string | null;
  projectFolder: string | null;
  projectFile: string | null;
  stemsFolder: string | null;
  boardStage: string;
  todo: string;
  fixes: string;
  tags: string[];
  attributes: Record<string, string[]>;
  versionLabels: string[];
  statusByPlatform: Record<string, string>;
  aliasByPlatform: Record<string, string>;
  releases: { title: string; upc: string | null }[];
}

export interface ExportPlatform {
  id: string;
  name: string;
  code: string | null;
  sortOrder: number;
  groupId: string | null;
  listId: string | null;
  hidden: boolean;
}

export interface ExportData {
  tracks: ExportTrack[];
  platforms: ExportPlatform[];
}

interface TrackRow {
  id: string;
  stage: string | null;
  list_id: string | null;
  list_name: string | null;
  catalog_no: string | null;
  title: string | null;
  catalog_date: string | null;
  catalog_date_precision: string | null;
  year: number | null;
  bpm: string | number | null;
  musical_key: string | null;
  genre: string | null;
  subgenre: string | null;
  mood: string | null;
  theme: string | null;
  isrc: string | null;
  iswc: string | null;
  notes: string | null;
  description: string | null;
  stems: number | null;
  durations: string | null;
  folder_path: string | null;
  project_folder: string | null;
  project_file: string | null;
  stems_folder: string | null;
  wip_stage_id: string | null;
}

// Catalogue tracks first in the catalogue's own order; tracks in progress after them with a
// board place before those without, then by place; the stage order is applied in memory.
const TRACKS =
  "SELECT t.id, t.stage, t.list_id, l.name AS list_name, t.catalog_no, t.title, t.catalog_date, " +
  "t.catalog_date_precision, t.year, t.bpm, t.musical_key, t.genre, t.subgenre, t.mood, t.theme, t.isrc, t.iswc, " +
  "t.notes, t.description, t.stems, t.durations, t.folder_path, t.project_folder, t.project_file, t.stems_folder, " +
  "t.wip_stage_id FROM tracks t LEFT JOIN lists l ON l.id = t.list_id " +
  "ORDER BY t.stage IS NOT 'catalog', " +
  "CASE WHEN t.stage IS 'catalog' THEN 0 ELSE t.wip_sort IS NULL END, " +
  "CASE WHEN t.stage IS 'catalog' THEN NULL ELSE t.wip_sort END, " +
  "NULLIF(t.catalog_date, '') IS NULL, t.catalog_date DESC, t.added_at DESC, t.rowid DESC";

const PLATFORMS =
  "SELECT p.id, p.name, p.code, p.sort_order, p.group_id, g.list_id, p.hidden FROM platforms p " +
  "LEFT JOIN platform_groups g ON g.id = p.group_id ORDER BY g.sort_order, g.rowid, p.sort_order, p.rowid";
const STATUSES = "SELECT track_id, platform_id, status, name_on_platform FROM track_platform_status";
const TAGS = "SELECT tt.track_id, t.name FROM track_tags tt JOIN tags t ON t.id = tt.tag_id ORDER BY t.name";
const ATTRIBUTES = "SELECT track_id, list_id, value FROM track_attributes";
const RELEASES =
  "SELECT rt.track_id, r.title, r.upc FROM release_tracks rt JOIN releases r ON r.id = rt.release_id " +
  "ORDER BY NULLIF(r.release_date, '') IS NULL, r.release_date DESC, r.title";
const VERSIONS = "SELECT track_id, label FROM track_versions WHERE kind IS NOT 'master' ORDER BY sort_order";
const TODOS = "SELECT track_id, text, done FROM track_todos ORDER BY sort_order, rowid";
const FIXES = "SELECT track_id, at_sec, text, done FROM track_fixes ORDER BY at_sec, created_at, rowid";

const text = (v: unknown): string | null => (v === null || v === undefined ? null : String(v));

// A line feed with every blank around it (carriage returns and more line feeds included)
// becomes one space, so each to-do or note stays on its own line of the cell.
const oneLine = (s: string): string => s.replace(/\s*\n\s*/g, " ");
const tick = (done: unknown): string => (Number(done) ? "[x]" : "[ ]");

export function fixTime(seconds: number): string {
  const t = Math.max(0, Math.floor((Number(seconds) || 0) + 0.000001));
  const h = Math.floor(t / 3600);
  const m = Math.floor((t % 3600) / 60);
  const s = String(t % 60).padStart(2, "0");
  return h > 0 ? `${h}:${String(m).padStart(2, "0")}:${s}` : `${m}:${s}`;
}

export function todoCell(todos: readonly { text: string; done: unknown }[]): string {
  return todos.map((t) => `${tick(t.done)} ${oneLine(t.text)}`).join("\n");
}

export function fixesCell(fixes: readonly { at: number; text: string; done: unknown }[]): string {
  // A stable sort keeps the loaded order of notes at the same time.
  return [...fixes]
    .sort((a, b) => a.at - b.at)
    .map((f) => `${tick(f.done)} ${fixTime(f.at)} ${oneLine(f.text)}`)
    .join("\n");
}

function pushTo<T>(map: Map<string, T[]>, key: string, value: T): void {
  const list = map.get(key);
  if (list) list.push(value);
  else map.set(key, [value]);
}

export async function loadExportData(db: Database): Promise<ExportData> {
  const [trackRows, platformRows, statusRows, tagRows, attrRows, releaseRows, versionRows, stages, todoRows, fixRows] =
    await Promise.all([
      db.select<TrackRow>(TRACKS),
      db.select<Record<string, unknown>>(PLATFORMS),
      // The largest answer by far (one row per track and platform), so it comes as arrays.
      db.selectValues<[trackId: string, platformId: string, status: string, nameOnPlatform: string | null]>(STATUSES),
      db.select<{ track_id: string; name: string }>(TAGS),
      db.select<{ track_id: string; list_id: string; value: unknown }>(ATTRIBUTES),
      db.select<{ track_id: string; title: string | null; upc: string | null }>(RELEASES),
      db.select<{ track_id: string; label: string | null }>(VERSIONS),
      loadStages(db),
      db.select<{ track_id: string; text: string; done: number }>(TODOS),
      db.select<{ track_id: string; at_sec: number; text: string; done: number }>(FIXES),
    ]);

  const platforms: ExportPlatform[] = platformRows.map((r) => ({
    id: String(r.id),
    name: String(r.name ?? ""),
    code: text(r.code),
    sortOrder: Number(r.sort_order),
    groupId: text(r.group_id),
    listId: text(r.list_id),
    hidden: Number(r.hidden) !== 0,
  }));

  const tracks: ExportTrack[] = [];
  const byId = new Map<string, ExportTrack>();
  const stageRank = new Map(stages.map((s, i) => [s.id, i]));
  const stageName = new Map(stages.map((s) => [s.id, s.name]));
  const rankOf = new Map<string, number>();
  for (const r of trackRows) {
    const inProgress = r.stage !== "catalog";
    const column = inProgress ? columnOfTrack(r.wip_stage_id, stages) : null;
    const t: ExportTrack = {
      id: r.id,
      stage: r.stage ?? "",
      listId: r.list_id || null,
      listName: r.list_name,
      catalogNo: text(r.catalog_no),
      title: r.title ?? "",
      catalogDate: text(r.catalog_date),
      datePrecision: r.catalog_date_precision,
      year: r.year === null || r.year === undefined || String(r.year) === "" ? null : Number(r.year),
      bpm: text(r.bpm),
      musicalKey: r.musical_key,
      genre: r.genre,
      subgenre: r.subgenre,
      mood: r.mood,
      theme: r.theme,
      isrc: r.isrc,
      iswc: r.iswc,
      notes: r.notes,
      description: r.description,
      stems: Number(r.stems) !== 0,
      durations: r.durations,
      folderPath: r.folder_path,
      projectFolder: r.project_folder,
      projectFile: r.project_file,
      stemsFolder: r.stems_folder,
      boardStage: column === null ? "" : (stageName.get(column) ?? ""),
      todo: "",
      fixes: "",
      tags: [],
      attributes: {},
      versionLabels: [],
      statusByPlatform: {},
      aliasByPlatform: {},
      releases: [],
    };
    if (inProgress) rankOf.set(t.id, column === null ? 0 : (stageRank.get(column) ?? 0));
    tracks.push(t);
    byId.set(t.id, t);
  }
  // Catalogue tracks come first from the select; a stable sort lines up the rest by column.
  const firstInProgress = tracks.findIndex((t) => rankOf.has(t.id));
  if (firstInProgress >= 0) {
    const rest = tracks.splice(firstInProgress).sort((a, b) => (rankOf.get(a.id) ?? 0) - (rankOf.get(b.id) ?? 0));
    tracks.push(...rest);
  }

  for (const [trackId, platformId, status, nameOnPlatform] of statusRows) {
    const t = byId.get(trackId);
    if (!t) continue;
    t.statusByPlatform[platformId] = status;
    const alias = (nameOnPlatform ?? "").trim();
    if (alias) t.aliasByPlatform[platformId] = alias;
  }
  for (const r of tagRows) byId.get(r.track_id)?.tags.push(r.name);
  for (const r of attrRows) {
    const t = byId.get(r.track_id);
    if (t) (t.attributes[r.list_id] ??= []).push(text(r.value) ?? "");
  }
  for (const r of releaseRows) byId.get(r.track_id)?.releases.push({ title: r.title ?? "", upc: r.upc });
  for (const r of versionRows) {
    const label = (r.label ?? "").trim();
    if (label) byId.get(r.track_id)?.versionLabels.push(label);
  }
  const todos = new Map<string, { text: string; done: unknown }[]>();
  for (const r of todoRows) pushTo(todos, r.track_id, { text: r.text ?? "", done: r.done });
  const fixes = new Map<string, { at: number; text: string; done: unknown }[]>();
  for (const r of fixRows) pushTo(fixes, r.track_id, { at: Number(r.at_sec), text: r.text ?? "", done: r.done });
  for (const [id, list] of todos) {
    const t = byId.get(id);
    if (t) t.todo = todoCell(list);
  }
  for (const [id, list] of fixes) {
    const t = byId.get(id);
    if (t) t.fixes = fixesCell(list);
  }
  return { tracks, platforms };
}
