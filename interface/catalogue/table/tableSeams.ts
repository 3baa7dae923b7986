// Call sites of the catalogue table that other parts of the program take over: the shared
// context menu with the row, head and empty-area menus, the bulk bar, the columns chooser,
// the search scope chips, the filter bar, the start screen and the side window's modes.
// Each does nothing until its part registers it, so no control pretends to work: the table
// shows no button for a chooser, bar or window that isn't there, and no note points at one.

import type { ReactNode } from "react";
import type { Track } from "../store";
import type { SideMode } from "./CatalogTable";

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

export interface TableSeams {
  openRowMenu?(request: RowMenuRequest): void;
  openHeadMenu?(request: HeadMenuRequest): void;
  openEmptyAreaMenu?(at: { x: number; y: number }): void;
  // The chooser learns which shown columns the table hid to fit its width.
  openColumnsChooser?(info: { listId: string; hiddenByWidth: string[] }): void;
  // The floating bar over the ticked tracks.
  renderBulkBar?(ticked: readonly string[], clear: () => void): ReactNode;
  // The filter buttons under the search box. Until they exist, the note after a search that
  // found nothing does not send the user to the Year filter.
  renderFilterBar?(): ReactNode;
  // The side window's modes whose views exist: the table offers its focus and fill buttons
  // only for these, since an empty side window helps no one.
  sideModes?: readonly SideMode[];
  // The start screen of an empty catalogue, with its four ways in.
  renderStartScreen?(actions: StartActions): ReactNode;
}

let seams: TableSeams = {};

export function setTableSeams(next: TableSeams): void {
  seams = next;
}

export function tableSeams(): TableSeams {
  return seams;
}
