// Call sites of the main window that later parts of the program take over. Each is named
// for what it will do; until its part exists it does nothing, so no control pretends to
// work: the views that would call them are not mounted yet either.

import type { SideMode } from "../../side/window";

export interface MainWindowSeams {
  // The settings window on a tab (backups, you, platforms, files, inprogress…).
  openSettingsWindow(tab?: string): void;
  // Add track, with an optional preset list and stage (or a board stage by its id).
  openAddTrack(options?: { listId?: string | null; stage?: "catalog" | "in_progress"; stageId?: string }): void;
  // The import entry (spreadsheet guide and open dialog).
  startImport(): void;
  // The folder entry (folder dialog, then the found dialog).
  scanFolder(): void;
  // The first-run setup screen at a step.
  runSetup(step: 1 | 2): void;
  // The list editor, for a new list or an existing one.
  editList(listId?: string): void;
  // The export dialog with a scope and the tracks it covers.
  exportTracks(scope: "all" | "lists" | "selection", ids?: string[]): void;
  // The duplicates panel, focused on a track's group.
  showDuplicates(trackId?: string): void;
  // Actions on whole tracks (row menus and bulk bar).
  moveTracks(ids: string[], listId: string | null): void;
  addToRelease(ids: string[]): void;
  deleteTracks(ids: string[]): void;
  duplicateTracks(ids: string[]): void;
  setStage(ids: string[], stage: "catalog" | "in_progress"): void;
  // The confirmation before a list is deleted, which may also move its tracks elsewhere.
  confirmDeleteList(listId: string, answer: { confirm(): void; moveAll(toListId: string): void }): void;
  // The clear-catalogue dialog with the catalogue's counts.
  clearCatalog(): void;
  // The catalogue filtered on the tracks without files.
  showTracksWithoutFiles(): void;
  // The side window's focus mode on a list.
  focusOnList(listId: string): void;
  switchSideWindow(mode: SideMode): void;
}

const nothing = () => {};

// Seams that a visible control offers by name ("Pick platforms"): absent until their view
// exists, so the control is not drawn at all.
type Offered = "runSetup" | "exportTracks" | "setStage";

// The main window registers its settings opener while mounted (the side window's request
// to edit your details arrives through here).
let settingsOpener: (tab?: string) => void = nothing;
export function setSettingsOpener(open: ((tab?: string) => void) | null): void {
  settingsOpener = open ?? nothing;
}

// The setup and the clear-catalogue dialog are the main window's own; it registers their
// openers while mounted.
let setupOpener: (step: 1 | 2) => void = nothing;
export function setSetupOpener(open: ((step: 1 | 2) => void) | null): void {
  setupOpener = open ?? nothing;
}
let clearOpener: () => void = nothing;

// The list dialog and the delete confirmation are the main window's own too.
type ListOpeners = Pick<MainWindowSeams, "editList" | "confirmDeleteList">;
let listOpeners: ListOpeners = { editList: nothing, confirmDeleteList: nothing };
export function setListOpeners(openers: ListOpeners | null): void {
  listOpeners = openers ?? { editList: nothing, confirmDeleteList: nothing };
}
export function setClearOpener(open: (() => void) | null): void {
  clearOpener = open ?? nothing;
}

export const unbuiltSeams: Omit<MainWindowSeams, "switchSideWindow" | "focusOnList" | Offered> &
  Partial<Pick<MainWindowSeams, Offered>> = {
  openSettingsWindow: (tab) => settingsOpener(tab),
  runSetup: (step) => setupOpener(step),
  openAddTrack: nothing,
  startImport: nothing,
  scanFolder: nothing,
  showDuplicates: nothing,
  moveTracks: nothing,
  addToRelease: nothing,
  deleteTracks: nothing,
  duplicateTracks: nothing,
  clearCatalog: () => clearOpener(),
  editList: (listId) => listOpeners.editList(listId),
  confirmDeleteList: (listId, answer) => listOpeners.confirmDeleteList(listId, answer),
  showTracksWithoutFiles: nothing,
};
