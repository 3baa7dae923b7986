// The main window's import entry and finish: the guide's first dialog or the open dialog,
// reading the picked file, and the closing notice or undo entry of a finished import.

import { invoke, type Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import type { ScheduleUndo } from "../../catalogue/changes";
import { readSpreadsheetFile, spreadsheetExtensions, type SpreadsheetFile } from "../reading";
import { undoImport, type ImportResult } from "../importengine";
import { importMessage } from "./wizardModel";
import { introSeen } from "../importguide";

export type WelcomeStart = "pictures" | "bridge";

export interface ImportHost {
  db: Database | null;
  closeSettings(): void;
  openWizard(source: SpreadsheetFile, welcomeStart: WelcomeStart): void;
  toast(text: string): void;
}

// The guide's first dialog, registered by the main window; it goes on with `pickImportFile`
// itself. Without one the import starts at the open dialog.
type IntroOpener = (host: ImportHost) => void;
let introOpener: IntroOpener | null = null;
export function setImportIntroOpener(open: IntroOpener | null): void {
  introOpener = open;
}

export function startImport(host: ImportHost): void {
  if (!host.db) return;
  if (introOpener && !introSeen()) {
    host.closeSettings();
    introOpener(host);
    return;
  }
  void pickImportFile(host, "pictures");
}

export const couldNotRead = () => translate("Could not read that file. Check that it's a CSV or Excel workbook.");

export async function pickImportFile(host: ImportHost, start: WelcomeStart): Promise<void> {
  let source: SpreadsheetFile;
  try {
    const picked = await invoke<string | string[] | null>("plugin:dialog|open", {
      title: translate("Import tracks from a spreadsheet"),
      multiple: false,
      directory: false,
      filters: [{ name: translate("Spreadsheets"), extensions: [...spreadsheetExtensions] }],
    });
    const path = Array.isArray(picked) ? picked[0] : picked;
    if (!path) return;
    source = await readSpreadsheetFile(path);
  } catch (e) {
    console.warn("import file:", e);
    host.toast(couldNotRead());
    return;
  }
  host.closeSettings();
  host.openWizard(source, start);
}

export interface FinishHost {
  db: Database;
  closeWizard(): void;
  reloadCatalog(): Promise<void>;
  toast(text: string): void;
  scheduleUndo: ScheduleUndo;
}

// The wizard's onDone: one destructive undo entry for everything the import made, or a
// notice when it inserted and updated nothing (what it made before its rows then stays).
export async function finishImport(host: FinishHost, result: ImportResult): Promise<void> {
  host.closeWizard();
  await host.reloadCatalog();
  const message = importMessage(result);
  if (result.inserted === 0 && result.updated === 0) {
    host.toast(result.failed ? translate("Import failed: {error}", { error: result.failed }) : message);
    return;
  }
  host.scheduleUndo(
    message,
    async () => {
      await undoImport(host.db, result);
      await host.reloadCatalog();
    },
    "destructive",
  );
}
