// Search and filters over the loaded tracks, the view's filter state, and the controls that
// set them: the scope chips, the filter bar and the search highlight.
// Other features import this folder only through this file.
export * from "./facets";
export * from "./filters";
export * from "./search";
export * from "./useViewFilters";
export { FilterBar, type FilterBarProps } from "./FilterBar";
export { ScopeChips, chipsForm, groupLabels, type ScopeChipsProps } from "./ScopeChips";
export { HighlightNumber, HighlightText, SearchFieldOverlay, SearchHighlight, type SearchHighlightProps } from "./SearchHighlight";
