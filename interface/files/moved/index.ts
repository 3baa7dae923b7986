// Moved folders: the bar that tells of tracks whose folders moved and searches the drives for
// them, the dialog that shows where they are now and relinks them with one undo entry, and
// the lines the music folders settings share.
// Other features import this folder only through this file.
export { MovedFoldersBar, type MovedFoldersBarProps } from "./MovedFoldersBar";
export { MovedFoldersDialog, type MovedFoldersDialogProps } from "./MovedFoldersDialog";
export { movedFolderSearch, useMovedFolderSearch, createMovedSearch, type MovedSearch, type SearchState } from "./search";
export { drivesToSearch, type SearchDrive } from "./drives";
export type { MovedSource } from "./reading";
export { relinkMovedTracks } from "./relink";
export { cantOpenLine, countMovedTracks, foundFoldersLine, isMovedTrack, movedFoldersLine } from "./texts";
