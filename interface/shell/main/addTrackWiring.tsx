// The main window's side of Add track: the New track command, the sidebar's and the views'
// add entries open the dialog with a preset list, a target stage and where it was opened
// from; once a track is added the window reloads and shows it.

import { useEffect, useMemo, useState } from "react";
import { trackBrief } from "../../catalogue/lists";
import { AddTrackDialog, type AddOrigin } from "../addtrack";
import { setCommandEntries } from "../commands";
import { nameLookup } from "./catalogData";
import type { MainState, MainStore } from "./mainStore";
import { unbuiltSeams } from "./seams";

export interface AddTrackRequest {
  defaultListId: string | null;
  targetStage: string | null;
  origin: AddOrigin;
}

let opener: ((request: AddTrackRequest) => void) | null = null;
let closer: (() => void) | null = null;

const isRealList = (id: string) => id !== "all" && id !== "unfiled";

// Registered as the window's code loads, so the controls leading here are drawn from the
// first paint; the calls reach the mounted window.
setCommandEntries({
  openAddTrack: (origin) => opener?.({ defaultListId: null, targetStage: null, origin }),
  closeAddTrack: () => closer?.(),
});

export function useAddTrackDialog(store: MainStore, state: MainState) {
  const [request, setRequest] = useState<{ id: number; view: string; request: AddTrackRequest } | null>(null);

  useEffect(() => {
    let n = 0;
    opener = (r) => setRequest({ id: ++n, view: store.getState().view, request: r });
    closer = () => setRequest(null);
    // Preset list or stage from a view: a board stage id, "in_progress" (the first stage),
    // or "catalog".
    unbuiltSeams.openAddTrack = (options) => {
      const s = store.getState();
      const toBoard = options?.stage === "in_progress" || options?.stageId !== undefined;
      opener?.({
        defaultListId: options?.listId ?? null,
        targetStage: options?.stageId ?? null,
        origin: {
          fromCatalog: !toBoard && (options?.stage === "catalog" || s.view === "lib"),
          openList: isRealList(s.activeList) ? s.activeList : null,
        },
      });
    };
    return () => {
      opener = null;
      closer = null;
      unbuiltSeams.openAddTrack = () => {};
    };
  }, [store]);

  // Another view than the one it opened over closes it.
  const openedOver = request?.view;
  useEffect(() => {
    if (openedOver !== undefined && openedOver !== state.view) setRequest(null);
  }, [openedOver, state.view]);

  // Worked out while the dialog is open only: the closed dialog needs neither, and both
  // walk the whole catalogue after each load.
  const open = request !== null && state.db !== null;
  const lookup = useMemo(() => (open ? nameLookup(state.tracks, state.nameIndex) : null), [open, state.tracks, state.nameIndex]);
  const briefOf = useMemo(() => (open ? trackBrief(state.tracks, state.lists) : null), [open, state.tracks, state.lists]);

  if (!request || !state.db || !lookup || !briefOf) return null;
  const { defaultListId, targetStage, origin } = request.request;
  return (
    <AddTrackDialog
      key={request.id}
      db={state.db}
      lists={state.lists}
      stages={state.stages}
      nameIndex={lookup}
      briefOf={briefOf}
      defaultListId={defaultListId}
      targetStage={targetStage}
      origin={origin}
      onClose={() => setRequest(null)}
      onFailed={() => void store.reloadCatalog().catch((e) => console.warn("reload failed:", e))}
      onAdded={(id, stage, listId) => {
        void store
          .reloadCatalog()
          .catch((e) => console.warn("reload failed:", e))
          .then(() => {
            if (stage === "catalog") {
              store.setView("lib");
              store.setActiveList(listId ?? "unfiled");
              store.selectTrack(id);
            } else {
              store.setView("wip");
            }
          });
      }}
    />
  );
}
