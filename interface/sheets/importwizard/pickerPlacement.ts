// Where the column picker stands: beside its column's header inside the wizard, following
// the header while the grid scrolls and the window resizes.

import { useLayoutEffect, useRef, useState, type RefObject } from "react";
import { GUTTER } from "./gridWidths";

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface PlaceInput {
  dialog: Box;
  // The grid's visible box, the open column's header, the top of the wizard's footer, and the
  // top of the visible body (the header may have scrolled above it).
  grid: Box;
  header: Box;
  footerTop: number;
  bodyTop: number;
}

// In the dialog's own coordinates; `scroll` is how far the grid must scroll right first.
export interface Placement {
  left: number;
  top: number;
  width: number;
  maxHeight: number;
  scroll: number;
}

const WIDTH = 320;
const BESIDE = 10;
const INSIDE = 14;

export function placePicker(g: PlaceInput): Placement {
  const width = Math.min(WIDTH, g.dialog.right - g.dialog.left - 32);
  const rightLimit = g.dialog.right - INSIDE;
  let left: number;
  let scroll = 0;
  if (g.header.right + BESIDE + width <= rightLimit) left = g.header.right + BESIDE;
  else if (g.header.left - BESIDE - width >= Math.max(g.dialog.left + INSIDE, g.grid.left)) left = g.header.left - BESIDE - width;
  else {
    // Neither side fits: the column goes to the grid's left edge and the picker to its right.
    scroll = g.header.left - (g.grid.left + GUTTER);
    left = Math.max(g.dialog.left + INSIDE, Math.min(g.header.right - scroll + BESIDE, rightLimit - width));
  }
  // A header scrolled out of the grid's view doesn't take the picker out of the dialog.
  left = Math.max(g.dialog.left + INSIDE, left);
  const top = Math.max(g.header.top, g.bodyTop);
  return { left: left - g.dialog.left, top: top - g.dialog.top, width, maxHeight: Math.max(0, g.footerTop - INSIDE - top), scroll };
}

// Placed on every draw (a pick can change the widths), whenever anything in the dialog
// scrolls and when the window resizes. Without a laid-out dialog (nothing measured) the
// picker keeps its place in the flow.
export function usePickerPlacement(picker: RefObject<HTMLElement | null>, column: number): Placement | null {
  const [place, setPlace] = useState<Placement | null>(null);
  const update = useRef<() => void>(() => {});
  useLayoutEffect(() => {
    update.current = () => {
      const dialog = picker.current?.closest<HTMLElement>(".import-dialog");
      const wrap = dialog?.querySelector<HTMLElement>(".import-grid-wrap");
      const th = dialog?.querySelector<HTMLElement>(`th[data-column='${column}']`);
      if (!dialog || !wrap || !th) return;
      const d = dialog.getBoundingClientRect();
      if (d.width === 0) return;
      const next = placePicker({
        dialog: d,
        grid: wrap.getBoundingClientRect(),
        header: th.getBoundingClientRect(),
        footerTop: dialog.querySelector(".import-foot")?.getBoundingClientRect().top ?? d.bottom,
        bodyTop: dialog.querySelector(".import-body")?.getBoundingClientRect().top ?? d.top,
      });
      if (next.scroll !== 0) {
        const before = wrap.scrollLeft;
        wrap.scrollLeft = before + next.scroll;
        // Scrolled: its own scroll event places the picker again.
        if (wrap.scrollLeft !== before) return;
      }
      setPlace((old) => (old && old.left === next.left && old.top === next.top && old.width === next.width && old.maxHeight === next.maxHeight ? old : next));
    };
    update.current();
  });
  useLayoutEffect(() => {
    const dialog = picker.current?.closest<HTMLElement>(".import-dialog");
    const again = () => update.current();
    dialog?.addEventListener("scroll", again, true);
    window.addEventListener("resize", again);
    return () => {
      dialog?.removeEventListener("scroll", again, true);
      window.removeEventListener("resize", again);
    };
  }, [picker]);
  return place;
}
