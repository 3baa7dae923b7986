// The countdown card shown after a catalogue change: the message, an Undo button with its
// shortcut, and a bar that drains over the card's time. The main window owns the countdown
// (total, left, paused) and mounts one card per entry (keyed by the card's id, so a newer
// card starts its bar afresh).

import { useLayoutEffect, useRef, useState, useSyncExternalStore, type FocusEvent } from "react";
import { isWindows } from "../../lib/platform";
import { reducedMotion as systemReducedMotion } from "../../shell/frame";
import { translate } from "../../shell/texts";
import { snapToDevicePixel } from "../../lib/helpers";
import type { UndoScheduler, UndoState } from "./undoScheduler";
import "./UndoToast.css";

export interface UndoToastProps {
  message: string;
  total: number;
  left: number;
  paused: boolean;
  onPausedChange: (paused: boolean) => void;
  onUndo: () => void;
  // Height of the player bar when it is shown; the card sits above it.
  playerBarHeight?: number;
  reducedMotion?: boolean;
}

export function UndoToast({
  message,
  total,
  left,
  paused,
  onPausedChange,
  onUndo,
  playerBarHeight = 0,
  reducedMotion,
}: UndoToastProps) {
  const card = useRef<HTMLDivElement>(null);
  const hovered = useRef(false);
  const focused = useRef(false);
  const [x, setX] = useState<number | null>(null);
  const reduced = reducedMotion ?? systemReducedMotion();
  const key = isWindows() ? "Ctrl+Z" : "⌘Z";
  const label = translate("Undo ({key})", { key });

  // Centred with its left edge on a device pixel, again whenever it or the window resizes.
  useLayoutEffect(() => {
    const el = card.current;
    if (!el) return;
    const place = () => setX(snapToDevicePixel((window.innerWidth - el.getBoundingClientRect().width) / 2));
    place();
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(place) : null;
    observer?.observe(el);
    window.addEventListener("resize", place);
    return () => {
      observer?.disconnect();
      window.removeEventListener("resize", place);
    };
  }, []);

  const report = () => onPausedChange(hovered.current || focused.current);
  const onBlur = (e: FocusEvent<HTMLDivElement>) => {
    if (e.relatedTarget instanceof Node && e.currentTarget.contains(e.relatedTarget)) return;
    focused.current = false;
    report();
  };

  return (
    <div
      ref={card}
      className="undo-toast"
      data-motion={reduced ? "reduced" : undefined}
      data-paused={paused ? "" : undefined}
      style={{ left: x ?? undefined, bottom: 24 + playerBarHeight }}
      onPointerEnter={() => {
        hovered.current = true;
        report();
      }}
      onPointerLeave={() => {
        hovered.current = false;
        report();
      }}
      onFocus={() => {
        focused.current = true;
        report();
      }}
      onBlur={onBlur}
    >
      <svg className="undo-toast-tick" viewBox="0 0 16 16" width="16" height="16" aria-hidden="true">
        <path d="M3 8.5l3.2 3L13 4.5" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" strokeLinejoin="round" />
      </svg>
      <span className="undo-toast-msg" title={message}>
        {message}
      </span>
      {reduced && (
        <span className="undo-toast-left">{paused ? translate("paused") : translate("{n}s", { n: left })}</span>
      )}
      <button type="button" className="undo-toast-button" aria-label={label} title={label} onClick={onUndo}>
        {translate("Undo")} <kbd>{key}</kbd>
      </button>
      {!reduced && (
        <div
          className="undo-toast-bar"
          data-testid="undo-toast-bar"
          style={{ animationDuration: `${total}s`, animationPlayState: paused ? "paused" : "running" }}
        />
      )}
    </div>
  );
}

// The scheduler's card and pause as React state, for the window that shows the card.
export function useUndoState(scheduler: Pick<UndoScheduler, "subscribe" | "getState">): UndoState {
  return useSyncExternalStore(scheduler.subscribe, scheduler.getState);
}

// The scheduler's current card, or nothing while there is none: one card per entry (keyed
// by its id), paused while the pointer or the focus is on it, Undo taking the entry back.
export function UndoCard({
  scheduler,
  playerBarHeight,
  reducedMotion,
}: {
  scheduler: Pick<UndoScheduler, "subscribe" | "getState" | "setPaused" | "requestUndo">;
  playerBarHeight?: number;
  reducedMotion?: boolean;
}) {
  const { card, paused } = useUndoState(scheduler);
  if (!card) return null;
  return (
    <UndoToast
      key={card.id}
      message={card.msg}
      total={card.total}
      left={card.left}
      paused={paused}
      onPausedChange={scheduler.setPaused}
      onUndo={() => void scheduler.requestUndo()}
      playerBarHeight={playerBarHeight}
      reducedMotion={reducedMotion}
    />
  );
}
