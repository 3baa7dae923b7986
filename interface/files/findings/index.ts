// Scan findings: the songs the indexes of music folders seem to hold, each with its
// versions, stems, masters, copies, project and folders, and what was set aside and why.
// Pure and synchronous. Other features import this folder only through this file.
export { buildFindings } from "./build";
export { findingsForFolder } from "./forFolder";
export { findAuthorPrefixes } from "./prefixes";
export type {
  Finding,
  FindingFiles,
  FindingIndex,
  FindingSource,
  PairEntry,
  ScanFindings,
  SharedProject,
  SkipReason,
  SkippedFile,
  StrayStems,
} from "./types";
