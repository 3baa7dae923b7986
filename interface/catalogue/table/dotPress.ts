// The gestures of a status dot, apart from any drawing: a click toggles; a hold of 180 ms,
// a drag of 5 px, a right click or ArrowDown/ArrowUp/ContextMenu opens the status picker
// over the dot; a drag that opened the picker picks, when the button goes up, the item under
// the pointer at that moment. `StatusDot` drives one per button; the table's status strip
// drives one per row for all of its dots (events are handled once at the strip, and each
// press names the dot it started on).

import { hideTip, holdTips, releaseTips } from "../../shell/texts";
import type { Status } from "../statuses";
import { clearPickerMarks, drawnRect, markPickerItem, openPickerElement, pickerItemAt } from "./statusPickerGeometry";

export const HOLD_MS = 180;
export const DRAG_PX = 5;

export interface DotPressCalls {
  onQuickToggle: (dot: HTMLElement) => void;
  onOpenPicker: (dot: HTMLElement, rect: DOMRect) => void;
  onDragPick: (status: Status | null) => void;
  // The caller places the shared hover tip itself; a press keeps tips off.
  customTip?: boolean;
}

interface Press {
  dot: HTMLElement;
  startX: number;
  startY: number;
  x: number;
  y: number;
  timer: ReturnType<typeof setTimeout> | null;
  dragging: boolean;
}

type PointerLike = Pick<PointerEvent, "button" | "clientX" | "clientY" | "pointerId" | "stopPropagation">;
type MouseLike = Pick<MouseEvent, "preventDefault" | "stopPropagation">;
type KeyLike = Pick<KeyboardEvent, "key" | "preventDefault" | "stopPropagation">;

export class DotPress {
  private press: Press | null = null;
  // The click that follows a press that opened the picker is not a toggle.
  private swallowClick = false;

  constructor(private readonly calls: () => DotPressCalls) {}

  // Left button down on `dot`; the pointer is captured by `dot` so that the rest of the
  // press reaches it wherever the pointer goes.
  down(e: PointerLike, dot: HTMLElement): void {
    if (e.button !== 0) return;
    e.stopPropagation();
    this.swallowClick = false;
    if (this.press?.timer) clearTimeout(this.press.timer);
    const press: Press = {
      dot,
      startX: e.clientX,
      startY: e.clientY,
      x: e.clientX,
      y: e.clientY,
      timer: null,
      dragging: false,
    };
    press.timer = setTimeout(() => {
      if (this.press === press && !press.dragging) this.startDragPick();
    }, HOLD_MS);
    this.press = press;
    try {
      dot.setPointerCapture(e.pointerId);
    } catch {
      /* a synthetic or already released pointer cannot be captured */
    }
    if (this.calls().customTip) {
      hideTip();
      holdTips();
    }
  }

  move(e: Pick<PointerEvent, "clientX" | "clientY">): void {
    const p = this.press;
    if (!p) return;
    p.x = e.clientX;
    p.y = e.clientY;
    if (!p.dragging) {
      if (Math.hypot(p.x - p.startX, p.y - p.startY) >= DRAG_PX) this.startDragPick();
      return;
    }
    markPickerItem(openPickerElement(), p.x, p.y);
  }

  // The release picks from the picker as it is drawn now (its opening motion may still run),
  // so the item the pointer is over when the button goes up is the one chosen.
  up(e: Pick<PointerEvent, "clientX" | "clientY">): void {
    const p = this.end();
    if (!p?.dragging) return;
    const picker = openPickerElement();
    clearPickerMarks(picker);
    this.calls().onDragPick(picker ? pickerItemAt(picker, e.clientX, e.clientY) : null);
  }

  cancel(): void {
    const p = this.end();
    if (p?.dragging) clearPickerMarks(openPickerElement());
  }

  contextMenu(e: MouseLike, dot: HTMLElement): void {
    e.preventDefault();
    e.stopPropagation();
    this.swallowClick = true;
    this.calls().onOpenPicker(dot, drawnRect(dot));
  }

  keyDown(e: KeyLike, dot: HTMLElement): void {
    if (e.key !== "ArrowDown" && e.key !== "ArrowUp" && e.key !== "ContextMenu") return;
    e.preventDefault();
    e.stopPropagation();
    this.calls().onOpenPicker(dot, drawnRect(dot));
  }

  click(e: Pick<MouseEvent, "stopPropagation">, dot: HTMLElement): void {
    e.stopPropagation();
    if (this.swallowClick) {
      this.swallowClick = false;
      return;
    }
    this.calls().onQuickToggle(dot);
  }

  dispose(): void {
    const p = this.press;
    if (p?.timer) clearTimeout(p.timer);
    if (p) document.body.classList.remove("status-dragging");
    this.press = null;
  }

  private startDragPick(): void {
    const p = this.press;
    if (!p || p.dragging) return;
    if (p.timer) clearTimeout(p.timer);
    p.timer = null;
    p.dragging = true;
    this.swallowClick = true;
    document.body.classList.add("status-dragging");
    this.calls().onOpenPicker(p.dot, drawnRect(p.dot));
    // The picker mounts in the next render; mark the item under the pointer once it is laid out.
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        const q = this.press;
        if (q?.dragging) markPickerItem(openPickerElement(), q.x, q.y);
      }),
    );
  }

  private end(): Press | null {
    const p = this.press;
    if (p?.timer) clearTimeout(p.timer);
    this.press = null;
    document.body.classList.remove("status-dragging");
    if (this.calls().customTip) releaseTips();
    return p;
  }
}
