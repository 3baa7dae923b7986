// The main window's side of Mark ready and back to in progress: the `setStage` seam every
// control calls (board, row menus, bulk bar, track card), the filing dialog while it is
// asked, and the ready-now flag the hints read.

import { useEffect, useMemo, useState } from "react";
import { tableContext } from "../../catalogue/table";
import { FileIntoListDialog, onSetStage, type StageHost } from "../markready";
import { useAskConfirm } from "./confirm";
import type { MainState, MainStore } from "./mainStore";
import { unbuiltSeams } from "./seams";

let opener: ((ids: string[], stage: "catalog" | "in_progress") => void) | null = null;

// Offered from the start, so the controls are drawn as the window first draws; the calls
// reach the mounted window.
unbuiltSeams.setStage = (ids, stage) => opener?.(ids, stage);

interface Filing {
  ids: readonly string[];
  answer(listId: string | null | undefined): void;
}

export function useStageWiring(store: MainStore, state: MainState) {
  const ask = useAskConfirm();
  const [filing, setFiling] = useState<Filing | null>(null);
  const [readyNow, setReadyNow] = useState(false);

  const host = useMemo<StageHost>(
    () => ({
      db: () => store.getState().db,
      state: () => store.getState(),
      queue: store.queue,
      reload: () => store.reloadCatalog(),
      toast: store.toast,
      schedule: store.onScheduleUndo,
      ask,
      fileIntoList: (ids) =>
        new Promise((resolve) => {
          setFiling({
            ids,
            answer: (listId) => {
              setFiling(null);
              resolve(listId);
            },
          });
        }),
      select: (id) => store.selectTrack(id),
      deselect: (ids) => store.deselectTracks(ids),
      clearTicks: () => tableContext()?.setTicked([]),
      readyNow: () => setReadyNow(true),
    }),
    [store, ask],
  );

  useEffect(() => {
    opener = (ids, stage) => void onSetStage(host, ids, stage).catch((e) => console.warn("stage change failed:", e));
    return () => {
      opener = null;
    };
  }, [host]);

  const dialog = filing && (
    <FileIntoListDialog
      lists={state.lists.filter((l) => !l.archived)}
      count={filing.ids.length}
      onCancel={() => filing.answer(undefined)}
      onConfirm={(listId) => filing.answer(listId)}
    />
  );
  return { dialog, readyNow };
}
