// The records the finder answers with; the relink fields of an option are those the
// track-file storage's relink takes.

export interface ProjectSearch {
  state: "found" | "several" | "none";
  file: string | null;
  candidates: string[];
}

export interface ArchiveFind {
  dir: string;
  versions: string[];
  stems: string | null;
  project: string | null;
}

export interface AddedFile {
  path: string;
  size: number;
  kind: "master" | "stem";
}

export interface MoveOption {
  trackId: string;
  from: string;
  to: string;
  folderPath: string | null;
  projectFolder: string | null;
  projectFile: string | null;
  stemsFolder: string | null;
  rows: { id: string; path: string }[];
  verified: number;
  versions: number;
  stems: number;
  projectFound: boolean;
  stemsFound: boolean;
  zipOnly: boolean;
  zips: ArchiveFind | null;
  drop: string[];
  add: AddedFile[];
}

export interface FilesHere {
  project: boolean | null;
  versions: boolean | null;
  stems: boolean | null;
}

export interface MovedMatch {
  id: string;
  title: string;
  from: string;
  status: "found" | "check" | "none";
  options: MoveOption[];
  pick: "versions" | "project";
  why: null | "places" | "number" | "name" | "archive";
  project: ProjectSearch;
  zips: ArchiveFind | null;
  was: { projectFile: string | null; stemsFolder: string | null };
  here: FilesHere;
}
