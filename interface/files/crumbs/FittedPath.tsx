// A path as crumbs, cut from the left until it fits its box (one or two lines), measured
// again whenever the box is resized. The tooltip always holds the whole crumbs.

import { useLayoutEffect, useMemo, useRef } from "react";
import { CRUMB_SEPARATOR, CUT, crumbList, pathCrumbs, type CrumbPlace } from "./crumbs";

export interface FittedPathProps {
  path: string;
  // Crumbs shared with this path are shown as one "…".
  from?: string | null;
  places: readonly CrumbPlace[];
  // Keeps the first crumb (the drive or music folder) while cutting.
  keepDrive?: boolean;
  lines?: 1 | 2;
  className?: string;
}

// The texts to try, from the whole crumbs to the shortest form.
export function fittedTexts(path: string, from: string | null | undefined, places: readonly CrumbPlace[], keepDrive: boolean): string[] {
  const crumbs = crumbList(path, places);
  let shared = 0;
  if (from) {
    const other = crumbList(from, places);
    while (shared < crumbs.length - 1 && shared < other.length && crumbs[shared] === other[shared]) shared++;
  }
  const join = (parts: string[]) => parts.join(CRUMB_SEPARATOR);
  if (shared > 0) {
    const rest = crumbs.slice(shared);
    return rest.map((_, k) => join([CUT, ...rest.slice(k)]));
  }
  const texts = [join(crumbs)];
  if (keepDrive && crumbs.length > 2) {
    for (let k = 1; k <= crumbs.length - 2; k++) texts.push(join([crumbs[0], CUT, ...crumbs.slice(k + 1)]));
  } else {
    for (let k = 1; k < crumbs.length; k++) texts.push(join([CUT, ...crumbs.slice(k)]));
  }
  return texts;
}

function overflows(el: HTMLElement, lines: 1 | 2): boolean {
  return lines === 1 ? el.scrollWidth - el.clientWidth > 0.5 : el.scrollHeight - el.clientHeight > 0.5;
}

export function FittedPath({ path, from, places, keepDrive = false, lines = 1, className }: FittedPathProps) {
  const ref = useRef<HTMLSpanElement>(null);
  const texts = useMemo(() => fittedTexts(path, from, places, keepDrive), [path, from, places, keepDrive]);
  const tooltip = useMemo(() => pathCrumbs(path, places), [path, places]);

  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    // The text is set here, not rendered by React, so that measuring can try each form.
    const fit = () => {
      let i = 0;
      el.textContent = texts[0] ?? "";
      while (i < texts.length - 1 && overflows(el, lines)) el.textContent = texts[++i];
    };
    fit();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(fit);
    observer.observe(el);
    return () => observer.disconnect();
  }, [texts, lines]);

  const style =
    lines === 1
      ? { display: "block", overflow: "hidden", whiteSpace: "nowrap" as const }
      : { display: "-webkit-box", overflow: "hidden", WebkitLineClamp: 2, WebkitBoxOrient: "vertical" as const, overflowWrap: "anywhere" as const };
  return <span ref={ref} className={className} title={tooltip} style={style} data-testid="fitted-path" />;
}
