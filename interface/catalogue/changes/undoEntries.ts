// The catalogue's changes with their undo entries. Each function takes the snapshot its
// undo needs, makes the change, and answers the entry to push with the window's
// `onScheduleUndo` (`pushUndo`). The views add their own reloads and selections through
// `after`, which runs after every undo and redo of the entry.

import type { Database } from "../../shell/host";
import { translate, translatePlural } from "../../shell/texts";
import { snapshotPlaces, type BoardPlace, restorePlaces } from "../board";
import { deleteHistoryRow, readHistoryRow, setCheck, tracksWithValue, readTouched, readTouchedOne, setTouchedOne, touchTracks, touchTracksQuietly } from "../store";
import {
  applyTrackChanges,
  collectTrackChanges,
  restoreRows,
  snapshotManyTracks,
  snapshotTrackRows,
  stampTrackChanges,
  type RowSnapshot,
  type TrackChange,
} from "./snapshots";
import {
  restoreStatuses,
  restoreTouched,
  setStatusForTracks,
  setTrackStatus,
  snapshotStatuses,
  statusLabels,
  type Status,
  type StatusEntry,
} from "../statuses";
import {
  deleteTracks,
  duplicateTrack,
  moveTracksToList,
  restoreStageState,
  setStage,
  snapshotStageState,
  stageSnapshotFor,
  type StageSnapshot,
  type TrackStage,
} from "./trackChanges";
import type { UndoAction } from "./undoStack";
import type { ScheduleUndo, UndoKind, UndoOptions } from "./undoScheduler";

export interface UndoPush {
  msg: string;
  kind: UndoKind;
  undo: UndoAction;
  options: UndoOptions;
}

export type After = () => unknown;

export function pushUndo(schedule: ScheduleUndo, entry: UndoPush, extra: UndoOptions = {}): void {
  schedule(entry.msg, entry.undo, entry.kind, { ...entry.options, ...extra });
}

function entry(msg: string, kind: UndoKind, undo: UndoAction, redo: UndoAction, after?: After, options: UndoOptions = {}): UndoPush {
  return {
    msg,
    kind,
    undo: async () => {
      await undo();
      await after?.();
    },
    options: {
      ...options,
      redo: async () => {
        await redo();
        await after?.();
      },
    },
  };
}

const statusName = (status: Status) => statusLabels[status].label;

// ---- statuses ----

export interface StatusCell {
  trackId: string;
  platformId: string;
}

// One status cell (a dot click or the picker). Null, with the cell still written, when the
// status was already that one: there is nothing to undo.
export async function statusCellChange(
  db: Database,
  cell: StatusCell & { status: Status; platformName?: string | null; title?: string | null },
  after?: After,
): Promise<UndoPush | null> {
  const [old] = await snapshotStatuses(db, [cell.trackId], [cell.platformId]);
  await setTrackStatus(db, cell.trackId, cell.platformId, cell.status);
  if (!old || old.status === cell.status) return null;
  const msg = translate("Set {status} on {where} for “{title}”", {
    status: statusName(cell.status),
    where: cell.platformName || translate("a platform"),
    title: cell.title?.trim() || translate("a track"),
  });
  const again: StatusEntry[] = [{ trackId: cell.trackId, platformId: cell.platformId, status: cell.status }];
  return entry(msg, "routine", () => restoreStatuses(db, [old]), () => restoreStatuses(db, again), after, { quiet: true });
}

// One status on one or several platforms for many tracks; `where` names the platforms.
export async function statusManyChange(
  db: Database,
  trackIds: readonly string[],
  platformIds: readonly string[],
  status: Status,
  where: string,
  after?: After,
): Promise<UndoPush> {
  const before = await snapshotStatuses(db, trackIds, platformIds);
  for (const p of platformIds) await setStatusForTracks(db, trackIds, p, status);
  const again = before.map(({ trackId, platformId }) => ({ trackId, platformId, status }));
  const msg = translatePlural(trackIds.length, "Set {status} on {where} for {n} track.", "Set {status} on {where} for {n} tracks.", {
    status: statusName(status),
    where,
  });
  return entry(msg, "destructive", () => restoreStatuses(db, before), () => restoreStatuses(db, again), after);
}

