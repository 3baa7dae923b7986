// Lists of tracks and their colours.
// Other features import this folder only through this file.
export * from "./lists";
