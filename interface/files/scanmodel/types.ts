// The scan model: findings tied to catalogue tracks, the questions asked where the tie is
// not certain, the user's answers, and the writes those answers lead to.

import type { Finding, FindingFiles } from "../findings";
import type { SizedPath } from "../trackfolders";

// A catalogue track as the scan model reads it. `folder` is the track's folder (the music
// folders settings pass the project folder, else the track folder); `files` the paths of
// its version rows and its project file.
export interface ScanTrack {
  id: string;
  title: string;
  names: readonly string[];
  catalogNo?: string | null;
  year?: number | null;
  folder: string | null;
  files: readonly string[];
}

export type ScanMode = "all" | "folder";

export type Question =
  | { kind: "unnamed"; key: string; findingId: string; title: string; files: string[]; trackId?: string }
  | { kind: "folders"; key: string; trackId: string; options: Finding[]; why: "copies" | "folders" | "renamed" }
  | { kind: "twins"; key: string; trackIds: string[]; finding: Finding }
  | { kind: "project"; key: string; trackId: string; file: string; why: "date" | "number" | "letter"; has: boolean; findingId: string }
  | { kind: "mashup"; key: string; finding: Finding; trackIds: string[] }
  | { kind: "stems"; key: string; trackId: string; folder: string; files: SizedPath[] }
  | { kind: "shared"; key: string; file: string; findingIds: string[]; titles: string[] }
  | {
      kind: "pairs";
      key: string;
      dir: string;
      renders: string[];
      projects: string[];
      // Per render: a project path, "" for without a project, null for not a track.
      proposed: (string | null)[];
      titles: string[];
      trackIds: (string | null)[];
    };

export type QuestionKind = Question["kind"];

export interface ReadyEntry {
  trackId: string;
  finding: Finding;
}

export interface ScanModel {
  ready: ReadyEntry[];
  questions: Question[];
  fresh: Finding[];
  none: string[];
  linked: number;
  notMusic: Record<string, number>;
  drafts: Finding[];
  duplicates: number;
}

export interface PlacePair {
  key: string;
  a: string;
  b: string;
  questions: string[];
  aOwn: number;
  bOwn: number;
}

export interface Answers {
  questions: Record<string, string>;
  fresh: Record<string, { on: boolean; title: string }>;
  chosen: Record<string, Finding>;
}

export interface LinkWrite {
  trackId: string;
  findingId: string;
  files: FindingFiles;
}

export interface AddWrite {
  findingId: string;
  title: string;
  folder: string | null;
  files: FindingFiles;
}

export interface ApplyResult {
  link: LinkWrite[];
  add: AddWrite[];
  more: { trackId: string; files: SizedPath[] }[];
}

export type CardAsk =
  | { kind: "several"; folder: string; options: Finding[]; others: { finding: Finding; title: string }[] }
  | { kind: "renamed"; folder: string; finding: Finding; linkedTo?: string }
  | { kind: "taken"; folder: string; title: string }
  | { kind: "unnamed"; files: SizedPath[] }
  | { kind: "sound"; files: string[] }
  | { kind: "project"; path: string; current: string };