// A paint-brush stroke over single cells.
export async function paintChange(db: Database, cells: readonly StatusCell[], status: Status, after?: After): Promise<UndoPush> {
  const byPlatform = new Map<string, string[]>();
  for (const c of cells) {
    const list = byPlatform.get(c.platformId);
    if (!list) byPlatform.set(c.platformId, [c.trackId]);
    else if (!list.includes(c.trackId)) list.push(c.trackId);
  }
  const before: StatusEntry[] = [];
  for (const [p, tracks] of byPlatform) before.push(...(await snapshotStatuses(db, tracks, [p])));
  for (const [p, tracks] of byPlatform) await setStatusForTracks(db, tracks, p, status);
  const again = before.map(({ trackId, platformId }) => ({ trackId, platformId, status }));
  const msg = translatePlural(before.length, "Painted {status} on {n} status cell.", "Painted {status} on {n} status cells.", {
    status: statusName(status),
  });
  return entry(msg, "destructive", () => restoreStatuses(db, before), () => restoreStatuses(db, again), after);
}

// ---- checks ----

// Ticks or clears a check on many tracks; the tracks whose check changed are stamped.
export async function checkChange(
  db: Database,
  trackIds: readonly string[],
  check: { id: string; name?: string | null },
  ticked: boolean,
  after?: After,
): Promise<UndoPush> {
  const chosen = new Set(trackIds);
  const had = (await tracksWithValue(db, check.id)).filter((id) => chosen.has(id));
  const hadSet = new Set(had);
  const lacked = trackIds.filter((id) => !hadSet.has(id));
  const touched = await readTouched(db, trackIds);
  const changed = ticked ? lacked : had;
  const write = async () => {
    await setCheck(db, trackIds, check.id, ticked);
    if (changed.length) await touchTracksQuietly(db, changed);
  };
  await write();
  const name = check.name?.trim() || translate("Check");
  const msg = ticked
    ? translatePlural(trackIds.length, "Marked “{name}” done on {n} track.", "Marked “{name}” done on {n} tracks.", { name })
    : translatePlural(trackIds.length, "Cleared “{name}” on {n} track.", "Cleared “{name}” on {n} tracks.", { name });
  const undo = async () => {
    await setCheck(db, had, check.id, true);
    await setCheck(db, lacked, check.id, false);
    await restoreTouched(db, touched);
  };
  return entry(msg, "routine", undo, write, after);
}

// ---- stages and lists ----

export interface StageChangeOptions {
  // The list chosen when filing (null: unfiled); absent keeps each track's list.
  listId?: string | null;
  // For one track marked ready from the board: the card that now follows.
  nextTitle?: string | null;
}

// Marks tracks ready (stage "catalog") or moves them back ("in_progress"), in the given
// order (callers pass board order, so numbers follow it), and stamps them.
export async function stageChange(
  db: Database,
  ids: readonly string[],
  stage: TrackStage,
  options: StageChangeOptions = {},
  after?: After,
): Promise<UndoPush> {
  const rows: { id: string; stage: string }[] = [];
  for (const id of ids) rows.push(...(await db.select<{ id: string; stage: string }>("SELECT id, stage FROM tracks WHERE id = ?", [id])));
  const oldStage = new Map(rows.map((r) => [r.id, (r.stage === "in_progress" ? "in_progress" : "catalog") as TrackStage]));
  const stageSnap: StageSnapshot[] | undefined = await stageSnapshotFor(db, ids, stage, options.listId);
  const places: BoardPlace[] = stage === "in_progress" ? await snapshotPlaces(db, ids) : [];
  const touched = await readTouched(db, ids);
  const write = async () => {
    for (const id of ids) await setStage(db, id, stage, options.listId);
    await touchTracksQuietly(db, ids);
  };
  await write();
  const undo = async () => {
    for (const id of ids) {
      const back = oldStage.get(id) ?? (stage === "catalog" ? "in_progress" : "catalog");
      await setStage(db, id, back, undefined, { place: false });
    }
    if (places.length) await restorePlaces(db, places);
    if (stageSnap) await restoreStageState(db, stageSnap);
    await restoreTouched(db, touched);
  };
  let msg: string;
  if (ids.length === 1) {
    msg =
      stage === "catalog"
        ? options.nextTitle
          ? translate("Marked ready — moved to the catalog. Next: {title}", { title: options.nextTitle })
          : translate("Marked ready — moved to the catalog.")
        : translate("Moved back to in progress.");
  } else {
    msg =
      stage === "catalog"
        ? translatePlural(ids.length, "Marked {n} tracks ready — moved to the catalog.", "Marked {n} tracks ready — moved to the catalog.")
        : translatePlural(ids.length, "Moved {n} tracks back to in progress.", "Moved {n} tracks back to in progress.");
  }
  return entry(msg, ids.length === 1 ? "routine" : "destructive", undo, write, after);
}

