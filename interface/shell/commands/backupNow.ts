// "Back up now" from the main window: the journal is folded into the catalogue file first
// (so the copy holds the last minutes of work), then the copy is made without a reason.
// Answers the one-line message to show.

import { checkpointCatalog, midWriteReason } from "../../catalogue/store";
import { errorText } from "../../catalogue/changes";
import { invoke, type Database } from "../host";
import { translate } from "../texts";

interface BackupAnswer {
  mirrored?: boolean;
  mirror_error?: string | null;
}

export async function backupNowMessage(db: Database | null): Promise<string> {
  const folded = await checkpointCatalog(db);
  let answer: BackupAnswer | null;
  try {
    answer = await invoke<BackupAnswer | null>("backup_now", {});
  } catch (e) {
    return translate("Backup failed: {error}", { error: errorText(e) });
  }
  if (!folded) {
    return translate("Backup saved, but {reason} — it may be missing the last minutes of work.", { reason: midWriteReason });
  }
  if (answer?.mirror_error) return translate("Backup saved on this computer — your other folder isn’t reachable right now.");
  if (answer?.mirrored) return translate("Backup saved — here and in your folder.");
  return translate("Backup saved on this computer.");
}
