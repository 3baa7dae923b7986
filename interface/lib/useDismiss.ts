// Closes a popover on a press outside its element or on Escape, while it is open. Escape is
// taken in the capture phase so nothing under the popover also acts on it.

import { useLayoutEffect, type RefObject } from "react";

export function useDismiss(open: boolean, inside: RefObject<HTMLElement | null>, close: () => void): void {
  useLayoutEffect(() => {
    if (!open) return;
    const onDown = (e: MouseEvent) => {
      if (e.target instanceof Node && inside.current?.contains(e.target)) return;
      close();
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      close();
    };
    document.addEventListener("mousedown", onDown);
    document.addEventListener("keydown", onKey, true);
    return () => {
      document.removeEventListener("mousedown", onDown);
      document.removeEventListener("keydown", onKey, true);
    };
    // `close` is a state setter wrapper; the listeners follow the open state alone.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);
}
