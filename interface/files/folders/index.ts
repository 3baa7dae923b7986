// Music-folder moves recorded in this window, which snapshots compare against.
// Other features import this folder only through this file.
export * from "./folderMoves";
