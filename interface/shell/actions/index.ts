// The main window's actions on whole tracks and lists (delete, duplicate, move, add to a
// release, delete, archive and reorder lists) with their undo entries.
// Other features import this folder only through this file.
export * from "./trackActions";
