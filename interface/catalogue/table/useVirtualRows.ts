// The window of rows the table renders over its scroll position. The pitch comes from the
// first rendered row, rounded up to the device-pixel grid of zoom × ratio, so that ten
// thousand rows don't drift by fractions of a pixel; the rounding lands in the row gap
// (`--row-snap`), and `--list-snap` moves the list's top onto a device pixel.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { flushSync } from "react-dom";
import { FIRST_WINDOW_ROWS, listSnap, ROW_GAP_PX, ROW_PITCH_GUESS, rowSlots, rowWindow, snapPitch, type RowWindow } from "./tableLayout";

export interface VirtualRows {
  window: RowWindow;
  pitch: number;
  gap: number;
  // How many rows the window can hold: rows are keyed by their index modulo this.
  slots: number;
  // The drawn height of the first row plus the gap (the guess until a row was measured).
  measuredPitch: () => number;
  viewHeight: () => number;
  remeasure: () => void;
}

function ratio(): number {
  const r = window.devicePixelRatio;
  return r && Number.isFinite(r) && r > 0 ? r : 1;
}

export function useVirtualRows(scroller: RefObject<HTMLElement | null>, count: number, layoutKey: string): VirtualRows {
  const [metrics, setMetrics] = useState({ pitch: ROW_PITCH_GUESS, gap: ROW_GAP_PX });
  const [scroll, setScroll] = useState({ top: 0, height: 0, measured: false });
  const snapShown = useRef({ row: 0, list: 0 });
  const frame = useRef<number | null>(null);

  const measure = useCallback(() => {
    const list = scroller.current;
    if (!list) return;
    const first = list.querySelector<HTMLElement>(".track-row");
    let zoom = 1;
    if (first) {
      const drawn = first.getBoundingClientRect().height;
      const layout = first.offsetHeight;
      if (drawn > 0 && layout > 0) {
        zoom = drawn / layout;
        if (Math.abs(zoom - 1) < 0.001) zoom = 1;
        const next = snapPitch(drawn, zoom, ROW_GAP_PX, ratio());
        if (Math.abs(next.snap - snapShown.current.row) > 0.001) {
          snapShown.current.row = next.snap;
          list.style.setProperty("--row-snap", `${next.snap}px`);
        }
        setMetrics((m) => (Math.abs(m.pitch - next.pitch) < 1e-6 && Math.abs(m.gap - next.gap) < 1e-6 ? m : { pitch: next.pitch, gap: next.gap }));
      }
    }
    const top = list.getBoundingClientRect().top;
    const shift = listSnap(top, zoom, ratio());
    if (Math.abs(shift - snapShown.current.list) > 0.001) {
      snapShown.current.list = shift;
      list.style.setProperty("--list-snap", `${shift}px`);
    }
  }, [scroller]);

  const read = useCallback(() => {
    const list = scroller.current;
    if (!list) return;
    setScroll((s) =>
      s.top === list.scrollTop && s.height === list.clientHeight && s.measured ? s : { top: list.scrollTop, height: list.clientHeight, measured: true },
    );
  }, [scroller]);

  useEffect(() => {
    const list = scroller.current;
    if (!list) return;
    // The window moves inside the frame that paints the new scroll position: left to
    // React's scheduler, the rows would be drawn in a task after that frame, so every other
    // frame would carry two steps of new rows and the one between would show the old ones.
    const onScroll = () => {
      if (frame.current !== null) return;
      frame.current = requestAnimationFrame(() => {
        frame.current = null;
        flushSync(read);
      });
    };
    const onZoom = () => {
      measure();
      read();
    };
    list.addEventListener("scroll", onScroll, { passive: true });
    window.addEventListener("kt:zoomchange", onZoom);
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(() => read()) : null;
    observer?.observe(list);
    const density = new MutationObserver(() => measure());
    density.observe(document.documentElement, { attributes: true, attributeFilter: ["data-density"] });
    read();
    return () => {
      list.removeEventListener("scroll", onScroll);
      window.removeEventListener("kt:zoomchange", onZoom);
      observer?.disconnect();
      density.disconnect();
      if (frame.current !== null) cancelAnimationFrame(frame.current);
      frame.current = null;
    };
  }, [scroller, measure, read]);

  // Re-measure when the rows, the columns or the density change.
  useLayoutEffect(() => {
    measure();
  }, [measure, count, layoutKey]);

  const win = scroll.measured
    ? rowWindow(scroll.top, scroll.height, count, metrics.pitch, metrics.gap)
    : { start: 0, end: Math.min(count, FIRST_WINDOW_ROWS), padTop: 0, padBottom: count > FIRST_WINDOW_ROWS ? (count - FIRST_WINDOW_ROWS) * metrics.pitch - metrics.gap : 0 };

  const measuredPitch = useCallback(() => {
    const first = scroller.current?.querySelector<HTMLElement>(".track-row");
    const h = first?.offsetHeight ?? 0;
    return (h > 0 ? h : ROW_PITCH_GUESS) + metrics.gap;
  }, [scroller, metrics.gap]);
  const viewHeight = useCallback(() => scroller.current?.clientHeight ?? 0, [scroller]);

  const slots = scroll.measured ? rowSlots(scroll.height, metrics.pitch) : FIRST_WINDOW_ROWS;
  return { window: win, pitch: metrics.pitch, gap: metrics.gap, slots, measuredPitch, viewHeight, remeasure: measure };
}
