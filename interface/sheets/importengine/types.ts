// The records of an import: what the wizard hands over (`ImportPlan`), the plan turned into
// column indexes (`ImportColumns`), one row's values, and what the run wrote (`ImportResult`),
// which is all the undo needs.

import type { Status } from "../cells";
import type { ImportTarget, MapContext } from "../columns";
import type { DatePrecision } from "../cells";

export type DuplicatePolicy = "skip" | "fill" | "add";
export type NumberPolicy = "keep" | "renumber";

// The platform the user chose for a word of the platform-list columns; none for a platform
// still to be created.
export interface ListWordChoice {
  name: string;
  platformId?: string;
}

export interface ImportPlan {
  // One per column index; a missing entry or `skip` leaves the column out.
  targets: readonly (ImportTarget | undefined)[];
  listId?: string;
  newListName?: string;
  onDuplicate: DuplicatePolicy;
  // Title columns in order of preference, tried after the column mapped to `title`.
  titleFrom?: readonly number[];
  onNumberCollision: NumberPolicy;
  // The header row index, or -1 when the sheet has none.
  headerRow: number;
  // Word key → the chosen platform, or null for a word to ignore.
  listWords?: Readonly<Record<string, ListWordChoice | null>>;
  mapContext?: MapContext;
}

export interface ImportOptions {
  onProgress?: (done: number, total: number, stage?: "releases") => void;
  shouldAbort?: () => boolean;
}

export interface ImportColumns {
  titleIndex?: number;
  numberIndex?: number;
  dateIndex?: number;
  yearIndex?: number;
  durationsIndex?: number;
  stemsIndex?: number;
  releaseIndex?: number;
  upcIndex?: number;
  stageIndex?: number;
  boardStageIndex?: number;
  versionsIndex?: number;
  tagIndexes: number[];
  // Column → `tracks` column.
  trackCols: Map<number, string>;
  vocabCols: Map<number, string>;
  // Column → list id of a vocabulary list, text field or check kept in track_attributes.
  attrCols: Map<number, string>;
  attrIsField: Set<number>;
  attrIsCheck: Set<number>;
  // Columns of `trackCols` mapped as the built-in text fields notes and description.
  trackColIsField: Set<number>;
  statusCols: Map<number, string>;
  aliasCols: [number, string][];
  listCols: Map<number, Status>;
  wordIds: Map<string, string | undefined>;
  createdPlatformIds: string[];
  createdVocabIds: string[];
  createdFieldIds: string[];
  createdCheckIds: string[];
}

export interface ReleaseLink {
  releaseId: string;
  trackId: string;
}

export interface FilledValues {
  trackId: string;
  // The `tracks` columns filled; a filled date is noted as `catalog_date`.
  cols: string[];
  stems: boolean;
  statuses: string[];
  aliases: string[];
  tagIds: string[];
  attrs: { listId: string; value: string }[];
  // Ids of the version rows added.
  versions: string[];
}

export interface ImportResult {
  rowsInFile: number;
  trackRows: number;
  inserted: number;
  skipped: number;
  updated: number;
  merged?: number;
  trackIds: string[];
  createdPlatformIds: string[];
  createdVocabIds: string[];
  createdFieldIds: string[];
  createdCheckIds: string[];
  createdListId?: string;
  createdReleaseIds: string[];
  releaseLinks: ReleaseLink[];
  createdTagIds: string[];
  createdStageIds: string[];
  filled: FilledValues[];
  statusConflicts: number;
  aborted: boolean;
  failed?: string;
}

export interface ReleaseRow {
  trackId: string;
  trackTitle: string;
  titles: string[];
  upcs: string[];
}

export interface ImportDate {
  iso: string;
  precision: DatePrecision;
  year: number;
}

// One data row read through the columns.
export interface RowValues {
  // `tracks` column → value (plain values and the four built-in vocabulary lists).
  cols: Map<string, string>;
  date?: ImportDate;
  durations?: string;
  // The lengths cell's tokens, paired with version labels by position.
  lengths: string[];
  stems: boolean;
  // Version labels when there is a versions column.
  versions?: string[];
  tags: string[];
  // List id → distinct values.
  attrs: Map<string, string[]>;
  statuses: Map<string, Status>;
  conflict: boolean;
  // Alias columns in order with a non-blank cell.
  aliases: { platformId: string; name: string }[];
}
