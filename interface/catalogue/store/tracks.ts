// Tracks as the views see them: the records (loaded by trackLoad), one track in full for the
// card, and every name a track has borne for duplicate checks and file matching.

import type { Database } from "../../shell/host";
import type { Status } from "../statuses";
import { groupBy, hasText, precision } from "./rows";

export type DatePrecision = "day" | "month" | "year";
export type SearchKind = "title" | "name" | "number" | "code" | "text";
export type SearchGroup = "titles" | "names" | "tags" | "metadata" | "descriptions" | "notes" | "codes";

export interface SearchSource {
  label: string;
  value: string;
  lower: string;
  kind: SearchKind;
  group: SearchGroup;
  work?: "todo" | "fix";
}

export interface Track {
  id: string;
  listId: string | null;
  stage: string;
  catalogNo: string | null;
  title: string;
  year: number | null;
  catalogDate: string | null;
  datePrecision: DatePrecision | null;
  genre: string | null;
  subgenre: string | null;
  mood: string | null;
  theme: string | null;
  bpm: string | null;
  musicalKey: string | null;
  wipStageId: string | null;
  wipSort: number | null;
  touchedAt: string;
  todoDone: number;
  todoTotal: number;
  nextTodo: string | null;
  isrc: string | null;
  iswc: string | null;
  duplicateFlag: string | null;
  tagCount: number;
  versionCount: number;
  lengthSec: number | null;
  hasNotes: boolean;
  hasDescription: boolean;
  stems: boolean;
  folderPath: string | null;
  projectFile: string | null;
  projectFolder: string | null;
  filesState: string | null;
  playable: boolean;
  statusByPlatform: Record<string, Status>;
  attributes: Record<string, string[]>;
  searchSources: SearchSource[];
  searchText: string;
}

export interface TrackDetail {
  id: string;
  stage: string;
  catalogNo: string | null;
  title: string;
  year: number | null;
  catalogDate: string | null;
  datePrecision: DatePrecision | null;
  genre: string | null;
  subgenre: string | null;
  mood: string | null;
  theme: string | null;
  bpm: string | null;
  musicalKey: string | null;
  description: string | null;
  isrc: string | null;
  iswc: string | null;
  notes: string | null;
  duplicateFlag: string | null;
  stems: boolean;
  durations: string | null;
  folderPath: string | null;
  projectFolder: string | null;
  projectFile: string | null;
  projectFileManual: boolean;
  stemsFolder: string | null;
  filesState: string | null;
}

export interface NameIndexEntry {
  id: string;
  title: string;
  stage: string;
  aliases: Record<string, string>;
  pastNames: string[];
}

// ---- text helpers ----

// The pieces between runs of commas, semicolons, slashes, bars and white space.
const PIECE = /[^,;/|\s]+/g;
const DIGIT = /[0-9]/;
const DATE = /^[0-9]{4}-[0-9]{2}-[0-9]{2}$/;

export function splitDurations(text: string | null | undefined): string[] {
  if (!text) return [];
  const tokens: string[] = [];
  for (const piece of text.match(PIECE) ?? []) {
    if (piece !== "-" && DIGIT.test(piece) && !DATE.test(piece)) tokens.push(piece);
  }
  return tokens;
}

export function joinDurations(tokens: readonly string[]): string {
  return tokens.join(", ");
}

// Seconds of one length token: "151", "2:31", "1:02:03"; null when it is not a length.
export function durationSeconds(token: string): number | null {
  if (/^[0-9]+$/.test(token)) return Number(token);
  if (/^[0-9]+(:[0-9]+){1,2}$/.test(token)) {
    return token.split(":").reduce((total, part) => total * 60 + Number(part), 0);
  }
  return null;
}

const NAMED: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'", nbsp: " " };

export function htmlToText(value: string | null | undefined): string | null {
  if (value == null || value === "") return null;
  if (!value.includes("<") && !value.includes("&")) return value;
  const noTags = value.replace(/<[^>]*>/g, " ");
  const decoded = noTags.replace(/&(#[xX]?[0-9a-fA-F]+|[a-zA-Z]+);/g, (whole, body: string) => {
    if (body.startsWith("#")) {
      const hex = body[1] === "x" || body[1] === "X";
      const digits = body.slice(hex ? 2 : 1);
      if (!(hex ? /^[0-9a-fA-F]+$/ : /^[0-9]+$/).test(digits)) return whole;
      const cp = parseInt(digits, hex ? 16 : 10);
      return cp > 0 && cp <= 0x10ffff ? String.fromCodePoint(cp) : whole;
    }
    const named = NAMED[body.toLowerCase()];
    return named ?? whole;
  });
  return decoded.replace(/\s+/g, " ").trim();
}

export async function readTrack(db: Database, trackId: string): Promise<TrackDetail | null> {
  const rows = await db.select<Record<string, unknown>>(
    "SELECT id, stage, catalog_no, title, year, catalog_date, catalog_date_precision, genre, subgenre, mood, " +
      "theme, bpm, musical_key, description, isrc, iswc, notes, duplicate_flag, stems, durations, folder_path, " +
      "project_folder, project_file, project_file_manual, stems_folder, files_state FROM tracks WHERE id = ?",
    [trackId],
  );
  const r = rows[0];
  if (!r) return null;
  const text = (k: string) => (r[k] as string | null) ?? null;
  return {
    id: r.id as string,
    stage: r.stage as string,
    catalogNo: text("catalog_no"),
    title: r.title as string,
    year: (r.year as number | null) ?? null,
    catalogDate: text("catalog_date"),
    datePrecision: precision(text("catalog_date_precision")),
    genre: text("genre"),
    subgenre: text("subgenre"),
    mood: text("mood"),
    theme: text("theme"),
    bpm: text("bpm"),
    musicalKey: text("musical_key"),
    description: text("description"),
    isrc: text("isrc"),
    iswc: text("iswc"),
    notes: text("notes"),
    duplicateFlag: text("duplicate_flag"),
    stems: Number(r.stems) !== 0,
    durations: text("durations"),
    folderPath: text("folder_path"),
    projectFolder: text("project_folder"),
    projectFile: text("project_file"),
    projectFileManual: Number(r.project_file_manual) !== 0,
    stemsFolder: text("stems_folder"),
    filesState: text("files_state"),
  };
}

export async function loadNameIndex(db: Database): Promise<NameIndexEntry[]> {
  const [tracks, names, history] = await Promise.all([
    db.selectValues<[id: string, title: string, stage: string, catalogNo: string | null]>(
      "SELECT id, title, stage, catalog_no FROM tracks",
    ),
    db.selectValues<[trackId: string, platformId: string, name: string]>(
      "SELECT track_id, platform_id, name_on_platform FROM track_platform_status " +
        "WHERE name_on_platform IS NOT NULL AND name_on_platform <> ''",
    ),
    db.selectValues<[trackId: string, oldTitle: string]>(
      "SELECT track_id, old_title FROM track_title_history WHERE old_title <> ''",
    ),
  ]);
  const aliases = groupBy(names, (r) => r[0]);
  const past = groupBy(history, (r) => r[0]);
  return tracks.map(([id, title, stage, catalogNo]) => {
    const beingWritten = stage !== "catalog" && !hasText(catalogNo);
    const entry: NameIndexEntry = { id, title, stage, aliases: {}, pastNames: [] };
    for (const [, platformId, name] of aliases.get(id) ?? []) entry.aliases[platformId] = name;
    if (!beingWritten) entry.pastNames = (past.get(id) ?? []).map(([, oldTitle]) => oldTitle);
    return entry;
  });
}
