// Focus mode of the side window: one list's catalogue tracks with the status dots of the
// platforms the user is uploading to, and what it remembers on this machine.
// Other features import this folder only through this file.
export { FocusPanel, type FocusPanelProps } from "./FocusPanel";
export * from "./focusModel";
export * from "./focusSettings";
