// The import button's run: the journal folded in, the action noted, a "before-import" copy
// taken, then the engine. Nothing is written unless both safety steps succeed.

import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import { errorText } from "../../catalogue/changes";
import { checkpointCatalog, midWriteReason } from "../../catalogue/store";
import { backupNow } from "../../services/backups";
import { noteAction } from "../../services/diagnostics";
import { countBucket, recordUsage } from "../../services/usage";
import { applyImport, type ImportPlan, type ImportResult } from "../importengine";
import { importKind } from "./wizardModel";

export interface RunProgress {
  done: number;
  total: number;
  stage?: "releases";
}

export interface RunHooks {
  // The safety steps are done and the rows are about to be written.
  onStart(total: number): void;
  onProgress(progress: RunProgress): void;
  shouldAbort(): boolean;
}

export type RunOutcome = { result: ImportResult } | { error: string };

export async function runImport(
  db: Database,
  fileName: string,
  rows: readonly (readonly string[])[],
  plan: ImportPlan,
  hooks: RunHooks,
): Promise<RunOutcome> {
  if (!(await checkpointCatalog(db))) {
    recordUsage("import_failed", { reason: "midwrite" });
    return { error: translate("Nothing was imported — {reason}. Try again in a moment.", { reason: midWriteReason }) };
  }
  noteAction("started an import");
  try {
    await backupNow("before-import");
  } catch (e) {
    recordUsage("import_failed", { reason: "backup" });
    return { error: translate("Nothing was imported — a safety copy couldn't be saved first: {err}", { err: errorText(e) }) };
  }
  const total = Math.max(0, rows.length - (plan.headerRow < 0 ? 0 : plan.headerRow + 1));
  hooks.onStart(total);
  try {
    const result = await applyImport(db, rows, plan, {
      onProgress: (done, all, stage) => hooks.onProgress({ done, total: all, stage }),
      shouldAbort: hooks.shouldAbort,
    });
    recordUsage("import_done", { rows: countBucket(result.trackRows), kind: importKind(fileName) });
    if (result.failed) {
      console.warn("CSV import stopped:", result.failed);
      recordUsage("import_failed", { reason: "partway" });
    }
    return { result };
  } catch (e) {
    console.error("CSV import failed:", e);
    recordUsage("import_failed", { reason: "other" });
    return { error: errorText(e) };
  }
}
