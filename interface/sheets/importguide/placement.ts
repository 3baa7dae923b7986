// Where the tour's frame and card go: the frame around the area it points at, and the card on
// a preferred side of it, trying the others in a fixed order when it doesn't fit.

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export type Side = "below" | "above" | "right" | "left";
export type Preference = Side | "centre";

const GAP = 12;
const order: Record<Side, Side[]> = {
  below: ["below", "above", "right", "left"],
  above: ["above", "below", "right", "left"],
  right: ["right", "left", "below", "above"],
  left: ["left", "right", "below", "above"],
};

// Boxes of the elements together; none for no boxes.
export function union(boxes: readonly Box[]): Box | null {
  if (boxes.length === 0) return null;
  return boxes.reduce((a, b) => ({
    left: Math.min(a.left, b.left),
    top: Math.min(a.top, b.top),
    right: Math.max(a.right, b.right),
    bottom: Math.max(a.bottom, b.bottom),
  }));
}

// `box` cut to `to`; none when nothing of it is left.
export function clip(box: Box, to: Box): Box | null {
  const out = { left: Math.max(box.left, to.left), top: Math.max(box.top, to.top), right: Math.min(box.right, to.right), bottom: Math.min(box.bottom, to.bottom) };
  return out.right > out.left && out.bottom > out.top ? out : null;
}

// The frame: 6 px larger than the area on every side, kept 2 px inside the window.
export function frameAround(area: Box, win: { width: number; height: number }): Box {
  return {
    left: Math.max(2, area.left - 6),
    top: Math.max(2, area.top - 6),
    right: Math.min(win.width - 2, area.right + 6),
    bottom: Math.min(win.height - 2, area.bottom + 6),
  };
}

function fits(side: Side, frame: Box, card: { width: number; height: number }, win: { width: number; height: number }): boolean {
  const wide = card.width + 2 * GAP <= win.width;
  const tall = card.height + 2 * GAP <= win.height;
  switch (side) {
    case "below":
      return wide && frame.bottom + GAP + card.height + GAP <= win.height;
    case "above":
      return wide && frame.top - GAP - card.height - GAP >= 0;
    case "right":
      return tall && frame.right + GAP + card.width + GAP <= win.width;
    case "left":
      return tall && frame.left - GAP - card.width - GAP >= 0;
  }
}

// The card's top left corner. Below, its left edge lines up with the frame's; above, its
// right edge; right and left, its top. With no side free it sits in the frame's lower right
// corner. Whatever the side, it stays 12 px inside the window.
export function placeCard(
  frame: Box,
  card: { width: number; height: number },
  prefer: Preference,
  win: { width: number; height: number },
): { left: number; top: number; side: Preference | "inside" } {
  let left: number;
  let top: number;
  let side: Preference | "inside" = "inside";
  if (prefer === "centre") {
    side = "centre";
    left = (frame.left + frame.right) / 2 - card.width / 2;
    top = (frame.top + frame.bottom) / 2 - card.height / 2;
  } else {
    const found = order[prefer].find((s) => fits(s, frame, card, win));
    switch (found) {
      case "below":
        left = frame.left;
        top = frame.bottom + GAP;
        break;
      case "above":
        left = frame.right - card.width;
        top = frame.top - GAP - card.height;
        break;
      case "right":
        left = frame.right + GAP;
        top = frame.top;
        break;
      case "left":
        left = frame.left - GAP - card.width;
        top = frame.top;
        break;
      default:
        left = frame.right - GAP - card.width;
        top = frame.bottom - GAP - card.height;
    }
    if (found) side = found;
  }
  left = Math.max(GAP, Math.min(left, win.width - GAP - card.width));
  top = Math.max(GAP, Math.min(top, win.height - GAP - card.height));
  return { left, top, side };
}
