// The document side of highlighting a query in the track card: which text nodes carry
// matches, whether a match sits on the accent yellow, and where the first match is.

import { matchRanges } from "./search";

export const SEARCH_MATCH = "search-match";
export const SEARCH_MATCH_ON_ACCENT = "search-match-on-accent";

// Parts that highlight themselves (fields get overlays, marks are already marked) or must
// not be touched.
const SKIP = "input, textarea, button, mark, .search-overlay, [data-search-skip]";

const ACCENTS = new Set(["rgb(242, 183, 0)", "rgb(232, 176, 0)"]);
const LEVELS = 5;

function transparent(colour: string): boolean {
  return colour === "" || colour === "transparent" || /^rgba\(.*,\s*0\)$/.test(colour);
}

// True when the nearest painted background within five levels up is an accent yellow.
export function onAccent(from: Element | null): boolean {
  let el = from;
  for (let level = 0; el && level < LEVELS; level++, el = el.parentElement) {
    const bg = getComputedStyle(el).backgroundColor;
    if (!transparent(bg)) return ACCENTS.has(bg.replace(/\s+/g, " ").replace(/,(\S)/g, ", $1"));
  }
  return false;
}

export interface TextMatches {
  plain: Range[];
  accent: Range[];
}

// Ranges of the query in every text node under `root` that isn't in a skipped part.
export function textMatches(root: Element, query: string, modeOf: (node: Text) => "word" | "any" = modeFor): TextMatches {
  const out: TextMatches = { plain: [], accent: [] };
  if (!query) return out;
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, {
    acceptNode: (node) => (node.parentElement?.closest(SKIP) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT),
  });
  for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null) {
    const ranges = matchRanges(node.data, query, modeOf(node));
    if (ranges.length === 0) continue;
    const target = onAccent(node.parentElement) ? out.accent : out.plain;
    for (const [start, end] of ranges) {
      const r = document.createRange();
      r.setStart(node, start);
      r.setEnd(node, end);
      target.push(r);
    }
  }
  return out;
}

// Text marked `data-search-mode="any"` (on itself or a parent) matches inside words too.
export function modeFor(node: Text): "word" | "any" {
  return node.parentElement?.closest("[data-search-mode]")?.getAttribute("data-search-mode") === "any" ? "any" : "word";
}

interface HighlightRegistry {
  set(name: string, value: unknown): void;
  delete(name: string): void;
}
type HighlightCtor = new (...ranges: Range[]) => unknown;

function registry(): { highlights: HighlightRegistry; Highlight: HighlightCtor } | null {
  const css = (globalThis as { CSS?: { highlights?: HighlightRegistry } }).CSS;
  const Highlight = (globalThis as { Highlight?: HighlightCtor }).Highlight;
  return css?.highlights && Highlight ? { highlights: css.highlights, Highlight } : null;
}

// Sets the two named highlights; without the web view's highlight support nothing shows.
export function paintHighlights(m: TextMatches): void {
  const r = registry();
  if (!r) return;
  r.highlights.set(SEARCH_MATCH, new r.Highlight(...m.plain));
  r.highlights.set(SEARCH_MATCH_ON_ACCENT, new r.Highlight(...m.accent));
}

export function clearHighlights(): void {
  const r = registry();
  if (!r) return;
  r.highlights.delete(SEARCH_MATCH);
  r.highlights.delete(SEARCH_MATCH_ON_ACCENT);
}

// The top of the topmost match under `root`: marks (plain text and field overlays) and the
// highlighted ranges.
export function firstMatchTop(root: Element, m: TextMatches): number | null {
  let top: number | null = null;
  const take = (t: number) => {
    if (top === null || t < top) top = t;
  };
  for (const mark of root.querySelectorAll(`mark.${SEARCH_MATCH}`)) take(mark.getBoundingClientRect().top);
  for (const r of [...m.plain, ...m.accent]) if (typeof r.getBoundingClientRect === "function") take(r.getBoundingClientRect().top);
  return top;
}

// Where the scroll area should go to show a match at `matchTop` (in window coordinates):
// nowhere while it sits between 8 px below the top and 40 px above the bottom, else so that
// it comes a third of the way down.
export function revealTarget(matchTop: number, area: { top: number; height: number; scrollTop: number }): number | null {
  const rel = matchTop - area.top;
  if (rel >= 8 && rel <= area.height - 40) return null;
  return Math.max(0, area.scrollTop + rel - area.height / 3);
}
