// Highlighting the table's query in the track card, in three ways: marks in text the card
// draws itself (`HighlightText`, `HighlightNumber`), a marked copy laid over each field that
// isn't being edited (`SearchFieldOverlay`), and the named highlights over every other text
// of the card (`SearchHighlight`, which also brings the first match into view).

import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type RefObject } from "react";
import { reducedMotion } from "../../shell/frame";
import { clearHighlights, firstMatchTop, paintHighlights, revealTarget, SEARCH_MATCH, textMatches } from "./highlightDom";
import { matchRanges, numberMatches } from "./search";
import "./search.css";

export const REVEAL_AFTER_MS = 260;
export const FLASH_MS = 1700;
export const FLASH_AFTER_SCROLL_MS = 340;
export const FLASH_AFTER_MS = 40;
export const OVERLAY_REMEASURE_MS = 320;

function marked(text: string, ranges: readonly [number, number][]) {
  if (ranges.length === 0) return text;
  const out: (string | React.JSX.Element)[] = [];
  let at = 0;
  ranges.forEach(([start, end], i) => {
    if (start > at) out.push(text.slice(at, start));
    out.push(
      <mark key={i} className={SEARCH_MATCH}>
        {text.slice(start, end)}
      </mark>,
    );
    at = end;
  });
  if (at < text.length) out.push(text.slice(at));
  return out;
}

// Text with each match marked: at word starts, or anywhere in mode `any`.
export function HighlightText({ text, query, mode = "word" }: { text: string; query: string; mode?: "word" | "any" }) {
  return <>{marked(text, matchRanges(text, query, mode))}</>;
}

// A catalogue number, marked whole when the query is that number (with or without "#").
export function HighlightNumber({ text, query }: { text: string; query: string }) {
  return numberMatches(text, query) ? <mark className={SEARCH_MATCH}>{text}</mark> : <>{text}</>;
}

// What the overlay copies so its text lies exactly on the field's.
const COPIED = [
  "fontFamily",
  "fontSize",
  "fontWeight",
  "fontStyle",
  "letterSpacing",
  "wordSpacing",
  "lineHeight",
  "textAlign",
  "textTransform",
  "textIndent",
  "tabSize",
  "paddingTop",
  "paddingRight",
  "paddingBottom",
  "paddingLeft",
  "borderTopWidth",
  "borderRightWidth",
  "borderBottomWidth",
  "borderLeftWidth",
  "whiteSpace",
  "overflowWrap",
  "wordBreak",
  "color",
] as const;

function overlayStyle(field: HTMLInputElement | HTMLTextAreaElement): CSSProperties {
  const cs = getComputedStyle(field);
  const style: Record<string, string | number> = {};
  for (const p of COPIED) style[p] = cs[p];
  const single = field instanceof HTMLInputElement;
  Object.assign(style, {
    position: "absolute",
    left: field.offsetLeft,
    top: field.offsetTop,
    width: field.offsetWidth,
    height: field.offsetHeight,
    boxSizing: "border-box",
    borderStyle: "solid",
    borderColor: "transparent",
    overflow: "hidden",
    pointerEvents: "none",
    ...(single ? { display: "flex", alignItems: "center", whiteSpace: "pre" } : { whiteSpace: cs.whiteSpace || "pre-wrap" }),
  });
  const mask = cs.getPropertyValue("-webkit-text-security") || cs.getPropertyValue("text-security");
  if (mask && mask !== "none") style.WebkitTextSecurity = mask;
  return style as CSSProperties;
}

// A marked copy of a field's text laid over it while it has matches and no focus. Render it
// right after the field, inside the same positioned parent.
export function SearchFieldOverlay({
  field,
  value,
  query,
  mode = "word",
}: {
  field: RefObject<HTMLInputElement | HTMLTextAreaElement | null>;
  value: string;
  query: string;
  mode?: "word" | "any";
}) {
  const [focused, setFocused] = useState(false);
  const [style, setStyle] = useState<CSSProperties | null>(null);
  const ranges = matchRanges(value, query, mode);
  const shown = ranges.length > 0 && !focused;

  useEffect(() => {
    const el = field.current;
    if (!el) return;
    setFocused(document.activeElement === el);
    const on = () => setFocused(true);
    const off = () => setFocused(false);
    el.addEventListener("focus", on);
    el.addEventListener("blur", off);
    return () => {
      el.removeEventListener("focus", on);
      el.removeEventListener("blur", off);
    };
  }, [field]);

  useLayoutEffect(() => {
    const el = field.current;
    if (!shown || !el) return;
    const measure = () => setStyle(overlayStyle(el));
    measure();
    // Fonts and the card's own layout may still settle after the first show.
    const later = setTimeout(measure, OVERLAY_REMEASURE_MS);
    let ro: ResizeObserver | null = null;
    if (typeof ResizeObserver !== "undefined") {
      ro = new ResizeObserver(measure);
      ro.observe(el);
      if (el.parentElement) ro.observe(el.parentElement);
    }
    return () => {
      clearTimeout(later);
      ro?.disconnect();
    };
  }, [shown, field]);

  if (!shown || !style) return null;
  return (
    <div className="search-overlay" aria-hidden="true" style={style}>
      {marked(value, ranges)}
    </div>
  );
}

export interface SearchHighlightProps {
  // The card's content: every text under it is highlighted.
  root: RefObject<HTMLElement | null>;
  // The card's scroll area, where the first match is brought into view.
  scrollArea: RefObject<HTMLElement | null>;
  // The table's normalised query; "" highlights nothing.
  query: string;
  // The shown track: a new track (or a new query) reveals its first match again.
  trackId: string | null;
  // The card's reveal flash, told when to start and how long it lasts.
  onFlash?: (ms: number) => void;
}

export function SearchHighlight({ root, scrollArea, query, trackId, onFlash }: SearchHighlightProps) {
  const live = useRef({ query, onFlash });
  live.current = { query, onFlash };

  // The named highlights follow the card's content, at most once per animation frame.
  useEffect(() => {
    const el = root.current;
    if (!el || !query) {
      clearHighlights();
      return;
    }
    let frame = 0;
    const paint = () => {
      frame = 0;
      paintHighlights(textMatches(el, live.current.query));
    };
    paint();
    const mo = new MutationObserver(() => {
      if (!frame) frame = requestAnimationFrame(paint);
    });
    mo.observe(el, { subtree: true, childList: true, characterData: true });
    return () => {
      mo.disconnect();
      if (frame) cancelAnimationFrame(frame);
      clearHighlights();
    };
  }, [root, query]);

  // The first match comes into view a moment after the card shows a track for a query.
  useEffect(() => {
    if (!query || !trackId) return;
    const timers: ReturnType<typeof setTimeout>[] = [];
    timers.push(
      setTimeout(() => {
        const el = root.current;
        const area = scrollArea.current;
        if (!el || !area) return;
        const top = firstMatchTop(el, textMatches(el, live.current.query));
        if (top === null) return;
        const box = area.getBoundingClientRect();
        const target = revealTarget(top, { top: box.top, height: box.height, scrollTop: area.scrollTop });
        if (target !== null) area.scrollTo({ top: target, behavior: reducedMotion() ? "auto" : "smooth" });
        timers.push(setTimeout(() => live.current.onFlash?.(FLASH_MS), target !== null ? FLASH_AFTER_SCROLL_MS : FLASH_AFTER_MS));
      }, REVEAL_AFTER_MS),
    );
    return () => timers.forEach(clearTimeout);
  }, [trackId, query, root, scrollArea]);

  return null;
}
