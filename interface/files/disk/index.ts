// Disk access: the wrappers of the native track-file commands, the window's cache of place
// indexes, the disks-changed notice, the disk state the files check compares, and the
// journalled rewrite of stored paths when music folders moved.
// Other features import this folder only through this file.
export * from "./cache";
export * from "./commands";
export * from "./gather";
export * from "./placeMoves";
