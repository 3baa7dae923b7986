// The main window's side of the list dialog and the delete confirmation.

import { useEffect, useMemo } from "react";
import { useListDialogs } from "../listdialog";
import type { TrackActions } from "./actionHost";
import type { MainState, MainStore } from "./mainStore";
import { setListOpeners } from "./seams";

export function useListWiring(store: MainStore, state: MainState, actions: TrackActions, openSettings: (tab?: string) => void) {
  const host = useMemo(
    () => ({
      db: state.db,
      lists: state.lists,
      listPlatformMap: state.listPlatformMap,
      trackCount: (listId: string) => store.getState().tracks.filter((t) => t.listId === listId).length,
      saved: actions.listSaved,
      reload: () => void store.reloadCatalog().catch((e) => console.warn("reload failed:", e)),
      toast: store.toast,
      openPlatformSettings: () => openSettings("platforms"),
    }),
    [state.db, state.lists, state.listPlatformMap, store, actions, openSettings],
  );
  const { editList, confirmDeleteList, dialogs } = useListDialogs(host);
  useEffect(() => {
    setListOpeners({ editList, confirmDeleteList });
    return () => setListOpeners(null);
  }, [editList, confirmDeleteList]);
  return dialogs;
}
