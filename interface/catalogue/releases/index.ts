// Releases as the main window reads them, and the writes that add tracks to them.
// Other features import this folder only through this file.
export * from "./releases";
export * from "./releaseWrites";
