// The main window's one drag context for the sidebar, the table and the board: tracks are
// dragged onto sidebar lists (and board stages), lists are dragged to reorder them. A drag
// starts after a 5 px move; a list drag hits the closest corners among the lists, a track
// drag the targets under the pointer. Every step is announced for screen readers.

import { createContext, useCallback, useContext, useMemo, useRef, useState, type MutableRefObject, type PointerEvent, type ReactNode } from "react";
import {
  DndContext,
  DragOverlay,
  PointerSensor,
  closestCorners,
  pointerWithin,
  useDraggable,
  useSensor,
  useSensors,
  type Announcements,
  type CollisionDetection,
  type DragEndEvent,
  type DragStartEvent,
  type DraggableSyntheticListeners,
  type Modifier,
} from "@dnd-kit/core";
import { translate, translatePlural } from "../texts";
import "./dragdrop.css";

export const LIST_PREFIX = "list:";
export const STAGE_PREFIX = "stage:";
export const ALL_LISTS_TARGET = "list:all";
const TRACK_SOURCE = "tracks";
const BOARD_SOURCE = "board-cards";
// The id of the drag instructions for screen readers, which every drag source points at.
export const DRAG_INSTRUCTIONS_ID = "drag-instructions";

export interface TrackDragData {
  kind: "track";
  trackId: string;
  // Where the pressed card was, for the floating copy of a board drag.
  cardRect?: { left: number; top: number };
  // The ticked ids at drag time.
  getSelection(): readonly string[];
  // True for a board card.
  board: boolean;
}

// What a drop on a board stage does; the board registers it. Answers whether cards moved.
export type StageDrop = (ids: readonly string[], stageId: string, pointerY: number) => Promise<boolean>;
let stageDrop: StageDrop | null = null;
export function setStageDrop(drop: StageDrop | null): void {
  stageDrop = drop;
}

// The floating copy of a board drag; the board registers it. Given the carried ids in
// board order; without it a board drag shows the count label like any track drag.
export type BoardDragPreview = (ids: readonly string[]) => ReactNode;
let boardPreview: BoardDragPreview | null = null;
export function setBoardDragPreview(render: BoardDragPreview | null): void {
  boardPreview = render;
}

export interface MainDragProps {
  lists: readonly { id: string; name: string }[];
  stages: readonly { id: string; name: string }[];
  titleOf(trackId: string): string;
  onMoveTracks(ids: string[], listId: string): void;
  onReorderLists(dragged: string, target: string): void;
  clearTicks(): void;
  children: ReactNode;
}

interface DragState {
  ids: ReadonlySet<string>;
  board: boolean;
}

const DragContext = createContext<ReadonlySet<string> | null>(null);

// The ids being dragged (rows and cards show them as dragging), or null.
export function useDraggingIds(): ReadonlySet<string> | null {
  return useContext(DragContext);
}

export function dragIds(data: TrackDragData): string[] {
  const ticked = data.getSelection();
  return ticked.includes(data.trackId) ? [...ticked] : [data.trackId];
}

// List drags hit the closest list row; track drags hit what is under the pointer, and a
// board card prefers any other target to a stage column.
export const collision: CollisionDetection = (args) => {
  if (String(args.active.id).startsWith(LIST_PREFIX)) {
    return closestCorners({
      ...args,
      droppableContainers: args.droppableContainers.filter((c) => String(c.id).startsWith(LIST_PREFIX) && c.id !== ALL_LISTS_TARGET),
    });
  }
  const hits = pointerWithin(args);
  const data = args.active.data.current as TrackDragData | undefined;
  if (!data?.board) return hits.filter((h) => !String(h.id).startsWith(STAGE_PREFIX));
  const others = hits.filter((h) => !String(h.id).startsWith(STAGE_PREFIX));
  return others.length ? others : hits.filter((h) => String(h.id).startsWith(STAGE_PREFIX));
};

