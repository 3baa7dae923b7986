// The main window's side of the import: the import command, the sidebar's and the setup's
// import entries lead to the guide's picture dialog the first time, then to the open dialog
// and the import wizard; the wizard's finish reloads the catalogue and pushes the import's
// undo entry.

import { useEffect, useState } from "react";
import { finishImport, ImportWizard, pickImportFile, setImportIntroOpener, startImport, type ImportHost, type WelcomeStart } from "../../sheets/importwizard";
import { ImportDialog, markIntroSeen } from "../../sheets/importguide";
import type { SpreadsheetFile } from "../../sheets/reading";
import { setCommandEntries, type FrameStore } from "../commands";
import type { MainState, MainStore } from "./mainStore";

interface Opened {
  source: SpreadsheetFile;
  start: WelcomeStart;
}

export function useImportWizard(store: MainStore, state: MainState, frame: FrameStore) {
  const [opened, setOpened] = useState<Opened | null>(null);
  const [intro, setIntro] = useState<ImportHost | null>(null);

  useEffect(() => {
    setImportIntroOpener((host) => setIntro(host));
    return () => setImportIntroOpener(null);
  }, []);

  useEffect(() => {
    setCommandEntries({
      startImport: () =>
        startImport({
          db: store.getState().db,
          closeSettings: () => frame.closeSettings(),
          openWizard: (source, start) => setOpened({ source, start }),
          toast: store.toast,
        }),
    });
  }, [store, frame]);

  if (intro) {
    return (
      <ImportDialog
        onChoose={() => {
          setIntro(null);
          void pickImportFile(intro, "bridge");
        }}
        onSkip={() => {
          markIntroSeen();
          setIntro(null);
          void pickImportFile(intro, "pictures");
        }}
        onClose={() => setIntro(null)}
      />
    );
  }
  if (!opened || !state.db) return null;
  const db = state.db;
  return (
    <ImportWizard
      db={db}
      source={opened.source}
      lists={state.lists}
      activeListId={state.activeList}
      welcomeStart={opened.start}
      onCancel={() => setOpened(null)}
      onDone={(result) =>
        void finishImport(
          {
            db,
            closeWizard: () => setOpened(null),
            reloadCatalog: () => store.reloadCatalog(),
            toast: store.toast,
            scheduleUndo: store.onScheduleUndo,
          },
          result,
        ).catch((e: unknown) => console.warn("import finish:", e))
      }
    />
  );
}
