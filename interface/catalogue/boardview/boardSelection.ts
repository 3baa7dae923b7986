// The board's click selection and its keyboard neighbours, kept apart from the view so the
// rules read plainly: ticks, the anchor card and the base a Shift range grows from.

import type { BoardColumn } from "../board";

export interface BoardTicks {
  ticked: ReadonlySet<string>;
  anchor: string | null;
  // The ticks as they were after the last Ctrl+click; a Shift range adds to these.
  base: ReadonlySet<string>;
}

export const noTicks: BoardTicks = { ticked: new Set(), anchor: null, base: new Set() };

export type ClickKind = "toggle" | "range" | "plain";

// The shown cards, all columns left to right, each top to bottom.
export function shownOrder(columns: readonly BoardColumn[], shown: (id: string) => boolean): string[] {
  const out: string[] = [];
  for (const c of columns) for (const t of c.tracks) if (shown(t.id)) out.push(t.id);
  return out;
}

// The ticks after a click on a card; `open` says the card should be opened (plain click).
export function clickCard(
  state: BoardTicks,
  id: string,
  kind: ClickKind,
  order: readonly string[],
  openTrackId: string | null,
): { state: BoardTicks; open: boolean } {
  if (kind === "toggle") {
    const ticked = new Set(state.ticked);
    if (ticked.size === 0 && openTrackId && openTrackId !== id) ticked.add(openTrackId);
    if (ticked.has(id)) ticked.delete(id);
    else ticked.add(id);
    return { state: { ticked, anchor: id, base: new Set(ticked) }, open: false };
  }
  if (kind === "range" && state.anchor) {
    if (state.anchor === id) {
      if (state.ticked.size > 0 && !state.ticked.has(id)) {
        const ticked = new Set(state.ticked).add(id);
        return { state: { ...state, ticked }, open: false };
      }
      return { state, open: false };
    }
    const a = order.indexOf(state.anchor);
    const b = order.indexOf(id);
    if (a < 0 || b < 0) return { state, open: false };
    const ticked = new Set([...state.base].filter((x) => state.ticked.has(x)));
    for (let i = Math.min(a, b); i <= Math.max(a, b); i++) ticked.add(order[i]);
    return { state: { ...state, ticked }, open: false };
  }
  return { state: { ticked: new Set(), anchor: id, base: new Set() }, open: true };
}

// Drops ticks (and the anchor) of cards no longer on the board.
export function keepOnBoard(state: BoardTicks, onBoard: ReadonlySet<string>): BoardTicks {
  const ticked = [...state.ticked].filter((id) => onBoard.has(id));
  if (ticked.length === state.ticked.size && (!state.anchor || onBoard.has(state.anchor))) return state;
  return {
    ticked: new Set(ticked),
    anchor: state.anchor && onBoard.has(state.anchor) ? state.anchor : null,
    base: new Set([...state.base].filter((id) => onBoard.has(id))),
  };
}

// Alt+Left/Right: the card at the same index (or the last) of the nearest column in that
// direction that has cards.
export function sideCard(columns: readonly string[][], id: string, dir: -1 | 1): string | null {
  const ci = columns.findIndex((c) => c.includes(id));
  if (ci < 0) return null;
  const i = columns[ci].indexOf(id);
  for (let k = ci + dir; k >= 0 && k < columns.length; k += dir) {
    const c = columns[k];
    if (c.length) return c[Math.min(i, c.length - 1)];
  }
  return null;
}

// The first card (not being carried) whose vertical middle lies below the pointer.
export function insertionPoint(cards: readonly { id: string; top: number; height: number }[], pointerY: number, carried: ReadonlySet<string>): string | null {
  for (const c of cards) {
    if (carried.has(c.id)) continue;
    if (c.top + c.height / 2 > pointerY) return c.id;
  }
  return null;
}
