// "Back up now", from the Backups tab and from the main window's command alike: the journal
// is folded into the catalogue file first (so the copy holds the last minutes of work), then
// the copy is made without a reason. Answers the one-line notice to show.

import { errorText } from "../../catalogue/changes";
import { checkpointCatalog, midWriteReason } from "../../catalogue/store";
import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import { backupNow, type BackupAnswer } from "./commands";

// `afterCopy` runs once the copy is made (the tab reads its list again there); its failure
// counts as the backup's.
export async function backupNowMessage(db: Database | null, afterCopy?: () => Promise<void>): Promise<string> {
  const folded = await checkpointCatalog(db);
  let answer: Partial<BackupAnswer> | null;
  try {
    answer = await backupNow();
    await afterCopy?.();
  } catch (e) {
    return translate("Backup failed: {err}", { err: errorText(e) });
  }
  if (!folded) {
    return translate("Backup saved, but {why} — it may be missing the last minutes of work.", { why: midWriteReason });
  }
  if (answer?.mirror_error) return translate("Backup saved on this computer — your other folder isn’t reachable right now.");
  if (answer?.mirrored) return translate("Backup saved — here and in your folder.");
  return translate("Backup saved on this computer.");
}