// The track label follows the pointer, 8 px right and 8 px below it.
// A board card's floating copy starts over the card itself and moves with the pointer.
const besidePointer: Modifier = ({ activatorEvent, activeNodeRect, transform, active }) => {
  if (!activeNodeRect) return transform;
  if (active?.id === BOARD_SOURCE) {
    const card = (active.data.current as TrackDragData | undefined)?.cardRect;
    return card ? { ...transform, x: transform.x + card.left - activeNodeRect.left, y: transform.y + card.top - activeNodeRect.top } : transform;
  }
  if (!activatorEvent || active?.id !== TRACK_SOURCE) return transform;
  const start = activatorEvent as unknown as { clientX: number; clientY: number };
  return { ...transform, x: start.clientX + transform.x + 8 - activeNodeRect.left, y: start.clientY + transform.y + 8 - activeNodeRect.top };
};

// The overlay takes the size of what it shows. dnd-kit gives it the size of the drag source,
// which here is the whole table or board: every pointer move then repainted a box that large.
const OVERLAY_FITS = { width: "max-content", height: "auto" };

export function MainDrag(props: MainDragProps) {
  const live = useRef(props);
  live.current = props;
  const [drag, setDrag] = useState<DragState | null>(null);
  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 5 } }));

  const listName = (id: string) => (id === ALL_LISTS_TARGET ? translate("All tracks") : (live.current.lists.find((l) => LIST_PREFIX + l.id === id)?.name ?? ""));
  const stageName = (id: string) => live.current.stages.find((s) => STAGE_PREFIX + s.id === id)?.name ?? "";

  const announcements = useMemo<Announcements>(
    () => ({
      onDragStart: ({ active }) => {
        const id = String(active.id);
        if (id.startsWith(LIST_PREFIX)) return translate("Picked up the list “{name}”.", { name: listName(id) });
        const data = active.data.current as TrackDragData | undefined;
        if (!data) return undefined;
        const ids = dragIds(data);
        return ids.length === 1
          ? translate("Picked up “{title}”.", { title: live.current.titleOf(ids[0]) })
          : translatePlural(ids.length, "Picked up {n} track.", "Picked up {n} tracks.");
      },
      onDragOver: ({ over }) => {
        const id = over ? String(over.id) : "";
        if (id.startsWith(STAGE_PREFIX)) return translate("Over the stage {stage}.", { stage: stageName(id) });
        if (id.startsWith(LIST_PREFIX)) return translate("Over the list “{name}”.", { name: listName(id) });
        return translate("Not over a place to drop.");
      },
      onDragEnd: ({ over }) => {
        const id = over ? String(over.id) : "";
        if (id.startsWith(STAGE_PREFIX)) return translate("Dropped on the stage {stage}.", { stage: stageName(id) });
        if (id.startsWith(LIST_PREFIX)) return translate("Dropped on the list “{name}”.", { name: listName(id) });
        return translate("Dropped. Nothing moved.");
      },
      onDragCancel: () => translate("Drag cancelled. Nothing moved."),
    }),
    // The texts read the live props.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [],
  );

  const onDragStart = useCallback(({ active }: DragStartEvent) => {
    const data = active.data.current as TrackDragData | undefined;
    if (data?.kind === "track") setDrag({ ids: new Set(dragIds(data)), board: data.board });
  }, []);

  const onDragEnd = useCallback(({ active, over, activatorEvent, delta }: DragEndEvent) => {
    setDrag(null);
    const overId = over ? String(over.id) : "";
    const activeId = String(active.id);
    const p = live.current;
    if (activeId.startsWith(LIST_PREFIX)) {
      if (overId.startsWith(LIST_PREFIX) && overId !== activeId && overId !== ALL_LISTS_TARGET) {
        p.onReorderLists(activeId.slice(LIST_PREFIX.length), overId.slice(LIST_PREFIX.length));
      }
      return;
    }
    const data = active.data.current as TrackDragData | undefined;
    if (!data) return;
    const ids = dragIds(data);
    if (overId.startsWith(STAGE_PREFIX) && stageDrop) {
      const y = (activatorEvent as unknown as { clientY?: number }).clientY ?? 0;
      void stageDrop(ids, overId.slice(STAGE_PREFIX.length), y + delta.y).then((moved) => moved && p.clearTicks());
      return;
    }
    if (overId.startsWith(LIST_PREFIX) && overId !== ALL_LISTS_TARGET && ids.length > 0) {
      p.onMoveTracks(ids, overId.slice(LIST_PREFIX.length));
      p.clearTicks();
    }
  }, []);

  const dragging = drag?.ids ?? null;
  return (
    <DndContext
      id={DRAG_INSTRUCTIONS_ID}
      sensors={sensors}
      collisionDetection={collision}
      autoScroll={{ enabled: drag?.board ?? false, threshold: { x: 0.06, y: 0.1 } }}
      accessibility={{ announcements, screenReaderInstructions: { draggable: translate("To move it, drag it with the mouse.") } }}
      onDragStart={onDragStart}
      onDragEnd={onDragEnd}
      onDragCancel={() => setDrag(null)}
    >
      <DragContext.Provider value={dragging}>{props.children}</DragContext.Provider>
      <DragOverlay dropAnimation={null} modifiers={[besidePointer]} style={OVERLAY_FITS}>
        {drag && drag.board && boardPreview ? (
          boardPreview([...drag.ids])
        ) : drag ? (
          <div className="drag-label" role="presentation">
            {translatePlural(drag.ids.size, "{n} track", "{n} tracks")}
          </div>
        ) : null}
      </DragOverlay>
    </DndContext>
  );
}

