// Duplicate names: the groups of catalogue tracks that share a name, the kept groups and
// the panel that reviews them. Other features import this folder only through this file.
export * from "./duplicateGroups";
export { DuplicatesPanel, DUPLICATES_OPENER_ATTR, type DuplicatesPanelProps } from "./DuplicatesPanel";
export * from "./titleClashes";
export * from "./duplicateNames";
