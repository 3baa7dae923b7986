// The board head's controls keep the width they took when first laid out, so a shorter count
// or a label in another language does not pull the controls after it sideways. A font that
// arrives late changes every text's width, so the widths are taken again once fonts have loaded.

import { useEffect, useLayoutEffect, useRef, type RefObject } from "react";

// Every width is read before any is written, so the head is laid out once per pass. A control
// with no width yet (not laid out) is left alone and taken on a later render.
function keepWidths(controls: HTMLElement[], kept: WeakSet<Element>): void {
  const widths = controls.map((el) => el.getBoundingClientRect().width);
  controls.forEach((el, i) => {
    if (widths[i] > 0) {
      el.style.minWidth = `${widths[i]}px`;
      kept.add(el);
    } else {
      kept.delete(el);
    }
  });
}

// Holds the widths of `head`'s children. A control that appears later (a button shown once the
// board has stages) is taken on the render that lays it out.
export function useKeptWidths(head: RefObject<HTMLElement | null>): void {
  const kept = useRef(new WeakSet<Element>());
  useLayoutEffect(() => {
    const box = head.current;
    if (!box) return;
    const fresh = ([...box.children] as HTMLElement[]).filter((el) => !kept.current.has(el));
    if (fresh.length > 0) keepWidths(fresh, kept.current);
  });
  useEffect(() => {
    let live = true;
    void document.fonts?.ready.then(() => {
      const box = head.current;
      if (!live || !box) return;
      const all = [...box.children] as HTMLElement[];
      for (const el of all) el.style.minWidth = "";
      keepWidths(all, kept.current);
    });
    return () => {
      live = false;
    };
  }, [head]);
}
