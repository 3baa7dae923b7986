// The main window's side of the board: its moves, its column rename and the view itself,
// with the handles the commands reach.

import { useEffect, useMemo, useRef, type MutableRefObject, type ReactNode } from "react";
import type { Track } from "../../catalogue/store";
import { moveToStage, renameStage, stepSelectedCards, type BoardColumn, type BoardMoveHost } from "../../catalogue/board";
import { BoardView, type BoardCommands, type BoardShown, type RenameAnswer } from "../../catalogue/boardview";
import { QueueTimeoutError } from "../../catalogue/changes";
import { translate } from "../texts";
import type { BoardSteps } from "../commands";
import { errorText, type MainStore, type MainState } from "./mainStore";
import type { TrackActions } from "./actionHost";
import { unbuiltSeams } from "./seams";
import { WorkSections } from "../../catalogue/worksections";
import { setCardWorkSections } from "../../catalogue/card";

export function boardMoveHost(store: MainStore): BoardMoveHost {
  return {
    get db() {
      return store.getState().db;
    },
    get stages() {
      return store.getState().stages;
    },
    get tracks() {
      return store.getState().tracks;
    },
    queue: store.queue,
    reload: () => store.reloadCatalog(),
    toast: store.toast,
    scheduleUndo: store.onScheduleUndo,
  };
}

// A column rename is one change of the queue, without an undo entry; a failed write reloads
// and reads as "gone".
export function renameColumn(store: MainStore, stageId: string, name: string): Promise<RenameAnswer> {
  return store.queue
    .run(async () => {
      const db = store.getState().db;
      if (!db) return "gone" as const;
      let answer: RenameAnswer;
      try {
        answer = await renameStage(db, stageId, name);
      } catch (e) {
        store.toast(translate("Couldn’t save — {error}", { error: errorText(e) }));
        await store.reloadCatalog().catch((r) => console.warn("in progress: reading the board after a rename —", r));
        return "gone" as const;
      }
      await store.reloadCatalog().catch((r) => console.warn("in progress: reading the board after a rename —", r));
      return answer;
    })
    .catch((e: unknown) => {
      if (e instanceof QueueTimeoutError) store.toast(e.message);
      return "gone" as const;
    });
}

// The card's to-do and fix-note sections, while the main window is mounted; their "Edit
// templates…" opens the settings on the In progress tab.
export function useWorkSections(openSettings: (tab?: string) => void): void {
  const open = useRef(openSettings);
  open.current = openSettings;
  useEffect(() => {
    const openTemplates = () => open.current("inprogress");
    setCardWorkSections((context) => <WorkSections key={context.trackId} context={context} openTemplates={openTemplates} />);
    return () => setCardWorkSections(null);
  }, []);
}

// The key steps the commands call while the board is shown.
export function useBoardSteps(stepRef: MutableRefObject<{ step(kind: "stage" | "card", dir: -1 | 1): void } | null>): BoardSteps {
  return useMemo(
    () => ({
      stageNext: () => stepRef.current?.step("stage", 1),
      stagePrev: () => stepRef.current?.step("stage", -1),
      cardUp: () => stepRef.current?.step("card", -1),
      cardDown: () => stepRef.current?.step("card", 1),
    }),
    [stepRef],
  );
}

export function MainBoard(props: {
  store: MainStore;
  state: MainState;
  actions: TrackActions;
  commandsRef: MutableRefObject<BoardCommands | null>;
  stepRef: MutableRefObject<{ step(kind: "stage" | "card", dir: -1 | 1): void } | null>;
  shownColumnsRef?: MutableRefObject<BoardColumn[] | null>;
  viewRef?: MutableRefObject<BoardShown | null>;
  onOpenStages?: () => void;
  onShownOrder?: (ids: readonly string[]) => void;
  cardExtra?: (track: Track) => { play?: ReactNode };
}) {
  const { store, state, actions } = props;
  const host = useMemo(() => boardMoveHost(store), [store]);
  const selectionRef = useRef<readonly string[]>([]);
  const setStage = unbuiltSeams.setStage;
  return (
    <BoardView
      tracks={state.tracks}
      stages={state.stages}
      openTrackId={state.selectedTrackId}
      onSelectTrack={store.onSelectTrack}
      onSetStage={setStage && ((ids, stage) => setStage(ids, stage))}
      onDeleteTracks={actions.deleteTracks}
      onDuplicateTracks={actions.duplicateTracks}
      onOpenStages={props.onOpenStages}
      onAddInStage={(stageId) => unbuiltSeams.openAddTrack({ stageId })}
      onRenameStage={(id, name) => renameColumn(store, id, name)}
      onMoveToStage={(ids, stageId, beforeId) => moveToStage(host, ids, stageId, beforeId ?? null)}
      onStepCards={(ids, kind, dir) => stepSelectedCards(host, ids, kind, dir)}
      onToast={store.toast}
      onSearchChange={store.onSearchChange}
      selectionRef={selectionRef}
      commandsRef={props.commandsRef}
      shownColumnsRef={props.shownColumnsRef}
      viewRef={props.viewRef}
      stepRef={props.stepRef}
      onShownOrder={props.onShownOrder}
      cardExtra={props.cardExtra}
    />
  );
}
