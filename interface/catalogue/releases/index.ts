// Releases as the main window reads them.
// Other features import this folder only through this file.
export * from "./releases";
export * from "./releaseWrites";
