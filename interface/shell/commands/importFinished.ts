// What the main window does when an import run ends: it reads the catalogue again and
// says what happened; a run that changed tracks gets an undo entry, one that changed
// nothing gets none (there is nothing to put back). The import dialog calls this.

import type { ScheduleUndo } from "../../catalogue/changes";
import { translate } from "../texts";

export interface ImportRun {
  inserted: number;
  updated: number;
  skipped: number;
  // The error that stopped the run, when one did.
  error?: string | null;
  aborted?: boolean;
  // Reverses what the run wrote.
  undo(): Promise<void>;
}

export function importSummary(run: Pick<ImportRun, "inserted" | "updated" | "skipped" | "error" | "aborted">): string {
  const parts = [
    run.inserted ? translate("{n} imported", { n: run.inserted }) : "",
    run.updated ? translate("{n} updated", { n: run.updated }) : "",
    run.skipped ? translate("{n} skipped", { n: run.skipped }) : "",
  ].filter(Boolean);
  let text = parts.length ? parts.join(", ") : translate("Nothing imported");
  if (run.error) text += " — " + translate("then it hit an error and stopped");
  if (run.aborted) text += " " + translate("(stopped)");
  return text;
}

export interface ImportFinishedDeps {
  closeDialog(): void;
  reload(): Promise<void>;
  notice(text: string): void;
  onScheduleUndo: ScheduleUndo;
}

export async function importFinished(run: ImportRun, deps: ImportFinishedDeps): Promise<void> {
  deps.closeDialog();
  await deps.reload();
  const summary = importSummary(run);
  if (!run.inserted && !run.updated) {
    deps.notice(run.error ? translate("Import failed: {error}", { error: run.error }) : summary);
    return;
  }
  deps.onScheduleUndo(
    summary,
    async () => {
      await run.undo();
      await deps.reload();
    },
    "destructive",
  );
}
