// One stroke of the paint brush: from the press on a status dot to the release. Each dot the
// stroke passes is painted once; a dot that already shows the stroke's status is passed
// over, so a stroke over such dots writes nothing.

import type { Status } from "../statuses";

export interface PaintedCell {
  trackId: string;
  platformId: string;
  old: Status;
}

// A click that follows the end of a stroke within this time belongs to the stroke.
export const STROKE_CLICK_GUARD_MS = 400;

export class PaintStroke {
  status: Status | null = null;
  active = false;
  endedAt = -Infinity;
  readonly cells = new Map<string, PaintedCell>();

  begin(status: Status): void {
    this.cells.clear();
    this.status = status;
    this.active = true;
  }

  // Answers true when the cell joins the stroke (it was not in it and its loaded status
  // differs from the stroke's): the caller previews it.
  paint(trackId: string, platformId: string, loaded: Status | null | undefined): boolean {
    if (!this.active || !this.status) return false;
    const key = `${trackId}\u0000${platformId}`;
    if (this.cells.has(key)) return false;
    const old = loaded ?? "not_marked";
    if (old === this.status) {
      // Remembered without a cell to write, so a second pass over it stays a no-op.
      this.cells.set(key, { trackId, platformId, old });
      return false;
    }
    this.cells.set(key, { trackId, platformId, old });
    return true;
  }

  // Ends the stroke; answers what to write (nothing when no cell changed).
  end(now: number): { status: Status; cells: PaintedCell[] } | null {
    if (!this.active) return null;
    this.active = false;
    this.endedAt = now;
    const status = this.status;
    const cells = [...this.cells.values()].filter((c) => c.old !== status);
    this.cells.clear();
    if (!status || cells.length === 0) return null;
    return { status, cells };
  }

  swallowsClickAt(now: number): boolean {
    return now - this.endedAt < STROKE_CLICK_GUARD_MS;
  }
}