// A drag source's draggable lives in a leaf that draws nothing: dnd-kit renders the user of
// the dragged source again on every pointer move, and that must not be the table or the
// board. The leaf keeps the source's element and press listener in `handle`.
interface SourceHandle {
  setNodeRef(el: HTMLElement | null): void;
  listeners: DraggableSyntheticListeners;
}

function SourceLeaf({ id, data, handle }: { id: string; data: TrackDragData; handle: MutableRefObject<SourceHandle | null> }) {
  const { setNodeRef, listeners } = useDraggable({ id, data });
  handle.current = { setNodeRef, listeners };
  return null;
}

function useDragSource(id: string, board: boolean, getSelection: () => readonly string[]) {
  const data = useRef<TrackDragData>({ kind: "track", trackId: "", getSelection, board });
  data.current.getSelection = getSelection;
  const handle = useRef<SourceHandle | null>(null);
  // The leaf renders before the element is attached, so its handle is there for the ref.
  const ref = useCallback((el: HTMLElement | null) => handle.current?.setNodeRef(el), []);
  const leaf = <SourceLeaf id={id} data={data.current} handle={handle} />;
  return { data, handle, ref, leaf };
}

// Rows of the table are a drag source without being draggables each: one source covers the
// table, and a press on a row names the row's track. Presses on controls (dots, boxes,
// buttons, fields) are theirs.
const NOT_A_DRAG = "button, input, textarea, select, a, [contenteditable='true'], .cell-tickbox, .lib-head";

// Render `leaf` anywhere inside the drag context.
export function useTrackDragSource(getSelection: () => readonly string[]) {
  const { data, handle, ref, leaf } = useDragSource(TRACK_SOURCE, false, getSelection);
  const onPointerDown = (e: PointerEvent<HTMLElement>) => {
    const target = e.target instanceof Element ? e.target : null;
    const row = target?.closest<HTMLElement>(".track-row[data-track-id]");
    if (!row || target?.closest(NOT_A_DRAG)) return;
    data.current.trackId = row.dataset.trackId ?? "";
    handle.current?.listeners?.onPointerDown?.(e);
  };
  return { ref, onPointerDown, leaf };
}

// The board's cards are one drag source the same way: a press on a card names its track
// (so a move of the pointer re-renders no card). Presses on a card's controls are theirs.
const NOT_A_CARD_DRAG = "button, input, textarea, select, a, [contenteditable='true']";

// Render `leaf` anywhere inside the drag context.
export function useBoardDragSource(getSelection: () => readonly string[]) {
  const { data, handle, ref, leaf } = useDragSource(BOARD_SOURCE, true, getSelection);
  const onPointerDown = (e: PointerEvent<HTMLElement>) => {
    const target = e.target instanceof Element ? e.target : null;
    const card = target?.closest<HTMLElement>(".bv-card[data-track-id]");
    if (!card || target?.closest(NOT_A_CARD_DRAG)) return;
    const r = card.getBoundingClientRect();
    data.current.trackId = card.dataset.trackId ?? "";
    data.current.cardRect = { left: r.left, top: r.top };
    handle.current?.listeners?.onPointerDown?.(e);
  };
  // Each card points at the drag instructions for screen readers.
  return { ref, onPointerDown, leaf, describedBy: DRAG_INSTRUCTIONS_ID };
}
