// The table's pointer and keyboard gestures on rows: ticking (click, shift-range, a ticking
// stroke while the brush is on), opening, focus moves, the row menu, dragging rows out, the
// status cells' quick toggle and picker, and the matrix hover highlight. The row actions
// are one stable object whose calls always reach the latest render's handlers.

import { useEffect, useMemo, useRef, type Dispatch, type MutableRefObject, type RefObject, type SetStateAction } from "react";
import { translate } from "../../shell/texts";
import type { Status } from "../statuses";
import type { Track } from "../store";
import type { CatalogTableProps } from "./CatalogTable";
import { openPath } from "./pathCells";
import { tablePlayer } from "./playerLink";
import type { StatusPickerApi } from "./StatusPicker";
import { revealScrollTop } from "./tableLayout";
import { tableSeams } from "./tableSeams";
import { quickToggleCell, type CellInfo, type StatusWriteContext } from "./tableStatusWrites";
import type { RowActions } from "./TrackRow";
import type { PaintStroke } from "./paintStroke";
import type { VirtualRows } from "./useVirtualRows";

const CLICK_GUARD_MS = 400;

export function cssEscape(v: string): string {
  return typeof CSS !== "undefined" && CSS.escape ? CSS.escape(v) : v.replace(/["\\]/g, "\\$&");
}

// Highlights the status column under the pointer: classes on the drawn elements, no re-render.
export function useMatrixHover(tableRef: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const root = tableRef.current;
    if (!root) return;
    let on: string | null = null;
    const mark = (col: string | null) => {
      if (col === on) return;
      if (on) for (const el of root.querySelectorAll(`[data-col="${cssEscape(on)}"]`)) el.classList.remove("col-hi");
      on = col;
      if (on) for (const el of root.querySelectorAll(`[data-col="${cssEscape(on)}"]`)) el.classList.add("col-hi");
    };
    const onOver = (e: Event) => {
      const el = e.target instanceof Element ? (e.target.closest("[data-col]") as HTMLElement | null) : null;
      mark(el?.dataset.col ?? null);
    };
    const onLeave = () => mark(null);
    root.addEventListener("pointerover", onOver);
    root.addEventListener("pointerleave", onLeave);
    return () => {
      root.removeEventListener("pointerover", onOver);
      root.removeEventListener("pointerleave", onLeave);
    };
  }, []);
}

export interface SelectionStroke {
  on: boolean;
  endedAt: number;
  value: boolean;
}

export interface RowGestureContext {
  live: { readonly current: CatalogTableProps };
  stroke: Pick<PaintStroke, "swallowsClickAt">;
  selStroke: MutableRefObject<SelectionStroke>;
  anchor: MutableRefObject<string | null>;
  armedRef: { readonly current: Status | null };
  tickedRef: { readonly current: ReadonlySet<string> };
  rowsRef: { readonly current: readonly Track[] };
  tracksByIdRef: { readonly current: ReadonlyMap<string, Track> };
  scrollerRef: RefObject<HTMLDivElement | null>;
  setTicked: Dispatch<SetStateAction<ReadonlySet<string>>>;
  setMenuRow: (id: string | null) => void;
  focusSearch: () => void;
  writeContext: () => StatusWriteContext;
  cellInfo: (trackId: string, platformId: string) => CellInfo;
  picker: Pick<StatusPickerApi<{ trackId: string; platformId: string }>, "open" | "dragPick">;
  virtual: Pick<VirtualRows, "measuredPitch" | "viewHeight">;
  painting: boolean;
}

