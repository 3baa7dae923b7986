// The main window's side of the track and list actions: what they read and change of the
// loaded catalogue, the selection and the table's ticks.

import { useMemo } from "react";
import {
  addToReleaseAction,
  archiveListAction,
  deleteListAction,
  deleteTracksAction,
  duplicateTracksAction,
  listSavedAction,
  moveTracksAction,
  reorderListsAction,
  type ActionHost,
  type ReleaseTarget,
} from "../actions";
import { tableContext } from "../../catalogue/table";
import { useAskConfirm, type AskConfirm } from "./confirm";
import type { MainStore } from "./mainStore";

export function mainActionHost(store: MainStore, ask: AskConfirm, clearTicks: () => void): ActionHost {
  return {
    db: () => store.getState().db,
    state: () => store.getState(),
    reload: () => store.reloadCatalog(),
    toast: store.toast,
    schedule: store.onScheduleUndo,
    ask,
    clearTicks,
    deselect: (ids) => store.deselectTracks(ids),
    // The track card's rename starts from the selection once the card exists.
    selectAndRename: (id) => store.selectOnly(id),
    setActiveList: (id) => {
      store.setActiveList(id);
      store.setView("lib");
    },
    setLists: (lists) => store.setLists(lists),
  };
}

export interface TrackActions {
  moveTracks(ids: string[], listId: string | null): void;
  addToRelease(ids: string[], target: ReleaseTarget): void;
  deleteTracks(ids: string[]): void;
  duplicateTracks(ids: string[]): void;
  deleteList(id: string): void;
  archiveList(id: string, archived: boolean): void;
  reorderLists(dragged: string, target: string): void;
  // For the list editor when it saves.
  listSaved(saved: { id: string; name: string; created: boolean }, closeEditor: () => void): void;
}

// The actions as callbacks for the views; their failures are reported inside each action.
export function trackActions(host: ActionHost): TrackActions {
  const run = (p: Promise<void>) => void p.catch((e) => console.warn("action failed:", e));
  return {
    moveTracks: (ids, listId) => run(moveTracksAction(host, ids, listId)),
    addToRelease: (ids, target) => run(addToReleaseAction(host, ids, target)),
    deleteTracks: (ids) => run(deleteTracksAction(host, ids)),
    duplicateTracks: (ids) => run(duplicateTracksAction(host, ids)),
    deleteList: (id) => run(deleteListAction(host, id)),
    archiveList: (id, archived) => run(archiveListAction(host, id, archived)),
    reorderLists: (dragged, target) => run(reorderListsAction(host, dragged, target)),
    listSaved: (saved, closeEditor) => run(listSavedAction(host, saved, closeEditor)),
  };
}

// The table's ticks are cleared through its live state, wherever the action came from.
export function useTrackActions(store: MainStore): TrackActions {
  const ask = useAskConfirm();
  return useMemo(() => trackActions(mainActionHost(store, ask, () => tableContext()?.setTicked([]))), [store, ask]);
}
