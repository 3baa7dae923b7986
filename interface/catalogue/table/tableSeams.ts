// Call sites of the catalogue table that other parts of the program take over: the shared
// context menu with the row, head and empty-area menus, the bulk bar, the columns chooser,
// the search scope chips, the filter bar, the start screen and the side window's modes.
// Each does nothing until its part registers it, so no control pretends to work: the table
// shows no button for a chooser, bar or window that isn't there, and no note points at one.

import type { ReactNode, RefObject } from "react";
import type { Platform } from "../platforms";
import type { FilterState, SearchResults, SearchScope } from "../search";
import type { Track } from "../store";
import type { SideMode } from "./CatalogTable";
import type { Visibility } from "./columnVisibility";

export interface RowMenuRequest {
  track: Track;
  // The ticked tracks when the row is ticked, else the row's track.
  targets: string[];
  x: number;
  y: number;
  onClose: () => void;
}

export interface HeadMenuRequest {
  // "title", "platform:<id>" or a column key.
  head: string;
  x: number;
  y: number;
}

export interface StartActions {
  onImportFile(): void;
  onScanFolder(): void;
  onStartWriting(): void;
  onRunSetup(step: 1 | 2): void;
}

// The active view's query and filters, for the controls that show and set them.
export interface SearchView {
  listId: string;
  // The view's tracks before the query and filters: what the filter counts count.
  tracks: readonly Track[];
  platforms: readonly Platform[];
  query: string;
  facets: FilterState;
  // The scope in force (the chosen one while it finds something).
  scope: SearchScope;
  // While a query is set: the tracks it found and where it found them.
  results: Pick<SearchResults<Track>, "total" | "counts"> | null;
  duplicateIds: ReadonlySet<string>;
  searchBox: RefObject<HTMLInputElement | null>;
  setQuery(query: string): void;
  setFacets(facets: FilterState): void;
  setScope(scope: SearchScope): void;
}

// The active view's columns, for the chooser that shows and sets them.
export interface ColumnsView {
  listId: string;
  visibility: Visibility;
  // Shown columns the table hid to fit its width.
  hiddenByWidth: readonly string[];
  changeVisibility(changes: Visibility): void;
  resetVisibility(): void;
}

export interface TableSeams {
  openRowMenu?(request: RowMenuRequest): void;
  openHeadMenu?(request: HeadMenuRequest): void;
  openEmptyAreaMenu?(at: { x: number; y: number }): void;
  // The chooser learns which shown columns the table hid to fit its width.
  openColumnsChooser?(info: { listId: string; hiddenByWidth: string[] }): void;
  // The floating bar over the ticked tracks.
  renderBulkBar?(ticked: readonly string[], clear: () => void): ReactNode;
  // The columns chooser's button and popover in the control row.
  renderColumnsChooser?(view: ColumnsView): ReactNode;
  // The filter buttons under the search box.
  renderFilterBar?(view: SearchView): ReactNode;
  // The scope chips inside the search box, while a query found tracks.
  renderScopeChips?(view: SearchView): ReactNode;
  // The side window's modes whose views exist: the table offers its focus and fill buttons
  // only for these, since an empty side window helps no one.
  sideModes?: readonly SideMode[];
  // The start screen of an empty catalogue, with its four ways in.
  renderStartScreen?(actions: StartActions): ReactNode;
}

// The shown table's live state, for the menus and the bar that act on it: the ticks, the
// rows in their order, the search and the columns.
export interface TableContext {
  ticked: readonly string[];
  shownIds: readonly string[];
  setTicked(ids: readonly string[]): void;
  search: SearchView;
  columns: ColumnsView;
  sort: { key: "title" | "number" | null; dir: "asc" | "desc" };
  setSort(sort: { key: "title" | "number" | null; dir: "asc" | "desc" }): void;
}

let context: TableContext | null = null;

export function setTableContext(next: TableContext | null): void {
  context = next;
}

export function tableContext(): TableContext | null {
  return context;
}

let seams: TableSeams = {};

export function setTableSeams(next: TableSeams): void {
  seams = next;
}

export function tableSeams(): TableSeams {
  return seams;
}
