// The side window's header strip (38 px): what the mode puts at its left, an optional
// title, a count note, and the keep-on-top button. A press of the main button on the strip,
// away from its controls and open menus, drags the window.

import { useState, type MouseEvent, type ReactNode } from "react";
import { setAlwaysOnTop, startDraggingWindow } from "../../shell/frame";
import { translate } from "../../shell/texts";
import "./side.css";

export interface SideHeaderProps {
  children?: ReactNode;
  title?: string;
  count?: string;
}

const NOT_A_DRAG = "button, input, textarea, select, [contenteditable], [role='menu'], [role='listbox']";

export function startsDrag(target: EventTarget | null): boolean {
  return !(target instanceof Element && target.closest(NOT_A_DRAG));
}

export function SideHeader({ children, title, count }: SideHeaderProps) {
  // Every side window is created on top; the choice is not kept.
  const [onTop, setOnTop] = useState(true);

  const onMouseDown = (e: MouseEvent<HTMLElement>) => {
    if (e.button !== 0 || !startsDrag(e.target)) return;
    startDraggingWindow().catch(() => {});
  };

  const flip = () => {
    const next = !onTop;
    setOnTop(next);
    setAlwaysOnTop(next).catch(() => {});
  };
  const label = onTop ? translate("Stop keeping on top") : translate("Keep on top of other windows");
  const tip = onTop ? translate("On top of other windows — click to let it go behind") : translate("Keep on top of other windows");

  return (
    <header className="side-header" onMouseDown={onMouseDown}>
      {children}
      {title && <span className="side-title">{title}</span>}
      <span className="side-grow" />
      {count !== undefined && <span className="side-count">{count}</span>}
      <button type="button" className="side-pin" aria-pressed={onTop} aria-label={label} title={tip} onClick={flip}>
        <svg viewBox="0 0 16 16" width="14" height="14" aria-hidden="true" focusable="false">
          <path d="M5 2h6l-1 4 2 2H4l2-2-1-4zM8 8v6" fill={onTop ? "currentColor" : "none"} stroke="currentColor" strokeWidth="1.3" strokeLinejoin="round" />
        </svg>
      </button>
    </header>
  );
}
