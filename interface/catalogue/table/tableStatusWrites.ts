// The status matrix's own writes: one cell from a click or the picker, and a paint stroke
// over many cells. They go straight to the catalogue (not through the change queue), report
// every write to the main window as a status patch, and push their undo entries; the undo
// and redo of those entries run through the change queue like every other.

import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import { type StatusPatch, readStatuses, toggleStatus, type Status } from "../statuses";
import { type ScheduleUndo, paintChange, pushUndo, statusCellChange, type StatusCell, errorText } from "../changes";

export function cellPatch(trackId: string, platformId: string, status: Status, preview?: boolean): StatusPatch {
  const patch: StatusPatch = { trackIds: [trackId], platformIds: [platformId], status };
  if (preview) patch.preview = true;
  return patch;
}

export interface StatusWriteContext {
  db: Database;
  onBulkApplied: (patch?: StatusPatch) => void;
  onTouchedChanged: (ids: string[]) => void;
  onScheduleUndo: ScheduleUndo;
  onToast: (text: string) => void;
}

export interface CellInfo extends StatusCell {
  platformName?: string | null;
  title?: string | null;
}

// After an undo or redo of one cell the patch carries what the cell holds now, read back
// from the catalogue, so that the loaded track agrees with it whichever way it went.
function patchCellAfter(ctx: StatusWriteContext, cell: StatusCell) {
  return async () => {
    const status = (await readStatuses(ctx.db, [cell.trackId], cell.platformId)).get(cell.trackId) ?? "not_marked";
    ctx.onBulkApplied(cellPatch(cell.trackId, cell.platformId, status));
  };
}

async function writeCell(ctx: StatusWriteContext, cell: CellInfo, status: Status): Promise<void> {
  const entry = await statusCellChange(ctx.db, { ...cell, status }, patchCellAfter(ctx, cell));
  ctx.onBulkApplied(cellPatch(cell.trackId, cell.platformId, status));
  if (entry) pushUndo(ctx.onScheduleUndo, entry);
}

// A click on a dot: the click rule applied to the loaded status. A failure re-reads the
// whole catalogue, since a row may have been created before the update failed.
export async function quickToggleCell(ctx: StatusWriteContext, cell: CellInfo, loaded: Status | null | undefined): Promise<boolean> {
  try {
    await writeCell(ctx, cell, toggleStatus(loaded));
    return true;
  } catch {
    ctx.onToast(translate("Couldn’t set that status. Nothing was changed."));
    ctx.onBulkApplied();
    return false;
  }
}

// A status chosen in the picker. A failure leaves the loaded state as it is.
export async function pickCellStatus(ctx: StatusWriteContext, cell: CellInfo, status: Status): Promise<boolean> {
  try {
    await writeCell(ctx, cell, status);
    return true;
  } catch (e) {
    ctx.onToast(translate("Couldn't save status — {error}", { error: errorText(e) }));
    return false;
  }
}

// The end of a paint stroke: every painted cell written, grouped by platform. The cells
// were already shown through preview patches; a failure re-reads the catalogue so that the
// previewed dots go back.
export async function writePaintStroke(ctx: StatusWriteContext, cells: readonly StatusCell[], status: Status): Promise<boolean> {
  if (cells.length === 0) return true;
  const after =
    cells.length === 1
      ? patchCellAfter(ctx, cells[0])
      : async () => {
          ctx.onBulkApplied();
        };
  try {
    const entry = await paintChange(ctx.db, cells, status, after);
    ctx.onTouchedChanged([...new Set(cells.map((c) => c.trackId))]);
    pushUndo(ctx.onScheduleUndo, entry);
    return true;
  } catch (e) {
    console.error("Paint status change failed:", e);
    ctx.onToast(translate("Couldn't paint those statuses. Re-reading the matrix."));
    ctx.onBulkApplied();
    return false;
  }
}
