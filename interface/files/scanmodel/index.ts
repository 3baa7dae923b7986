// Scan questions: findings tied to catalogue tracks, the questions asked where the tie is
// not certain, the writes the answers lead to, and a track's own folder on its card.
// Pure and synchronous. Other features import this folder only through this file.
export { applyAnswers, fileRows, initialAnswers } from "./apply";
export { droppedFiles, readTrackFolder, type DroppedFiles } from "./card";
export { findingFolder, holdsNumberAndYear, isLinkedFinding, oneFindingPerNumberedFolder, shownFolder } from "./common";
export { findingForTrack, matchFindingsToTracks, type TrackMatch } from "./match";
export { buildScanModel } from "./model";
export { answersForPlace, placePairs, withoutLeftOut } from "./places";
export type {
  AddWrite,
  Answers,
  ApplyResult,
  CardAsk,
  LinkWrite,
  PlacePair,
  Question,
  QuestionKind,
  ReadyEntry,
  ScanMode,
  ScanModel,
  ScanTrack,
} from "./types";
