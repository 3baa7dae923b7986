// Search and filters over the loaded tracks, and the view's filter state.
// Other features import this folder only through this file.
export * from "./filters";
export * from "./search";
export * from "./useViewFilters";
