// The found dialog: reading a folder or every music folder, what was found in groups with
// its questions, and applying it all in one undoable pass.
// Other features import this folder only through this file.
export { FoundDialog, type FoundDialogProps } from "./FoundDialog";
export { RadioMark } from "./RadioMark";
export type { FoundGroup } from "./groups";
export { checkGroupLabel, filesSummary } from "./words";