export function useRowActions(ctx: RowGestureContext): { actions: RowActions; focusRow: (index: number) => void } {
  const { live, stroke, selStroke, anchor, armedRef, tickedRef, rowsRef, tracksByIdRef, scrollerRef } = ctx;
  const { setTicked, setMenuRow, focusSearch, writeContext, cellInfo, picker, virtual, painting } = ctx;
  const swallowClick = () => {
    const now = performance.now();
    return stroke.swallowsClickAt(now) || now - selStroke.current.endedAt < CLICK_GUARD_MS;
  };
  const setTick = (id: string, value: boolean) =>
    setTicked((t) => {
      if (t.has(id) === value) return t;
      const next = new Set(t);
      if (value) next.add(id);
      else next.delete(id);
      return next;
    });
  const actionsImpl: RowActions = {
    tickPointerDown: (e, id) => {
      if (!armedRef.current || e.button !== 0) return;
      e.preventDefault();
      e.stopPropagation();
      const value = !tickedRef.current.has(id);
      setTick(id, value);
      anchor.current = id;
      selStroke.current = { on: true, endedAt: selStroke.current.endedAt, value };
      const end = () => {
        selStroke.current = { ...selStroke.current, on: false, endedAt: performance.now() };
        document.removeEventListener("pointerup", end);
        document.removeEventListener("pointercancel", end);
      };
      document.addEventListener("pointerup", end);
      document.addEventListener("pointercancel", end);
    },
    tickPointerEnter: (e, id) => {
      if (selStroke.current.on && e.buttons & 1) setTick(id, selStroke.current.value);
    },
    tickClick: (e, id) => {
      e.stopPropagation();
      if (armedRef.current || swallowClick()) return;
      const from = anchor.current;
      if (e.shiftKey && from && from !== id) {
        const order = rowsRef.current.map((r) => r.id);
        const a = order.indexOf(from);
        const b = order.indexOf(id);
        if (a >= 0 && b >= 0) {
          const [lo, hi] = a < b ? [a, b] : [b, a];
          setTicked((t) => new Set([...t, ...order.slice(lo, hi + 1)]));
          anchor.current = id;
          return;
        }
      }
      setTick(id, !tickedRef.current.has(id));
      anchor.current = id;
    },
    rowClick: (e, id) => {
      if (e.defaultPrevented) return;
      if (swallowClick()) return;
      openRow(id);
    },
    rowKeyDown: (e, id) => {
      if (e.target !== e.currentTarget) return;
      const index = rowsRef.current.findIndex((r) => r.id === id);
      if (e.key === "Enter") {
        e.preventDefault();
        openRow(id);
      } else if (e.key === "ArrowDown" || e.key === "ArrowUp") {
        e.preventDefault();
        if (e.key === "ArrowUp" && index === 0) return focusSearch();
        focusRow(index + (e.key === "ArrowDown" ? 1 : -1));
      } else if (e.key === "ContextMenu" || (e.key === "F10" && e.shiftKey)) {
        e.preventDefault();
        const r = e.currentTarget.getBoundingClientRect();
        openRowMenu(id, r.left + 24, r.bottom - 6);
      }
    },
    rowContextMenu: (e, id) => {
      e.preventDefault();
      openRowMenu(id, e.clientX, e.clientY);
    },
    rowDragStart: (e, id) => {
      const ids = tickedRef.current.has(id) ? [id, ...[...tickedRef.current].filter((x) => x !== id)] : [id];
      e.dataTransfer.setData("trackId", id);
      e.dataTransfer.setData("application/x-tunewell-tracks", JSON.stringify(ids));
      e.dataTransfer.effectAllowed = "move";
    },
    rowDragEnd: () => {},
    play: (id) => void tablePlayer()?.playTrack(id),
    showDuplicates: (id) => live.current.onShowDuplicates(id),
    quickToggle: (track, platform) =>
      void quickToggleCell(writeContext(), cellInfo(track.id, platform.id), track.statusByPlatform[platform.id]),
    openPicker: (track, platform, rect) =>
      picker.open({ trackId: track.id, platformId: platform.id }, track.statusByPlatform[platform.id], rect),
    dragPick: (status) => picker.dragPick(status),
    openPath: (path) =>
      void openPath(path).catch(() => live.current.onToast(translate("That file or folder has moved, or the drive is not connected."))),
  };
  const actionsLive = useRef(actionsImpl);
  actionsLive.current = actionsImpl;
  const actions = useMemo<RowActions>(() => {
    const out = {} as RowActions;
    for (const k of Object.keys(actionsLive.current) as (keyof RowActions)[]) {
      (out as unknown as Record<string, (...a: unknown[]) => unknown>)[k] = (...a: unknown[]) =>
        (actionsLive.current[k] as (...a: unknown[]) => unknown)(...a);
    }
    return out;
  }, []);

  function openRow(id: string) {
    if (paintingRef.current) {
      live.current.onToast(translate("Brush is on. Turn it off to open a track."));
      return;
    }
    live.current.onSelectTrack(id);
  }
  const paintingRef = useRef(painting);
  paintingRef.current = painting;

  function focusRow(index: number) {
    const list = scrollerRef.current;
    const id = rowsRef.current[index]?.id;
    if (!list || !id) return;
    const find = () => list.querySelector<HTMLElement>(`.track-row[data-track-id="${cssEscape(id)}"]`);
    const el = find();
    if (el) {
      el.focus();
      el.scrollIntoView?.({ block: "nearest" });
      return;
    }
    list.scrollTop = revealScrollTop(index, virtual.measuredPitch(), virtual.viewHeight());
    requestAnimationFrame(() => requestAnimationFrame(() => find()?.focus()));
  }

  function openRowMenu(id: string, x: number, y: number) {
    const track = tracksByIdRef.current.get(id);
    const open = tableSeams().openRowMenu;
    if (!track || !open) return;
    const ids = tickedRef.current.has(id) ? [...tickedRef.current] : [id];
    setMenuRow(id);
    open({ track, targets: ids, x, y, onClose: () => setMenuRow(null) });
  }

  return { actions, focusRow };
}
