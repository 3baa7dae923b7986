// "Clear catalog" as the main window runs it: fold the journal in, take a backup, and only
// then empty the catalogue; the backup is the way back.

import { boardSeed, seedBoardOnce } from "../../catalogue/board";
import { errorText } from "../../catalogue/changes";
import { resetCatalog, type ResetScope } from "../../catalogue/reset";
import { checkpointCatalog, midWriteReason, notifyCatalogChange } from "../../catalogue/store";
import { noteAction } from "../../services/diagnostics";
import { invoke, type Database } from "../host";
import { HINTS_EVENT } from "../hints";
import { YOUR_DETAILS_EVENT } from "../settings";
import { translate } from "../texts";

export interface ClearWindow {
  db: Database | null;
  closeDialog(): void;
  // Empties undo and redo and drops the undo card.
  forgetUndo(): void;
  reload(): Promise<void>;
  // All lists, no selected track, the settings window closed.
  showFreshCatalog(): void;
  closeSettings(): void;
  toast(text: string): void;
  openSetup(): void;
}

export async function clearCatalog(scope: ResetScope, w: ClearWindow): Promise<void> {
  const db = w.db;
  if (!db) return;
  noteAction("cleared the catalog");
  w.closeDialog();
  if (!(await checkpointCatalog(db))) {
    w.toast(translate("Nothing was cleared — {reason}. Try again in a moment.", { reason: midWriteReason }));
    return;
  }
  try {
    await invoke("backup_now");
  } catch (e) {
    w.toast(translate("Nothing was cleared — the backup failed: {error}", { error: errorText(e) }));
    return;
  }
  // From here on no step of the old catalogue may be undone into the new one.
  w.forgetUndo();
  try {
    await resetCatalog(db, scope);
  } catch (e) {
    // Part of the catalogue may be gone: show what is left, and where the rest is.
    w.toast(translate("Clearing stopped part-way: {error}. The backup saved just before holds the whole catalog.", { error: errorText(e) }));
    await w.reload().catch((r) => console.warn("reload failed:", r));
    w.closeSettings();
    return;
  }
  if (scope === "all") {
    try {
      await seedBoardOnce(db, boardSeed());
    } catch (e) {
      console.warn("in progress: starting sets skipped —", e);
    }
    // The in-memory copies of the shared settings are read again from their defaults.
    notifyCatalogChange();
    window.dispatchEvent(new Event(YOUR_DETAILS_EVENT));
    // The hints start over, and the tours show again.
    window.dispatchEvent(new Event(HINTS_EVENT));
  }
  await w.reload().catch((e) => console.warn("reload failed:", e));
  w.showFreshCatalog();
  w.toast(
    scope === "tracks"
      ? translate("Tracks cleared — your platforms, lists and fields are untouched.")
      : translate("Reset to a fresh install. A backup was saved first."),
  );
  if (scope === "all") w.openSetup();
}
