// The small menu of the five statuses that floats over a status dot. One picker view is
// mounted per table, card or panel; `open` moves it to a dot and `pick` reports the choice
// with the target the caller passed. Closing keeps the view for 140 ms so it can fade out;
// opening again within that time cancels the removal.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { translate } from "../../shell/texts";
import { DotFace } from "./StatusDot";
import { statusLabels, statusOrder, type Status } from "../statuses";
import "./StatusDot.css";

export type PickerVariant = "glyph" | "pill";

export const PICKER_CLOSE_MS = 140;
const EDGE_X: Record<PickerVariant, number> = { glyph: 60, pill: 84 };
const EDGE_Y = 84;

export interface PickerState<T> {
  target: T;
  current: Status;
  seq: number;
  x: number;
  y: number;
  closing: boolean;
}

export interface StatusPickerApi<T> {
  // The view to mount (nothing while closed).
  pop: ReactNode;
  open: (target: T, current: Status | null | undefined, rect: DOMRect) => void;
  pick: (status: Status) => void;
  dragPick: (status: Status | null) => void;
  close: (options?: { keepFocus?: boolean }) => void;
  // The target while the picker is open and not closing.
  openTarget: T | null;
}

function clamp(v: number, lo: number, hi: number): number {
  return hi < lo ? lo : Math.min(hi, Math.max(lo, v));
}

// The picker's centre for a dot's box: the box's centre kept inside the window's margins.
export function pickerPlace(variant: PickerVariant, rect: DOMRect, width = window.innerWidth, height = window.innerHeight) {
  const m = EDGE_X[variant];
  return {
    x: Math.round(clamp(rect.left + rect.width / 2, m, width - m)),
    y: Math.round(clamp(rect.top + rect.height / 2, EDGE_Y, height - EDGE_Y)),
  };
}

export function useStatusPicker<T>({
  variant,
  onPick,
}: {
  variant: PickerVariant;
  onPick: (target: T, status: Status) => void;
}): StatusPickerApi<T> {
  const [state, setState] = useState<PickerState<T> | null>(null);
  const stateRef = useRef(state);
  stateRef.current = state;
  const onPickRef = useRef(onPick);
  onPickRef.current = onPick;
  const removal = useRef<ReturnType<typeof setTimeout> | null>(null);
  const returnFocus = useRef<HTMLElement | null>(null);
  const seq = useRef(0);
  const view = useRef<HTMLDivElement>(null);

  const stopRemoval = () => {
    if (removal.current) clearTimeout(removal.current);
    removal.current = null;
  };
  useEffect(() => stopRemoval, []);

  const open = useCallback(
    (target: T, current: Status | null | undefined, rect: DOMRect) => {
      stopRemoval();
      const active = document.activeElement;
      // Reopening from inside the picker keeps the element the first open remembered.
      if (active instanceof HTMLElement && !view.current?.contains(active)) returnFocus.current = active;
      const { x, y } = pickerPlace(variant, rect);
      seq.current += 1;
      setState({ target, current: current ?? "not_marked", seq: seq.current, x, y, closing: false });
    },
    [variant],
  );

  const close = useCallback((options?: { keepFocus?: boolean }) => {
    const s = stateRef.current;
    if (!s || s.closing) return;
    const focusInside = !!view.current && view.current.contains(document.activeElement);
    const closing = { ...s, closing: true };
    stateRef.current = closing;
    setState(closing);
    stopRemoval();
    removal.current = setTimeout(() => {
      removal.current = null;
      setState((now) => (now && now.closing ? null : now));
    }, PICKER_CLOSE_MS);
    if (focusInside && !options?.keepFocus) {
      const back = returnFocus.current;
      if (back && back.isConnected) back.focus();
    }
  }, []);

  const pick = useCallback(
    (status: Status) => {
      const s = stateRef.current;
      if (!s || s.closing) return;
      close();
      onPickRef.current(s.target, status);
    },
    [close],
  );

  const dragPick = useCallback(
    (status: Status | null) => {
      if (status) pick(status);
      else close();
    },
    [pick, close],
  );

  const live = state !== null && !state.closing;

  // A mouse press outside it or Escape anywhere closes it.
  useLayoutEffect(() => {
    if (!live) return;
    const onDown = (e: MouseEvent) => {
      if (view.current && e.target instanceof Node && view.current.contains(e.target)) return;
      close();
    };
    const onKey = (e: globalThis.KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      e.stopPropagation();
      close();
    };
    document.addEventListener("mousedown", onDown, true);
    document.addEventListener("keydown", onKey, true);
    return () => {
      document.removeEventListener("mousedown", onDown, true);
      document.removeEventListener("keydown", onKey, true);
    };
  }, [live, close]);

  // Each open focuses the current status's item, else the first.
  useLayoutEffect(() => {
    if (!state || state.closing) return;
    const root = view.current;
    if (!root) return;
    const item =
      root.querySelector<HTMLElement>(`[data-status="${state.current}"]`) ?? root.querySelector<HTMLElement>("[data-status]");
    item?.focus({ preventScroll: true });
    // Only a new open moves the focus.
  }, [state?.seq]);

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key === "Tab") {
      close({ keepFocus: true });
      return;
    }
    const all = [...(view.current?.querySelectorAll<HTMLElement>("[data-status]") ?? [])];
    if (all.length === 0) return;
    const at = all.indexOf(document.activeElement as HTMLElement);
    let next = -1;
    if (e.key === "ArrowDown") next = at < 0 ? 0 : (at + 1) % all.length;
    else if (e.key === "ArrowUp") next = at < 0 ? all.length - 1 : (at - 1 + all.length) % all.length;
    else if (e.key === "Home") next = 0;
    else if (e.key === "End") next = all.length - 1;
    if (next < 0) return;
    e.preventDefault();
    e.stopPropagation();
    all[next].focus();
  };

  const pop =
    state === null
      ? null
      : createPortal(
          <div
            ref={view}
            role="menu"
            aria-label={translate("Set platform status")}
            className={[
              "status-picker",
              `status-picker-${variant}`,
              variant === "pill" ? "labels" : "",
              state.closing ? "is-closing" : "",
            ]
              .filter(Boolean)
              .join(" ")}
            style={{ left: state.x, top: state.y }}
            onKeyDown={onKeyDown}
            onPointerDown={(e) => e.stopPropagation()}
          >
            {statusOrder.map((s) => {
              const label = statusLabels[s].label;
              return (
                <button
                  key={s}
                  type="button"
                  role="menuitemradio"
                  aria-checked={s === state.current}
                  tabIndex={-1}
                  data-status={s}
                  className={`status-picker-item ${statusLabels[s].className}`}
                  aria-label={variant === "glyph" ? label : undefined}
                  title={variant === "glyph" ? label : undefined}
                  onClick={() => pick(s)}
                >
                  <span className={`pdot pdot-${s}`} aria-hidden="true">
                    <DotFace status={s} />
                  </span>
                  {variant === "pill" && <span className="status-picker-label">{label}</span>}
                </button>
              );
            })}
          </div>,
          document.body,
        );

  return { pop, open, pick, dragPick, close, openTarget: live ? state.target : null };
}
