// Strips along the window's left and right edges: a press of the left button followed by a
// horizontal move of 48 px runs one action and ends the gesture. The left strip puts the
// sidebar away (move left) or brings it back (move right); the right strip closes the
// details panel (move right) or opens it (move left).

import { useRef, type PointerEvent } from "react";
import "./commands.css";

export const EDGE_GRAB_PX = 48;

export interface EdgeGrabsProps {
  railCollapsed: boolean;
  narrow: boolean;
  setRail(collapsed: boolean): void;
  // The right strip exists only where the view has a details panel.
  panel?: { open: boolean; toggle(): void } | null;
}

function Strip({ side, onMove }: { side: "left" | "right"; onMove(dx: number): boolean }) {
  const start = useRef<number | null>(null);
  const end = (e: PointerEvent) => {
    start.current = null;
    if (e.currentTarget.hasPointerCapture?.(e.pointerId)) e.currentTarget.releasePointerCapture(e.pointerId);
  };
  return (
    <div
      className={`edge-grab edge-grab-${side}`}
      data-edge={side}
      aria-hidden="true"
      onPointerDown={(e) => {
        if (e.button !== 0) return;
        start.current = e.clientX;
        e.currentTarget.setPointerCapture?.(e.pointerId);
      }}
      onPointerMove={(e) => {
        if (start.current === null) return;
        if (onMove(e.clientX - start.current)) end(e);
      }}
      onPointerUp={end}
      onPointerCancel={end}
    />
  );
}

export function EdgeGrabs({ railCollapsed, narrow, setRail, panel }: EdgeGrabsProps) {
  const onLeft = (dx: number) => {
    if (dx <= -EDGE_GRAB_PX) {
      if (!railCollapsed) setRail(true);
      return true;
    }
    if (dx >= EDGE_GRAB_PX) {
      if (railCollapsed && !narrow) setRail(false);
      return true;
    }
    return false;
  };
  const onRight = (dx: number) => {
    if (!panel) return false;
    if (dx >= EDGE_GRAB_PX) {
      if (panel.open) panel.toggle();
      return true;
    }
    if (dx <= -EDGE_GRAB_PX) {
      if (!panel.open) panel.toggle();
      return true;
    }
    return false;
  };
  return (
    <>
      <Strip side="left" onMove={onLeft} />
      {panel && <Strip side="right" onMove={onRight} />}
    </>
  );
}
