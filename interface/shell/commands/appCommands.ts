// The main window's command surface. Keys (commandKeys.ts), menus and buttons all end up
// here, so one command behaves the same whichever way it was started.
//
// Two timing rules keep a single gesture from acting twice: an undo or redo started by a
// key makes the same request from elsewhere within 150 ms a no-op (a key that also reaches
// a focused button), and so does a board step by key for the board's own buttons.

import type { MainStore } from "../main/mainStore";
import type { SideMode } from "../../side/window";
import { ALL } from "../main/catalogData";
import { setZoom, stepZoom } from "../frame";
import { translate } from "../texts";
import { errorText } from "../../catalogue/changes";
import type { FrameStore } from "./frameState";

export const KEY_ECHO_MS = 150;

export interface ViewCommands {
  find(): void;
  duplicate(): void;
  deleteTracks(): void;
  columns(): void;
}

export interface BoardSteps {
  stageNext(): void;
  stagePrev(): void;
  cardUp(): void;
  cardDown(): void;
}

export type BoardStep = keyof BoardSteps;

// What the commands reach that the main window provides. Parts that later issues bring
// (Add track, the list editor, the import and folder entries, export, the duplicates
// panel, the player) arrive through `entries`; until then their commands do nothing.
export interface CommandDeps {
  store: MainStore;
  frame: FrameStore;
  // The tab the settings window opens on when none is asked for.
  rememberedTab(): string;
  // Views the main window can show; a command leading to another view does nothing.
  viewShown(view: "lib" | "wip" | "rel" | "dash"): boolean;
  viewCommands(): ViewCommands | null;
  boardSteps(): BoardSteps | null;
  switchSideWindow(mode: SideMode): Promise<void>;
  backupMessage(): Promise<string>;
  openUrl(url: string): Promise<unknown>;
  // The maker's web site, as the build set it.
  website: string;
  entries: CommandEntries;
  now?: () => number;
}

export interface CommandEntries {
  openAddTrack(origin: { fromCatalog: boolean; openList: string | null }): void;
  closeAddTrack(): void;
  newList(): void;
  startImport(): void;
  scanFolder(): void;
  exportAll(): void;
  showDuplicatesPanel(): void;
  togglePlayer(): void;
}

export interface AppCommands {
  settings(): void;
  undo(): void;
  redo(): void;
  newTrack(): void;
  newList(): void;
  importFile(): void;
  addFolder(): void;
  linkFiles(): void;
  exportAll(): void;
  backupNow(): Promise<void>;
  duplicate(): void;
  deleteTracks(): void;
  find(): void;
  columns(): void;
  inProgress(): void;
  fullCatalog(): void;
  duplicates(): void;
  insights(): void;
  toggleSidebar(): void;
  togglePanel(): void;
  togglePlayer(): void;
  focusWindow(): void;
  fillWindow(): void;
  zoomIn(): void;
  zoomOut(): void;
  zoomReset(): void;
  stageNext(): void;
  stagePrev(): void;
  cardUp(): void;
  cardDown(): void;
  website(): Promise<void>;
  // The keyboard's own undo, redo and board steps: they note their time for the rules above.
  keyHistory(step: "undo" | "redo"): void;
  keyBoardStep(step: BoardStep): void;
}

const isRealList = (id: string) => id !== ALL && id !== "unfiled";

export function makeAppCommands(deps: CommandDeps): AppCommands {
  const { store, frame, entries } = deps;
  const now = deps.now ?? (() => performance.now());
  let keyHistoryAt = -Infinity;
  let keyStepAt = -Infinity;

  const closeOverlays = () => {
    entries.closeAddTrack();
    frame.closeSettings();
  };
  const showView = (view: "wip" | "dash") => {
    if (!deps.viewShown(view)) return;
    store.setView(view);
    closeOverlays();
  };
  const viewCommand = (name: keyof ViewCommands) => () => {
    const commands = deps.viewCommands();
    if (commands) commands[name]();
    else store.toast(translate("Open the catalog first."));
  };
  const boardStep = (step: BoardStep) => () => {
    if (now() - keyStepAt < KEY_ECHO_MS) return;
    deps.boardSteps()?.[step]();
  };
  const side = (mode: SideMode) => () => void deps.switchSideWindow(mode);

  return {
    settings: () => frame.openSettings(deps.rememberedTab()),
    undo: () => {
      if (now() - keyHistoryAt < KEY_ECHO_MS) return;
      void store.undo.requestUndo();
    },
    redo: () => {
      if (now() - keyHistoryAt < KEY_ECHO_MS) return;
      void store.undo.requestRedo();
    },
    newTrack: () => {
      const { view, activeList } = store.getState();
      frame.closeSettings();
      entries.openAddTrack({ fromCatalog: view === "lib", openList: isRealList(activeList) ? activeList : null });
    },
    newList: () => entries.newList(),
    importFile: () => entries.startImport(),
    addFolder: () => entries.scanFolder(),
    linkFiles: () => frame.requestLink(),
    exportAll: () => entries.exportAll(),
    backupNow: async () => store.toast(await deps.backupMessage()),
    duplicate: viewCommand("duplicate"),
    deleteTracks: viewCommand("deleteTracks"),
    find: viewCommand("find"),
    columns: viewCommand("columns"),
    inProgress: () => showView("wip"),
    fullCatalog: () => {
      store.setActiveList(ALL);
      store.setView("lib");
      closeOverlays();
    },
    duplicates: () => {
      if (store.getState().view !== "lib") {
        store.setActiveList(ALL);
        store.setView("lib");
      }
      closeOverlays();
      entries.showDuplicatesPanel();
    },
    insights: () => showView("dash"),
    toggleSidebar: () => {
      if (!frame.toggleRail()) store.toast(translate("Window is too narrow — the sidebar stays collapsed."));
    },
    togglePanel: () => {
      const { view, panel, selectedTrackId } = store.getState();
      const open = (view === "lib" || view === "wip" || view === "rel") && !panel.hidden && (panel.pinned || selectedTrackId !== null);
      store.togglePanel(open);
    },
    togglePlayer: () => entries.togglePlayer(),
    focusWindow: side("focus"),
    fillWindow: side("fill"),
    zoomIn: () => void stepZoom(1),
    zoomOut: () => void stepZoom(-1),
    zoomReset: () => void setZoom(100),
    stageNext: boardStep("stageNext"),
    stagePrev: boardStep("stagePrev"),
    cardUp: boardStep("cardUp"),
    cardDown: boardStep("cardDown"),
    website: async () => {
      try {
        await deps.openUrl(deps.website);
      } catch (e) {
        store.toast(translate("Couldn’t open the site — {error}", { error: errorText(e) }));
      }
    },
    keyHistory: (step) => {
      keyHistoryAt = now();
      store.undo.shortcut(step);
    },
    keyBoardStep: (step) => {
      keyStepAt = now();
      deps.boardSteps()?.[step]();
    },
  };
}
