// The track card's Files zone: the tree of a track's files with its warnings, rows that play,
// the "File actions" menu and "Has stems", and the card's changes to the track's files.
// Other features import this folder only through this file.
export * from "./model";
export { checkPresence, useFilePresence } from "./presence";
export { FilesTree, type FilesTreeProps, type LengthsEdit } from "./FilesTree";
export { FilesZone, FileActionsButton, StemsCheck, LengthsInput, type FilesZoneProps, type FileActionsButtonProps } from "./FilesZone";
export { cardFileActions, linkedNotice, type CardFileActions, type CardFileDeps, type RunCardChange, type Keep } from "./actions";
export { FilesSection, cardFindFiles, setCardFindMoved, dropOnFilesZone, listenFoldedDrops, renderFilesZone, setCardLinkAll } from "./FilesSection";
export { AskCard } from "./AskCard";
