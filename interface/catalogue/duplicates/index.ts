// Duplicate names: the groups of catalogue tracks that share a name and the kept groups.
// Other features import this folder only through this file.
export * from "./duplicateGroups";
export * from "./duplicateNames";
