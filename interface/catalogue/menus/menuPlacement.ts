// Where a menu panel goes: 8 px inside the window, at most max(88, height − 16) px high.
// Pure, so placement near the window's edges can be checked without a layout engine.

export const EDGE = 8;

export interface Size {
  width: number;
  height: number;
}

export interface Placed {
  left: number;
  top: number;
  maxHeight: number;
}

export function maxPanelHeight(win: Size): number {
  return Math.max(88, win.height - 2 * EDGE);
}

const clamp = (v: number, low: number, high: number) => Math.round(Math.max(low, Math.min(v, Math.max(low, high))));

// The root panel at the pointer: left edge at the pointer unless it would cross the right
// edge (or alignEnd asks for the right edge there); top at the pointer, else the bottom at
// the pointer, else pushed up to end 8 px above the window's bottom.
export function placeRoot(x: number, y: number, panel: Size, win: Size, alignEnd = false): Placed {
  const maxHeight = maxPanelHeight(win);
  const height = Math.min(panel.height, maxHeight);
  let left = alignEnd || x + panel.width > win.width - EDGE ? x - panel.width : x;
  let top = y;
  if (y + height > win.height - EDGE) top = y - height >= EDGE ? y - height : win.height - EDGE - height;
  left = clamp(left, EDGE, win.width - EDGE - panel.width);
  top = clamp(top, EDGE, win.height - EDGE - height);
  return { left, top, maxHeight };
}

// A submenu beside its item: left edge 4 px left of the item's right edge, or the right edge
// 4 px right of the item's left edge when that overflows; top 5 px above the item's top.
export function placeSub(item: { left: number; right: number; top: number }, panel: Size, win: Size): Placed {
  const maxHeight = maxPanelHeight(win);
  const height = Math.min(panel.height, maxHeight);
  let left = item.right - 4;
  if (left + panel.width > win.width - EDGE) left = item.left + 4 - panel.width;
  const top = item.top - 5;
  return {
    left: clamp(left, EDGE, win.width - EDGE - panel.width),
    top: clamp(top, EDGE, win.height - EDGE - height),
    maxHeight,
  };
}
