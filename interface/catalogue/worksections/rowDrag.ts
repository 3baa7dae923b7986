// Reordering rows by dragging a grip: the drag starts after 4 px of pointer movement and the
// target is the row whose vertical centre is nearest the pointer.

import { useRef, useState, type PointerEvent as ReactPointerEvent } from "react";

export const ROW_DRAG_PX = 4;

// The new order after moving `from` onto the place of `to`.
export function movedOrder(ids: readonly string[], from: string, to: string): string[] {
  const order = ids.filter((id) => id !== from);
  const at = ids.indexOf(to);
  if (at < 0 || !ids.includes(from)) return [...ids];
  order.splice(at, 0, from);
  return order;
}

export function nearestRow(rows: readonly { id: string; top: number; height: number }[], y: number): string | null {
  let best: string | null = null;
  let gap = Infinity;
  for (const r of rows) {
    const d = Math.abs(r.top + r.height / 2 - y);
    if (d < gap) {
      gap = d;
      best = r.id;
    }
  }
  return best;
}

// The grip's pointer handling for a list whose rows carry `data-row-id` inside `listRef`.
// `onDrop(from, to)` runs when a drag ends over another row.
export function useRowDrag(listRef: { current: HTMLElement | null }, onDrop: (from: string, to: string) => void) {
  const [drag, setDrag] = useState<{ id: string; over: string | null } | null>(null);
  const live = useRef(onDrop);
  live.current = onDrop;

  const onPointerDown = (e: ReactPointerEvent<HTMLElement>, id: string) => {
    if (e.button !== 0) return;
    e.preventDefault();
    const startY = e.clientY;
    let started = false;
    let over: string | null = null;
    const rows = () =>
      [...(listRef.current?.querySelectorAll<HTMLElement>("[data-row-id]") ?? [])].map((el) => {
        const r = el.getBoundingClientRect();
        return { id: el.dataset.rowId ?? "", top: r.top, height: r.height };
      });
    const move = (ev: PointerEvent) => {
      if (!started && Math.abs(ev.clientY - startY) < ROW_DRAG_PX) return;
      started = true;
      over = nearestRow(rows(), ev.clientY);
      setDrag({ id, over });
    };
    const up = () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", up);
      window.removeEventListener("pointercancel", cancel);
      setDrag(null);
      if (started && over && over !== id) live.current(id, over);
    };
    const cancel = () => {
      started = false;
      up();
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", up);
    window.addEventListener("pointercancel", cancel);
  };
  return { drag, onPointerDown };
}
