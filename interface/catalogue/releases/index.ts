// Releases: the records and their links to tracks, the display order and automatic kinds,
// the writes, and releases made by an import with its undo.
// Other features import this folder only through this file.
export * from "./releases";
export * from "./releaseWrites";
export * from "./releaseEdits";
export * from "./releaseImport";
