// The columns the table hides because its width runs short. The first measure applies at
// once; later width changes wait 140 ms (each restarting the wait) so a window being dragged
// wider doesn't reshuffle columns on every frame, except that the details panel opening or
// closing applies at once. Columns that come back are reported for their entry effect.

import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { columnsHiddenByWidth } from "./tableLayout";

export const WIDTH_SETTLE_MS = 140;
const ENTER_MS = 420;

export interface HiddenByWidth {
  hidden: ReadonlySet<string>;
  // Columns that just came back, for the `cell-enter` effect.
  entering: ReadonlySet<string>;
}

const EMPTY: ReadonlySet<string> = new Set();

function sameSet(a: ReadonlySet<string>, b: ReadonlySet<string>): boolean {
  if (a.size !== b.size) return false;
  for (const k of a) if (!b.has(k)) return false;
  return true;
}

export function useHiddenByWidth(table: RefObject<HTMLElement | null>, columns: readonly string[], platformsPx: number): HiddenByWidth {
  const [state, setState] = useState<HiddenByWidth>({ hidden: EMPTY, entering: EMPTY });
  const width = useRef<number | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const enterTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const inputs = useRef({ columns, platformsPx });
  inputs.current = { columns, platformsPx };
  const columnsKey = columns.join("|");

  const apply = useRef(() => {});
  apply.current = () => {
    const w = width.current;
    if (w === null) return;
    setState((prev) => {
      const next = columnsHiddenByWidth(w, inputs.current.columns, inputs.current.platformsPx, prev.hidden);
      if (sameSet(next, prev.hidden)) return prev;
      const back = new Set([...prev.hidden].filter((k) => !next.has(k)));
      if (back.size) {
        if (enterTimer.current) clearTimeout(enterTimer.current);
        enterTimer.current = setTimeout(() => setState((s) => ({ ...s, entering: EMPTY })), ENTER_MS);
      }
      return { hidden: next, entering: back.size ? back : prev.entering };
    });
  };

  // The column set or the platforms changed: the known width applies at once.
  useLayoutEffect(() => {
    apply.current();
  }, [columnsKey, platformsPx]);

  useEffect(() => {
    const el = table.current;
    if (!el) return;
    const measure = () => Math.max(0, el.clientWidth - 8);
    const settle = (now: boolean) => {
      if (timer.current) clearTimeout(timer.current);
      timer.current = null;
      const w = measure();
      if (now || width.current === null) {
        width.current = w;
        apply.current();
        return;
      }
      timer.current = setTimeout(() => {
        timer.current = null;
        width.current = measure();
        apply.current();
      }, WIDTH_SETTLE_MS);
    };
    settle(true);
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(() => settle(false)) : null;
    observer?.observe(el);
    let panelOpen = document.body.classList.contains("panel-open");
    const bodyWatch = new MutationObserver(() => {
      const open = document.body.classList.contains("panel-open");
      if (open === panelOpen) return;
      panelOpen = open;
      settle(true);
    });
    bodyWatch.observe(document.body, { attributes: true, attributeFilter: ["class"] });
    const onResize = () => settle(false);
    window.addEventListener("resize", onResize);
    return () => {
      observer?.disconnect();
      bodyWatch.disconnect();
      window.removeEventListener("resize", onResize);
      if (timer.current) clearTimeout(timer.current);
      if (enterTimer.current) clearTimeout(enterTimer.current);
    };
  }, [table]);

  return state;
}