export async function listMoveChange(
  db: Database,
  ids: readonly string[],
  listId: string | null,
  listName: string,
  after?: After,
): Promise<UndoPush> {
  const before = await snapshotStageState(db, ids);
  await moveTracksToList(db, ids, listId);
  const msg = translatePlural(ids.length, "Moved {n} track to {name}", "Moved {n} tracks to {name}", { name: listName });
  return entry(msg, "destructive", () => restoreStageState(db, before), () => moveTracksToList(db, ids, listId), after);
}

// ---- deletions and copies ----

export async function deleteTracksChange(db: Database, ids: readonly string[], after?: After): Promise<UndoPush> {
  const snapshot = await snapshotTrackRows(db, ids);
  await deleteTracks(db, ids);
  const msg = translatePlural(ids.length, "Deleted {n} track", "Deleted {n} tracks");
  return entry(msg, "destructive", () => restoreRows(db, snapshot), () => deleteTracks(db, ids), after);
}

// Duplicates the tracks; undo deletes the copies (keeping their rows), redo brings the very
// same copies back.
export async function duplicateChange(
  db: Database,
  ids: readonly string[],
  checkIds: ReadonlySet<string> | readonly string[],
  after?: After,
): Promise<{ copies: string[]; entry: UndoPush }> {
  const copies: string[] = [];
  for (const id of ids) {
    const copy = await duplicateTrack(db, id, checkIds);
    if (copy) copies.push(copy);
  }
  let saved: RowSnapshot = { tables: [] };
  const undo = async () => {
    saved = await snapshotTrackRows(db, copies);
    await deleteTracks(db, copies);
  };
  const msg =
    copies.length === 1 ? translate("Duplicated the track") : translatePlural(copies.length, "Duplicated {n} tracks", "Duplicated {n} tracks");
  return { copies, entry: entry(msg, "routine", undo, () => restoreRows(db, saved), after) };
}

// The entry of a list deletion; the deletion itself and its redo belong to the lists.
export function listDeletionEntry(
  db: Database,
  snapshot: RowSnapshot,
  listName: string,
  trackCount: number,
  redo: UndoAction,
  after?: After,
): UndoPush {
  const msg =
    trackCount > 0
      ? translatePlural(trackCount, 'Deleted list "{name}" and its {n} track', 'Deleted list "{name}" and its {n} tracks', { name: listName })
      : translate('Deleted list "{name}"', { name: listName });
  return entry(msg, "destructive", () => restoreRows(db, snapshot), redo, after);
}

// ---- track card edits ----

// The usual edit with undo: snapshots of the tracks the edit may touch, the edit, and when
// something really changed a stamp and an entry that undoes or redoes just that change.
// Null when the edit changed nothing.
export async function editWithUndo(
  db: Database,
  trackIds: readonly string[],
  edit: () => unknown,
  msg: string,
  options: { quiet?: boolean; onlyUnchanged?: boolean } = {},
  after?: After,
): Promise<{ changes: TrackChange[]; entry: UndoPush } | null> {
  const befores = await snapshotManyTracks(db, trackIds);
  await edit();
  const changes = await collectTrackChanges(db, befores);
  if (changes.length === 0) return null;
  await stampTrackChanges(db, changes);
  const apply = { onlyUnchanged: options.onlyUnchanged };
  return {
    changes,
    entry: entry(msg, "routine", () => applyTrackChanges(db, changes, true, apply), () => applyTrackChanges(db, changes, false, apply), after, {
      quiet: options.quiet ?? true,
    }),
  };
}

// Removes a former title or name; undo puts the row and the old touched time back.
export async function removePastNameChange(db: Database, rowId: string, after?: After): Promise<UndoPush | null> {
  const row = await readHistoryRow(db, rowId);
  if (!row) return null;
  const oldTouched = await readTouchedOne(db, row.track_id);
  await deleteHistoryRow(db, rowId);
  await touchTracksQuietly(db, [row.track_id]);
  const newTouched = await readTouchedOne(db, row.track_id).catch(() => null);
  const snapshot: RowSnapshot = {
    tables: [{ table: "track_title_history", rows: [{ ...row }] }],
  };
  const undo = async () => {
    await restoreRows(db, snapshot);
    await setTouchedOne(db, row.track_id, oldTouched);
  };
  const redo = async () => {
    await deleteHistoryRow(db, rowId);
    if (newTouched) await setTouchedOne(db, row.track_id, newTouched);
    else await touchTracks(db, [row.track_id]);
  };
  return entry(translate("Past name removed"), "destructive", undo, redo, after);
}
