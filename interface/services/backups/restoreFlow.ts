// Restoring a copy from the Backups tab: check the copy again, fold the journal in, let go of
// the catalogue, swap, restart. Up to the close the catalogue stays open and a failure is a
// notice; after it the window has nothing left to work on and must restart.

import { errorText } from "../../catalogue/changes";
import { checkpointCatalog, midWriteReason } from "../../catalogue/store";
import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import { noteAction } from "../diagnostics";
import { inspectCopy, relaunchApp, restoreBackup, type BackupEntry } from "./commands";

export type RestoreOutcome =
  // The program is restarting.
  | { kind: "restarting" }
  // Nothing was replaced and the catalogue is still open: a notice says why.
  | { kind: "untouched"; notice: string }
  // The handle was let go of and the swap failed: only a restart helps.
  | { kind: "restart-needed"; reason: string }
  // Restored, but the catalogue it replaced could not be copied first: the user is told
  // before the restart, since the confirmation promised that copy.
  | { kind: "restored-without-safety-copy" };

// `onRestored` runs once the copy took the catalogue's place, before the restart.
export async function restoreEntry(
  db: Database,
  entry: BackupEntry,
  relaunch: () => Promise<unknown> = relaunchApp,
  onRestored?: () => void,
): Promise<RestoreOutcome> {
  noteAction("started restoring a backup");
  try {
    await inspectCopy(entry.path);
  } catch (e) {
    return { kind: "untouched", notice: translate("Nothing was restored — {err}", { err: errorText(e) }) };
  }
  if (!(await checkpointCatalog(db))) {
    return { kind: "untouched", notice: translate("Nothing was restored — {why}. Try again in a moment.", { why: midWriteReason }) };
  }
  let closed = false;
  try {
    // A failed close changes nothing: the host lets go of the catalogue for the swap anyway.
    await db.close().catch(() => {});
    closed = true;
    const safetyCopy = await restoreBackup(entry.path);
    if (!safetyCopy) return { kind: "restored-without-safety-copy" };
    onRestored?.();
    await relaunch();
    return { kind: "restarting" };
  } catch (e) {
    if (closed) return { kind: "restart-needed", reason: errorText(e) };
    return { kind: "untouched", notice: translate("Nothing was restored: {err}", { err: errorText(e) }) };
  }
}
