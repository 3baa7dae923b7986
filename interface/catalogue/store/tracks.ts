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

// The pieces between runs of commas, semicolons, slashes, bars and white space (white space
// as JavaScript's \s and trim know it) that hold a digit, other than "-" and dates written
// 2024-05-01. Read in one walk over the text, since every track's lengths are read so at
// each load.
export function splitDurations(text: string | null | undefined): string[] {
  const tokens: string[] = [];
  if (!text) return tokens;
  let start = -1;
  let digit = false;
  for (let i = 0; i <= text.length; i++) {
    const c = i < text.length ? text.charCodeAt(i) : 44;
    if (isDurationSeparator(c)) {
      if (start >= 0 && digit && !isDate(text, start, i)) tokens.push(text.slice(start, i));
      start = -1;
      digit = false;
    } else {
      if (start < 0) start = i;
      if (c >= 48 && c <= 57) digit = true;
    }
  }
  return tokens;
}

function isDurationSeparator(c: number): boolean {
  if (c <= 32) return c === 32 || (c >= 9 && c <= 13);
  if (c < 0xa0) return c === 44 || c === 59 || c === 47 || c === 124;
  return (
    c === 0xa0 || c === 0x1680 || (c >= 0x2000 && c <= 0x200a) || c === 0x2028 || c === 0x2029 ||
    c === 0x202f || c === 0x205f || c === 0x3000 || c === 0xfeff
  );
}

const isDigitAt = (text: string, i: number) => {
  const c = text.charCodeAt(i);
  return c >= 48 && c <= 57;
};

// text[start, end) reads as a date 2024-05-01.
function isDate(text: string, start: number, end: number): boolean {
  if (end - start !== 10 || text.charCodeAt(start + 4) !== 45 || text.charCodeAt(start + 7) !== 45) return false;
  for (const k of [0, 1, 2, 3, 5, 6, 8, 9]) if (!isDigitAt(text, start + k)) return false;
  return true;
}

export function joinDurations(tokens: readonly string[]): string {
  return tokens.join(", ");
}

// Seconds of one length token: "151", "2:31", "1:02:03" (digits, then up to two more groups
// of digits after colons); null when it is not a length.
export function durationSeconds(token: string): number | null {
  let colons = 0;
  let groupStart = 0;
  let total = 0; // the groups read so far, each worth 60 of the group after it
  for (let i = 0; i <= token.length; i++) {
    if (i < token.length && isDigitAt(token, i)) continue;
    if (i === groupStart) return null; // an empty group, or an empty token
    if (i === token.length) break;
    if (token.charCodeAt(i) !== 58 || ++colons > 2) return null;
    total = total * 60 + Number(token.slice(groupStart, i));
    groupStart = i + 1;
  }
  if (colons === 0) return Number(token);
  return total * 60 + Number(token.slice(groupStart));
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
