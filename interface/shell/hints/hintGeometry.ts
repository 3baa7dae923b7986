// Where a step's frame and card go: the frame around the step's visible anchors, the card
// beside it on the wanted side when that fits.

import type { HintStep } from "./hintTours";

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface Size {
  width: number;
  height: number;
}

const GROW = 6;
const EDGE = 2;
const GAP = 12;

function visible(r: DOMRect, view: Size, clip: DOMRect | null): boolean {
  if (r.width <= 0 || r.height <= 0) return false;
  if (r.right <= 0 || r.bottom <= 0 || r.left >= view.width || r.top >= view.height) return false;
  if (clip && (r.bottom <= clip.top || r.top >= clip.bottom)) return false;
  return true;
}

function clipOf(step: HintStep, doc: Document): DOMRect | null {
  return step.clip ? (doc.querySelector(step.clip)?.getBoundingClientRect() ?? null) : null;
}

export function anchorsOnScreen(step: HintStep, view: Size, doc: Document = document): boolean {
  const clip = clipOf(step, doc);
  return step.anchors.some((a) => [...doc.querySelectorAll(a)].some((el) => visible(el.getBoundingClientRect(), view, clip)));
}

// The bounding box of the visible anchors, its bottom held to the clip's, grown by 6 px and
// kept 2 px inside the window; none without a visible anchor.
export function frameOf(step: HintStep, view: Size, doc: Document = document): Box | null {
  const clip = clipOf(step, doc);
  let box: Box | null = null;
  for (const a of step.anchors) {
    for (const el of doc.querySelectorAll(a)) {
      const r = el.getBoundingClientRect();
      if (!visible(r, view, clip)) continue;
      box = box
        ? { left: Math.min(box.left, r.left), top: Math.min(box.top, r.top), right: Math.max(box.right, r.right), bottom: Math.max(box.bottom, r.bottom) }
        : { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    }
  }
  if (!box) return null;
  const bottom = clip ? Math.min(box.bottom, clip.bottom) : box.bottom;
  return {
    left: Math.max(EDGE, box.left - GROW),
    top: Math.max(EDGE, box.top - GROW),
    right: Math.min(view.width - EDGE, box.right + GROW),
    bottom: Math.min(view.height - EDGE, bottom + GROW),
  };
}

// The card's top left corner for a frame, the wanted side and the card's size.
export function placeCard(frame: Box, want: HintStep["side"], card: Size, view: Size): { x: number; y: number; side: HintStep["side"] } {
  const fitsRight = frame.right + GAP + card.width <= view.width - GAP;
  const fitsLeft = frame.left - GAP - card.width >= GAP;
  const fitsBelow = frame.bottom + GAP + card.height <= view.height - GAP;
  let side: HintStep["side"] = "inside";
  if (want === "right") side = fitsRight ? "right" : fitsLeft ? "left" : "inside";
  else if (want === "left") side = fitsLeft ? "left" : fitsRight ? "right" : "inside";
  else if (want === "below") side = fitsBelow ? "below" : "inside";
  let x: number;
  let y: number;
  if (side === "right") [x, y] = [frame.right + GAP, frame.top];
  else if (side === "left") [x, y] = [frame.left - GAP - card.width, frame.top + 8];
  else if (side === "below") [x, y] = [frame.left, frame.bottom + GAP];
  else [x, y] = [frame.right - 16 - card.width, frame.bottom - 16 - card.height];
  x = Math.max(GAP, Math.min(x, view.width - GAP - card.width));
  y = Math.max(GAP, Math.min(y, view.height - GAP - card.height));
  return { x, y, side };
}

// The steps counted: those on screen, those that wait or sit in the card, and, until a
// waiting step has been passed, every step after it.
export function countedSteps(steps: readonly HintStep[], at: number, onScreen: (s: HintStep) => boolean): number[] {
  const out: number[] = [];
  let afterWait = false;
  steps.forEach((s, i) => {
    if (onScreen(s) || s.waitFor || s.inCard || afterWait) out.push(i);
    if (s.waitFor && i >= at) afterWait = true;
  });
  return out;
}
