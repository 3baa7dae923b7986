// One status cell. A click toggles it (the caller applies the click rule); a hold of
// 180 ms, a drag of 5 px, a right click or ArrowDown/ArrowUp/ContextMenu opens the status
// picker over it. A drag that opened the picker picks the item under the pointer when the
// button goes up, so a status can be chosen in one press-drag-release.

import { useEffect, useRef, useState, type KeyboardEvent, type MouseEvent, type PointerEvent } from "react";
import type { Status } from "../statuses";
import { hideTip, holdTips, releaseTips } from "../../shell/texts";
import { clearPickerMarks, markPickerItem, openPickerElement, pickerItemAt } from "./statusPickerGeometry";
import "./StatusDot.css";

export const HOLD_MS = 180;
export const DRAG_PX = 5;

export interface StatusDotProps {
  // The status the face shows; a missing status is shown as not marked.
  status: Status | null | undefined;
  className?: string;
  title?: string;
  ariaLabel: string;
  dataCol?: string;
  // True while this dot's picker is open.
  expanded?: boolean;
  // The dot's caller places the shared hover tip itself; a press keeps tips off.
  customTip?: boolean;
  onQuickToggle: () => void;
  onOpenPicker: (rect: DOMRect) => void;
  onDragPick: (status: Status | null) => void;
}

export function StatusDot({
  status,
  className,
  title,
  ariaLabel,
  dataCol,
  expanded,
  customTip,
  onQuickToggle,
  onOpenPicker,
  onDragPick,
}: StatusDotProps) {
  const shown: Status = status ?? "not_marked";
  const button = useRef<HTMLButtonElement>(null);
  const press = useRef<{
    id: number;
    startX: number;
    startY: number;
    x: number;
    y: number;
    timer: ReturnType<typeof setTimeout> | null;
    dragging: boolean;
  } | null>(null);
  // The click that follows a press that opened the picker is not a toggle.
  const swallowClick = useRef(false);

  useEffect(
    () => () => {
      const p = press.current;
      if (p?.timer) clearTimeout(p.timer);
      if (p) document.body.classList.remove("status-dragging");
    },
    [],
  );

  const startDragPick = () => {
    const p = press.current;
    const el = button.current;
    if (!p || !el || p.dragging) return;
    if (p.timer) clearTimeout(p.timer);
    p.timer = null;
    p.dragging = true;
    swallowClick.current = true;
    document.body.classList.add("status-dragging");
    onOpenPicker(el.getBoundingClientRect());
    // The picker mounts in the next render; mark the item under the pointer once it is laid out.
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        const q = press.current;
        if (q?.dragging) markPickerItem(openPickerElement(), q.x, q.y);
      }),
    );
  };

  const endPress = () => {
    const p = press.current;
    if (p?.timer) clearTimeout(p.timer);
    press.current = null;
    document.body.classList.remove("status-dragging");
    if (customTip) releaseTips();
    return p;
  };

  const onPointerDown = (e: PointerEvent<HTMLButtonElement>) => {
    if (e.button !== 0) return;
    e.stopPropagation();
    swallowClick.current = false;
    const old = press.current;
    if (old?.timer) clearTimeout(old.timer);
    press.current = {
      id: e.pointerId,
      startX: e.clientX,
      startY: e.clientY,
      x: e.clientX,
      y: e.clientY,
      timer: setTimeout(() => {
        const p = press.current;
        if (p && !p.dragging) startDragPick();
      }, HOLD_MS),
      dragging: false,
    };
    try {
      e.currentTarget.setPointerCapture(e.pointerId);
    } catch {
      /* a synthetic or already released pointer cannot be captured */
    }
    if (customTip) {
      hideTip();
      holdTips();
    }
  };

  const onPointerMove = (e: PointerEvent<HTMLButtonElement>) => {
    const p = press.current;
    if (!p) return;
    p.x = e.clientX;
    p.y = e.clientY;
    if (!p.dragging) {
      if (Math.hypot(p.x - p.startX, p.y - p.startY) >= DRAG_PX) startDragPick();
      return;
    }
    markPickerItem(openPickerElement(), p.x, p.y);
  };

  const onPointerUp = (e: PointerEvent<HTMLButtonElement>) => {
    const p = endPress();
    if (!p?.dragging) return;
    const picker = openPickerElement();
    const x = e.clientX;
    const y = e.clientY;
    clearPickerMarks(picker);
    onDragPick(picker ? pickerItemAt(picker, x, y) : null);
  };

  const onPointerCancel = () => {
    const p = endPress();
    if (p?.dragging) clearPickerMarks(openPickerElement());
  };

  const onContextMenu = (e: MouseEvent<HTMLButtonElement>) => {
    e.preventDefault();
    e.stopPropagation();
    swallowClick.current = true;
    onOpenPicker(e.currentTarget.getBoundingClientRect());
  };

  const onKeyDown = (e: KeyboardEvent<HTMLButtonElement>) => {
    if (e.key === "ArrowDown" || e.key === "ArrowUp" || e.key === "ContextMenu") {
      e.preventDefault();
      e.stopPropagation();
      onOpenPicker(e.currentTarget.getBoundingClientRect());
    }
  };

  const onClick = (e: MouseEvent<HTMLButtonElement>) => {
    e.stopPropagation();
    if (swallowClick.current) {
      swallowClick.current = false;
      return;
    }
    onQuickToggle();
  };

  return (
    <button
      ref={button}
      type="button"
      className={["pdot", `pdot-${shown}`, className].filter(Boolean).join(" ")}
      title={customTip ? undefined : title}
      aria-label={ariaLabel}
      aria-haspopup="menu"
      aria-expanded={expanded ? true : undefined}
      data-col={dataCol}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={onPointerCancel}
      onContextMenu={onContextMenu}
      onKeyDown={onKeyDown}
      onClick={onClick}
    >
      <DotFace status={shown} />
    </button>
  );
}

// The drawing of a status: only the parts the status shows (a filled circle, a ring, a
// cross), since the matrix paints hundreds of dots on every scrolled frame; after a change
// while shown, a landing ring replayed on each change.
export function DotFace({ status }: { status: Status }) {
  const [landed, setLanded] = useState(0);
  const shown = useRef(status);
  useEffect(() => {
    if (shown.current === status) return;
    shown.current = status;
    setLanded((n) => n + 1);
  }, [status]);
  const fill = status === "uploaded" || status === "pending" || status === "rejected";
  const ring = status === "not_uploaded" || status === "pending" || status === "not_marked";
  return (
    <>
      <svg className="pdot-face" viewBox="0 0 26 26" width="26" height="26" aria-hidden="true" focusable="false">
        {fill && <circle className="pdot-fill" cx="13" cy="13" r="13" />}
        {ring && <circle className="pdot-ring" cx="13" cy="13" r="10.8" />}
        {status === "rejected" && <path className="pdot-cross" d="M9 9 L17 17 M17 9 L9 17" />}
        {landed > 0 && <circle key={landed} className="pdot-land is-landed" cx="13" cy="13" r="12" />}
      </svg>
      {status === "rejected" && (
        <span className="pdot-x" aria-hidden="true">
          ✕
        </span>
      )}
    </>
  );
}
