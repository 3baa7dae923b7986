// Where a drag pick lands: the picker is found in the document (one is open at a time) and
// the item under the pointer is read from the items' drawn boxes, so the dot that started
// the drag needs no reference to the picker's view.

import { isStatus, type Status } from "../statuses";

// How far outside the picker's box a release still picks (px, each side).
export const PICK_SLACK_X = 44;
export const PICK_SLACK_Y = 22;

// Where `el` is drawn in the window. The picker floats over the whole window, outside the
// zoom of the interface size, while a dot sits in a zoomed list, and web views differ in
// whether they answer a zoomed element's box in window pixels or in its own (zoomed) ones.
// The box is taken as answered, or scaled by the zoom in force, whichever one the point
// at its centre hits the element itself.
export function drawnRect(el: Element): DOMRect {
  const box = el.getBoundingClientRect();
  let zoom = 1;
  for (let e: Element | null = el; e; e = e.parentElement) zoom *= parseFloat(getComputedStyle(e).zoom) || 1;
  const doc = el.ownerDocument;
  if (Math.abs(zoom - 1) < 1e-3 || typeof doc.elementFromPoint !== "function") return box;
  const hits = (k: number) => {
    const at = doc.elementFromPoint((box.left + box.width / 2) * k, (box.top + box.height / 2) * k);
    return at !== null && (at === el || el.contains(at));
  };
  if (hits(1) || !hits(zoom)) return box;
  return new DOMRect(box.left * zoom, box.top * zoom, box.width * zoom, box.height * zoom);
}

export function openPickerElement(doc: Document = document): HTMLElement | null {
  return doc.querySelector<HTMLElement>(".status-picker:not(.is-closing)");
}

function items(picker: HTMLElement): HTMLElement[] {
  return [...picker.querySelectorAll<HTMLElement>("[data-status]")];
}

// The item whose vertical centre is nearest to the pointer, or none when the pointer lies
// outside the picker's box widened by the slack.
export function pickerItemElementAt(picker: HTMLElement, x: number, y: number): HTMLElement | null {
  const box = picker.getBoundingClientRect();
  if (x < box.left - PICK_SLACK_X || x > box.right + PICK_SLACK_X) return null;
  if (y < box.top - PICK_SLACK_Y || y > box.bottom + PICK_SLACK_Y) return null;
  let best: HTMLElement | null = null;
  let bestDistance = Infinity;
  for (const item of items(picker)) {
    const r = item.getBoundingClientRect();
    const d = Math.abs(r.top + r.height / 2 - y);
    if (d < bestDistance) {
      bestDistance = d;
      best = item;
    }
  }
  return best;
}

export function pickerItemAt(picker: HTMLElement, x: number, y: number): Status | null {
  const status = pickerItemElementAt(picker, x, y)?.dataset.status;
  return isStatus(status) ? status : null;
}

export function markPickerItem(picker: HTMLElement | null, x: number, y: number): void {
  if (!picker) return;
  const hot = pickerItemElementAt(picker, x, y);
  for (const item of items(picker)) item.classList.toggle("hot", item === hot);
}

export function clearPickerMarks(picker: HTMLElement | null): void {
  if (!picker) return;
  for (const item of items(picker)) item.classList.remove("hot");
}
