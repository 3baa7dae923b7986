// The main window's side of the first-run setup and of "Clear catalog": when each opens,
// what the setup is given, and what its answers and the clear flow do to the window.

import { useCallback, useEffect, useState } from "react";
import { loadTrackFields, loadVocabLists } from "../../catalogue/fields";
import { UNFILED } from "../../catalogue/lists";
import { removeStored, writeStored } from "../../lib/storedValues";
import { clearCatalog, ClearCatalogDialog } from "../clear";
import { commandEntries, hasCommandEntry, type FrameStore } from "../commands";
import { SetupView, type DoorId } from "../setup";
import { ALL } from "./catalogData";
import type { MainState, MainStore } from "./mainStore";
import { setClearOpener, setSetupOpener, unbuiltSeams } from "./seams";

// The doors whose way in exists: writing needs the board and Add track.
export function offeredDoors(viewShown: (view: string) => boolean): DoorId[] {
  const doors: DoorId[] = [];
  if (viewShown("wip") && hasCommandEntry("openAddTrack")) doors.push("scratch");
  if (hasCommandEntry("scanFolder")) doors.push("folder");
  if (hasCommandEntry("startImport")) doors.push("import");
  return doors;
}

// The list the setup links its platforms to: the one shown, else the first list.
function setupList(state: MainState): string | null {
  const active = state.activeList;
  if (active !== ALL && active !== UNFILED) return active;
  return state.lists[0]?.id ?? null;
}

export function useSetupAndClear(store: MainStore, state: MainState, frame: FrameStore, viewShown: (view: string) => boolean) {
  const [clearOpen, setClearOpen] = useState(false);

  useEffect(() => {
    setSetupOpener((step) => {
      // The table's "Pick your platforms" brings a skipped setup back.
      if (step === 2) removeStored("kt.setupSkipped");
      frame.closeSettings();
      store.openSetup(step, true);
    });
    setClearOpener(() => setClearOpen(true));
    return () => {
      setSetupOpener(null);
      setClearOpener(null);
    };
  }, [store, frame]);

  const follow = useCallback(
    (door: DoorId | null) => {
      store.closeSetup();
      void store.reloadCatalog().then(
        () => {
          if (door === "import") commandEntries.startImport();
          else if (door === "folder") commandEntries.scanFolder();
          else if (door === "scratch") {
            store.setView("wip");
            unbuiltSeams.openAddTrack({ stage: "in_progress" });
          }
        },
        (e) => console.warn("reload failed:", e),
      );
    },
    [store],
  );

  const setup =
    state.setupStep !== 0 && state.db && state.hydrated ? (
      <SetupView
        key={`${state.setupStep}-${state.setupAgain}`}
        db={state.db}
        listId={setupList(state)}
        step={state.setupStep}
        again={state.setupAgain}
        doors={offeredDoors(viewShown)}
        onSkip={() => {
          writeStored("kt.setupSkipped", "1");
          store.closeSetup();
        }}
        onDone={follow}
        onFailed={(text) => {
          store.toast(text);
          void store.reloadCatalog().catch((e) => console.warn("reload failed:", e));
        }}
      />
    ) : null;

  const clearDialog =
    clearOpen && state.db ? (
      <ClearCatalogDialog
        counts={{
          tracks: state.tracks.length,
          platforms: state.platforms.filter((p) => !p.hidden).length,
          lists: state.lists.length,
          fields: loadTrackFields().filter((f) => !f.builtin).length,
          vocabs: loadVocabLists().filter((v) => !v.builtin).length,
        }}
        onCancel={() => setClearOpen(false)}
        onConfirm={(scope) =>
          void clearCatalog(scope, {
            db: state.db,
            closeDialog: () => setClearOpen(false),
            forgetUndo: () => store.undo.forgetAll(),
            reload: () => store.reloadCatalog(),
            showFreshCatalog: () => {
              store.setActiveList(ALL);
              store.clearSelection();
              frame.closeSettings();
            },
            closeSettings: () => frame.closeSettings(),
            toast: store.toast,
            openSetup: () => store.openSetup(1, false),
          })
        }
      />
    ) : null;

  return { setup, clearDialog };
}
