// The main window's details panel: the track card of the selected track, fed from the
// loaded catalogue and writing through the window's change queue and undo.

import { useMemo } from "react";
import { TrackCard } from "../../catalogue/card";
import { NO_LIST_COLOR } from "../../catalogue/lists";
import type { Database } from "../host";
import { translate } from "../texts";
import type { MainState, MainStore } from "./mainStore";
import { unbuiltSeams } from "./seams";

export function DetailsPanel({ store, state, db, onDelete }: { store: MainStore; state: MainState; db: Database; onDelete(id: string): void }) {
  const id = state.selectedTrackId;
  const track = useMemo(() => state.tracks.find((t) => t.id === id) ?? null, [state.tracks, id]);
  const list = track?.listId ? state.lists.find((l) => l.id === track.listId) : undefined;
  const inCatalog = track?.stage === "catalog";
  const setStage = unbuiltSeams.setStage;
  return (
    <TrackCard
      db={db}
      trackId={id}
      listName={inCatalog ? (list?.name ?? translate("Unfiled")) : null}
      listColor={inCatalog ? (list?.color ?? NO_LIST_COLOR) : null}
      liveStage={track?.stage ?? null}
      writeQueue={store.queue}
      onScheduleUndo={store.onScheduleUndo}
      onToast={store.toast}
      onStatusChanged={store.reloadCatalogSoon}
      onDelete={onDelete}
      onSetStage={setStage && ((trackId, stage) => setStage([trackId], stage))}
    />
  );
}
