// The main window's details panel: the track card of the selected track, fed from the
// loaded catalogue and writing through the window's change queue and undo.

import { useMemo } from "react";
import { moveToStage } from "../../catalogue/board";
import { TrackCard } from "../../catalogue/card";
import { listColors, trackBrief } from "../../catalogue/lists";
import type { Database } from "../host";
import { translate } from "../texts";
import { boardMoveHost } from "./boardWiring";
import type { MainState, MainStore } from "./mainStore";
import { unbuiltSeams } from "./seams";

export function DetailsPanel({ store, state, db, onDelete }: { store: MainStore; state: MainState; db: Database; onDelete(id: string): void }) {
  const id = state.selectedTrackId;
  const track = useMemo(() => state.tracks.find((t) => t.id === id) ?? null, [state.tracks, id]);
  const list = track?.listId ? state.lists.find((l) => l.id === track.listId) : undefined;
  const inCatalog = track?.stage === "catalog";
  const colorOf = useMemo(() => listColors(state.lists), [state.lists]);
  const briefOf = useMemo(() => trackBrief(state.tracks, state.lists), [state.tracks, state.lists]);
  const host = useMemo(() => boardMoveHost(store), [store]);
  // The list's platforms when it links some, else every visible platform.
  const linked = track?.listId ? state.listPlatformMap[track.listId] : undefined;
  const fromList = !!linked && linked.length > 0;
  const platforms = useMemo(
    () => (fromList ? state.platforms.filter((p) => linked!.includes(p.id)) : state.platforms),
    [fromList, linked, state.platforms],
  );
  const setStage = unbuiltSeams.setStage;
  return (
    <TrackCard
      db={db}
      trackId={id}
      searchQuery={state.tableQuery}
      listName={inCatalog ? (list?.name ?? translate("Unfiled")) : null}
      listColor={inCatalog ? colorOf(list?.id ?? null) : null}
      allPlatforms={platforms}
      platformsFromList={fromList}
      liveStatuses={track?.statusByPlatform}
      liveAttributes={track?.attributes}
      liveStage={track?.stage ?? null}
      wipStageId={track?.wipStageId ?? null}
      stages={state.stages}
      nameEntries={state.nameIndex}
      briefOf={briefOf}
      writeQueue={store.queue}
      onScheduleUndo={store.onScheduleUndo}
      onToast={store.toast}
      onStatusChanged={store.reloadCatalogSoon}
      onStatusPatched={store.applyStatusPatch}
      onChecksPatched={store.onChecksPatched}
      onOpenTrack={(other) => store.selectTrack(other)}
      onDelete={onDelete}
      onSetStage={setStage && ((trackId, stage) => setStage([trackId], stage))}
      onMoveToStage={(ids, stageId) => void moveToStage(host, ids, stageId, null)}
      onOpenPlatformSettings={() => unbuiltSeams.openSettingsWindow("platforms")}
      onEditTrackList={track?.listId ? () => unbuiltSeams.editList(track.listId!) : undefined}
    />
  );
}
