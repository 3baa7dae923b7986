// Moved-file finder: where the folders, stems and projects of tracks the files check
// marked 'moved' are now, read from place indexes alone; which music folders moved with
// them; and short forms of folder paths. Pure and synchronous.
// Other features import this folder only through this file.
export { nameFits, numberCovers, sameFolderName, splitLeadingNumber, type LeadingNumber } from "./names";
export { buildMovedIndex, restoreCase, type MovedIndex, type TitledProject } from "./movedIndex";
export { countVerified, findProject, folderCandidates, matchMovedTrack, pickCandidate, type SizedFile } from "./candidates";
export { findArchives, zipOnlyOption } from "./archives";
export { filesHere, findMovedTracks, groupMovedMatches } from "./findMoved";
export { crumbText, placeMovesFromRelinks, shortPathSegments, tracksThatFollow, type PlaceMove, type SegmentPlace } from "./placeMoves";
export type { AddedFile, ArchiveFind, FilesHere, MovedMatch, MoveOption, ProjectSearch } from "./types";
