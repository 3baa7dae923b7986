// One status cell as a button of its own, for views that show a few dots (the table draws
// its rows' dots as one strip, StatusStrip). The gestures are DotPress's: a click toggles
// (the caller applies the click rule); a hold, a drag, a right click or a key opens the
// status picker over it, and a drag that opened it picks on release.

import { useEffect, useRef, useState, type ReactNode } from "react";
import type { Status } from "../statuses";
import { DotPress, type DotPressCalls } from "./dotPress";
import "./StatusDot.css";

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
  // Drawn after the face (the card's pill shows the status label there).
  children?: ReactNode;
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
  children,
}: StatusDotProps) {
  const shown: Status = status ?? "not_marked";
  const calls = useRef<DotPressCalls>(null!);
  calls.current = {
    onQuickToggle: () => onQuickToggle(),
    onOpenPicker: (_dot: HTMLElement, rect: DOMRect) => onOpenPicker(rect),
    onDragPick,
    customTip,
  };
  const press = useRef<DotPress | null>(null);
  press.current ??= new DotPress(() => calls.current);
  const gestures = press.current;
  useEffect(() => () => gestures.dispose(), [gestures]);

  return (
    <button
      type="button"
      className={["pdot", `pdot-${shown}`, className].filter(Boolean).join(" ")}
      title={customTip ? undefined : title}
      aria-label={ariaLabel}
      aria-haspopup="menu"
      aria-expanded={expanded ? true : undefined}
      data-col={dataCol}
      onPointerDown={(e) => gestures.down(e, e.currentTarget)}
      onPointerMove={(e) => gestures.move(e)}
      onPointerUp={(e) => gestures.up(e)}
      onPointerCancel={() => gestures.cancel()}
      onContextMenu={(e) => gestures.contextMenu(e, e.currentTarget)}
      onKeyDown={(e) => gestures.keyDown(e, e.currentTarget)}
      onClick={(e) => gestures.click(e, e.currentTarget)}
    >
      <DotFace status={shown} />
      {children}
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
