// Keyboard shortcuts: the command table, stored keys, matching and labels.
// Other features import this folder only through this file.
export * from "./shortcuts";
