// The records a scan's findings are made of. A finding is one song as the folders name it;
// it knows nothing of the catalogue.

import type { FileEntry } from "../disk";
import type { SizedPath, TrackFiles } from "../trackfolders";

// An index as the findings read it; `archives` may be absent.
export interface FindingIndex {
  root: string;
  audio: FileEntry[];
  projects: string[];
  archives?: FileEntry[];
}

export type FindingSource = "project" | "renders" | "copies";

export interface FindingFiles extends TrackFiles {
  // Copies of the finding's files lying beside them.
  copies?: SizedPath[];
}

export interface Finding {
  id: string;
  title: string;
  from: FindingSource;
  files: FindingFiles;
  unnamed: string[];
  duplicates: string[];
  draft: boolean;
}

export type SkipReason = "backup" | "library" | "take" | "sample";

export interface SkippedFile {
  path: string;
  why: SkipReason;
}

export interface StrayStems {
  dir: string;
  files: SizedPath[];
}

export interface SharedProject {
  file: string;
  findings: string[];
}

export interface PairEntry {
  dir: string;
  renders: string[];
  projects: string[];
  proposed: (string | null)[];
}

export interface ScanFindings {
  findings: Finding[];
  skipped: SkippedFile[];
  stray: StrayStems[];
  shared?: SharedProject[];
  pairs?: PairEntry[];
}
