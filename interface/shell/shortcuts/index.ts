// Keyboard shortcuts: the command table, stored keys, matching, labels, key caps and the
// Shortcuts tab of the settings window.
// Other features import this folder only through this file.
export * from "./shortcuts";
export * from "./KeyCaps";
export * from "./ShortcutsSettings";
