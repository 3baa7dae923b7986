// The main window's one keydown listener: it turns a matched key into a command of
// AppCommands. Keys that other parts answer themselves are not matched here: the table and
// board take find, select-all, duplicate and delete; the entry takes the zoom keys; the
// player bar takes its own keys.

import { matchShortcut, throttleCommand } from "../shortcuts";
import type { AppCommands, BoardStep } from "./appCommands";

// Key command id → the command of the same meaning, run at most once per 350 ms.
const THROTTLED: Record<string, keyof AppCommands> = {
  sidebar: "toggleSidebar",
  panel: "togglePanel",
  "new-track": "newTrack",
  settings: "settings",
  "in-progress": "inProgress",
  "full-catalog": "fullCatalog",
  insights: "insights",
  duplicates: "duplicates",
  columns: "columns",
  "focus-window": "focusWindow",
  "fill-window": "fillWindow",
  "new-list": "newList",
  import: "importFile",
  "add-folder": "addFolder",
  export: "exportAll",
  backup: "backupNow",
};

const BOARD: Record<string, BoardStep> = {
  "stage-next": "stageNext",
  "stage-prev": "stagePrev",
  "card-up": "cardUp",
  "card-down": "cardDown",
};

const HANDLED = ["sidebar-tab", "panel-tab", "undo", "redo", ...Object.keys(THROTTLED), ...Object.keys(BOARD)];
const NOT_BOARD = HANDLED.filter((id) => !(id in BOARD));

export interface CommandKeyContext {
  commands: AppCommands;
  // The board keys count only while the board is shown.
  boardShown(): boolean;
  // Changes queued or running; a held board key waits for them instead of piling up moves.
  pendingChanges(): number;
}

export function handleCommandKey(e: KeyboardEvent, ctx: CommandKeyContext): void {
  const id = matchShortcut(e, ctx.boardShown() ? HANDLED : NOT_BOARD);
  if (!id) return;
  e.preventDefault();
  const { commands } = ctx;
  const step = BOARD[id];
  if (step) {
    if (e.repeat && ctx.pendingChanges() > 0) return;
    commands.keyBoardStep(step);
    return;
  }
  if (id === "sidebar-tab") return commands.toggleSidebar();
  if (id === "panel-tab") return commands.togglePanel();
  if (id === "undo" || id === "redo") return commands.keyHistory(id);
  const name = THROTTLED[id];
  throttleCommand(id, () => void (commands[name] as () => unknown)());
}

export function installCommandKeys(ctx: CommandKeyContext, target: Window = window): () => void {
  const onKey = (e: KeyboardEvent) => handleCommandKey(e, ctx);
  target.addEventListener("keydown", onKey);
  return () => target.removeEventListener("keydown", onKey);
}
