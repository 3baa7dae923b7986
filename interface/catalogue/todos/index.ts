// A track's to-dos and fix notes: their data operations and the time texts of fix notes.
// Other features import this folder only through this file.
export * from "./work";
export * from "./templates";
