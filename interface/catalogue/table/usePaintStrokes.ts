// Paint strokes over the table's dots while the brush is armed. A press on a dot starts the
// stroke; entering other dots with the button held paints them, and so does every move
// with the button held (the dot under the pointer), so a fast stroke misses none; the
// button going up anywhere ends it. Enter, Space or a keyboard click paints one dot.

import { useLayoutEffect, useRef, type RefObject } from "react";
import type { StatusPatch, Status } from "../statuses";
import { PaintStroke } from "./paintStroke";
import { cellPatch } from "./tableStatusWrites";

export const PAINT_FLASH_MS = 280;

export interface PaintStrokeDeps {
  armed: Status | null;
  // Painting is on: armed, and the Platforms column is shown.
  painting: boolean;
  statusOf: (trackId: string, platformId: string) => Status | undefined;
  preview: (patch: StatusPatch) => void;
  // Before a stroke starts: close the picker and the brush menu.
  beforeStroke: () => void;
  write: (cells: { trackId: string; platformId: string }[], status: Status) => void;
}

const targetOf = (el: EventTarget | null): HTMLElement | null =>
  el instanceof Element ? (el.closest(".paint-target") as HTMLElement | null) : null;

function flash(el: HTMLElement): void {
  el.classList.remove("paint-hit");
  // Reading a layout value restarts the animation when the class comes back.
  void el.offsetWidth;
  el.classList.add("paint-hit");
  const prev = Number(el.dataset.hitTimer);
  if (prev) clearTimeout(prev);
  el.dataset.hitTimer = String(window.setTimeout(() => el.classList.remove("paint-hit"), PAINT_FLASH_MS));
}

export function usePaintStrokes(root: RefObject<HTMLElement | null>, deps: PaintStrokeDeps): PaintStroke {
  const stroke = useRef(new PaintStroke()).current;
  const live = useRef(deps);
  live.current = deps;

  useLayoutEffect(() => {
    if (!deps.painting) return;
    const el = root.current;
    if (!el) return;
    const paint = (target: HTMLElement) => {
      const { trackId, platformId } = target.dataset;
      if (!trackId || !platformId || !stroke.status) return;
      if (stroke.paint(trackId, platformId, live.current.statusOf(trackId, platformId))) {
        live.current.preview(cellPatch(trackId, platformId, stroke.status, true));
      }
    };
    const begin = (target: HTMLElement) => {
      const armed = live.current.armed;
      if (!armed) return false;
      live.current.beforeStroke();
      flash(target);
      stroke.begin(armed);
      paint(target);
      return true;
    };
    const end = () => {
      const done = stroke.end(performance.now());
      if (done) live.current.write(done.cells, done.status);
    };
    const onDown = (e: PointerEvent) => {
      const target = targetOf(e.target);
      if (!target || e.button !== 0) return;
      e.preventDefault();
      begin(target);
    };
    const onOver = (e: PointerEvent) => {
      if (!stroke.active || !(e.buttons & 1)) return;
      const target = targetOf(e.target);
      if (!target) return;
      flash(target);
      paint(target);
    };
    const onMove = (e: PointerEvent) => {
      if (!stroke.active) return;
      if (!(e.buttons & 1)) return end();
      const target = targetOf(document.elementFromPoint?.(e.clientX, e.clientY) ?? null);
      if (target && el.contains(target)) paint(target);
    };
    const onUp = () => {
      if (stroke.active) end();
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Enter" && e.key !== " ") return;
      const target = targetOf(e.target);
      if (!target) return;
      e.preventDefault();
      if (begin(target)) end();
    };
    const onClick = (e: MouseEvent) => {
      const target = targetOf(e.target);
      if (!target) return;
      // A click made by the keyboard paints one dot; a pointer's click ends a stroke already done.
      if (e.detail === 0 && begin(target)) end();
    };
    el.addEventListener("pointerdown", onDown);
    el.addEventListener("pointerover", onOver);
    el.addEventListener("keydown", onKey);
    el.addEventListener("click", onClick);
    document.addEventListener("pointermove", onMove);
    document.addEventListener("pointerup", onUp);
    document.addEventListener("pointercancel", onUp);
    return () => {
      el.removeEventListener("pointerdown", onDown);
      el.removeEventListener("pointerover", onOver);
      el.removeEventListener("keydown", onKey);
      el.removeEventListener("click", onClick);
      document.removeEventListener("pointermove", onMove);
      document.removeEventListener("pointerup", onUp);
      document.removeEventListener("pointercancel", onUp);
      if (stroke.active) end();
    };
  }, [deps.painting, root, stroke]);

  return stroke;
}
