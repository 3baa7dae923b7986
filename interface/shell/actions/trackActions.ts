// The main window's actions on whole tracks and lists: delete, duplicate, move to a list,
// add to a release, delete, archive and reorder lists. Each writes directly (outside the
// change queue), reloads the catalogue and pushes one undo entry. A write that fails
// part-way is repaired from its snapshot where one was taken, and the screen is reloaded so
// it shows what the catalogue really holds.

import type { Database } from "../host";
import { translate, translatePlural } from "../texts";
import {
  deleteTracks,
  duplicateTrack,
  moveTracksToList,
  pushUndo,
  restoreRows,
  restoreStageState,
  snapshotListRows,
  snapshotRows,
  snapshotStageState,
  snapshotTrackRows,
  errorText,
  listDeletionEntry,
  type RowSnapshot,
  type ScheduleUndo,
} from "../../catalogue/changes";
import { deleteList, reorderLists, setListArchived, type List } from "../../catalogue/lists";
import { addToRelease, createRelease, deleteRelease, removeFromRelease, type ReleaseLink, type Release } from "../../catalogue/releases";
import { loadChecks } from "../../catalogue/fields";
import type { Track } from "../../catalogue/store";

export interface ActionState {
  tracks: readonly Track[];
  lists: readonly List[];
  releases: readonly Release[];
  releaseLinks: readonly ReleaseLink[];
  activeList: string;
  selectedTrackId: string | null;
}

export interface Question {
  title: string;
  message: string;
  confirmLabel?: string;
  danger?: boolean;
}

// What the actions need of the main window.
export interface ActionHost {
  db(): Database | null;
  state(): ActionState;
  reload(): Promise<void>;
  toast(text: string): void;
  schedule: ScheduleUndo;
  ask(question: Question): Promise<boolean>;
  clearTicks(): void;
  // Deselects the selected track (and resets the details panel) when it is among the ids.
  deselect(ids: readonly string[]): void;
  // Selects one track, unhiding the details panel, and starts renaming it in the card.
  selectAndRename(id: string): void;
  setActiveList(id: string): void;
  // Applies a new lists order or archived flag at once.
  setLists(lists: List[]): void;
}

// The player forgets deleted tracks; it registers itself here when it starts.
let playerForget: ((ids: readonly string[]) => void) | null = null;
export function setPlayerForget(forget: ((ids: readonly string[]) => void) | null): void {
  playerForget = forget;
}

const ALL = "all";

// A reload after a failure: its own failure is only logged.
async function reloadQuietly(host: ActionHost): Promise<void> {
  try {
    await host.reload();
  } catch (e) {
    console.warn("reload failed:", e);
  }
}

// Deletes rows after taking their snapshot; on failure puts back whatever of the snapshot
// is gone (rows still there are skipped), then rethrows.
async function deleteRepairing(db: Database, snapshot: RowSnapshot, remove: () => Promise<void>): Promise<void> {
  try {
    await remove();
  } catch (e) {
    try {
      await restoreRows(db, snapshot);
    } catch (again) {
      console.warn("putting deleted rows back failed:", again);
    }
    throw e;
  }
}

export function deleteQuestion(tracks: readonly Pick<Track, "title">[]): Question {
  const n = tracks.length;
  const one = n === 1;
  const title = one ? (tracks[0].title.trim() ? translate("Delete “{title}”", { title: tracks[0].title.trim() }) : translate("Delete track")) : translatePlural(n, "Delete {n} tracks", "Delete {n} tracks");
  return {
    title,
    message: one
      ? translate("This track and everything on it goes. You can undo it right after.")
      : translatePlural(n, "These {n} tracks and everything on them go. You can undo it right after.", "These {n} tracks and everything on them go. You can undo it right after."),
    confirmLabel: one ? translate("Delete") : translatePlural(n, "Delete {n}", "Delete {n}"),
    danger: true,
  };
}

export async function deleteTracksAction(host: ActionHost, ids: readonly string[]): Promise<void> {
  const db = host.db();
  if (!db || ids.length === 0) return;
  const byId = new Map(host.state().tracks.map((t) => [t.id, t]));
  const chosen = ids.map((id) => byId.get(id) ?? { title: "" });
  if (!(await host.ask(deleteQuestion(chosen)))) return;
  host.clearTicks();
  host.deselect(ids);
  let snapshot: RowSnapshot;
  try {
    snapshot = await snapshotTrackRows(db, ids);
    await deleteRepairing(db, snapshot, () => deleteTracks(db, ids));
  } catch (e) {
    host.toast(translate("Couldn’t delete: {error}", { error: errorText(e) }));
    await reloadQuietly(host);
    return;
  }
  playerForget?.(ids);
  await reloadQuietly(host);
  const saved = snapshot;
  pushUndo(host.schedule, {
    msg: translatePlural(ids.length, "Deleted {n} track", "Deleted {n} tracks"),
    kind: "destructive",
    undo: async () => {
      await restoreRows(db, saved);
      await host.reload();
    },
    options: {
      redo: async () => {
        host.deselect(ids);
        await deleteTracks(db, ids);
        playerForget?.(ids);
        await host.reload();
      },
    },
  });
}

export async function duplicateTracksAction(host: ActionHost, ids: readonly string[]): Promise<void> {
  const db = host.db();
  if (!db || ids.length === 0) return;
  const checkIds = loadChecks().map((c) => c.id);
  const copies: string[] = [];
  try {
    for (const id of ids) {
      const copy = await duplicateTrack(db, id, checkIds);
      if (copy) copies.push(copy);
    }
  } catch (e) {
    host.toast(translate("Couldn’t duplicate: {error}", { error: errorText(e) }));
    if (copies.length) await reloadQuietly(host);
    return;
  }
  await reloadQuietly(host);
  if (copies.length === 0) return;
  if (copies.length === 1) host.selectAndRename(copies[0]);
  let saved: RowSnapshot = { tables: [] };
  pushUndo(host.schedule, {
    msg: copies.length === 1 ? translate("Duplicated the track") : translatePlural(copies.length, "Duplicated {n} tracks", "Duplicated {n} tracks"),
    kind: "routine",
    undo: async () => {
      host.deselect(copies);
      saved = await snapshotTrackRows(db, copies);
      await deleteTracks(db, copies);
      await host.reload();
    },
    options: {
      redo: async () => {
        await restoreRows(db, saved);
        await host.reload();
      },
    },
  });
}

export async function moveTracksAction(host: ActionHost, ids: readonly string[], listId: string | null): Promise<void> {
  const db = host.db();
  if (!db || ids.length === 0) return;
  const name = host.state().lists.find((l) => l.id === listId)?.name || translate("list");
  let before;
  try {
    before = await snapshotStageState(db, ids);
    await moveTracksToList(db, ids, listId);
  } catch (e) {
    // Some tracks may have moved: show what the catalogue holds.
    host.toast(translate("Couldn’t save — {error}", { error: errorText(e) }));
    await reloadQuietly(host);
    return;
  }
  await reloadQuietly(host);
  const snap = before;
  pushUndo(host.schedule, {
    msg: translatePlural(ids.length, "Moved {n} track to {name}", "Moved {n} tracks to {name}", { name }),
    kind: "destructive",
    undo: async () => {
      await restoreStageState(db, snap);
      await host.reload();
    },
    options: {
      redo: async () => {
        await moveTracksToList(db, ids, listId);
        await host.reload();
      },
    },
  });
}

export type ReleaseTarget = { id: string } | { title: string };

export async function addToReleaseAction(host: ActionHost, ids: readonly string[], target: ReleaseTarget): Promise<void> {
  const db = host.db();
  if (!db || ids.length === 0) return;
  const state = host.state();
  const created = "title" in target;
  let releaseId: string;
  let added: string[] = [];
  try {
    releaseId = "title" in target ? await createRelease(db, target.title) : target.id;
    const held = new Set(state.releaseLinks.filter((l) => l.releaseId === releaseId).map((l) => l.trackId));
    added = [...new Set(ids)].filter((id) => !held.has(id));
    const n = await addToRelease(db, releaseId, added);
    if (n === 0) added = [];
  } catch (e) {
    host.toast(translate("Couldn't add to the release — {error}", { error: errorText(e) }));
    await reloadQuietly(host);
    return;
  }
  await reloadQuietly(host);
  const name = ("title" in target ? target.title.trim() : state.releases.find((r) => r.id === releaseId)?.title) || translate("release");
  if (added.length === 0) {
    host.toast(translate("Already in “{name}”", { name }));
    return;
  }
  const id = releaseId;
  const tracks = added;
  let saved: RowSnapshot = { tables: [] };
  pushUndo(host.schedule, {
    msg: translatePlural(tracks.length, "Added {n} track to “{name}”", "Added {n} tracks to “{name}”", { name }),
    kind: "routine",
    undo: async () => {
      if (created) {
        saved = await snapshotRows(db, "releases", [id]);
        await deleteRelease(db, id);
      } else {
        for (const t of tracks) await removeFromRelease(db, id, t);
      }
      await host.reload();
    },
    options: {
      redo: async () => {
        if (created) await restoreRows(db, saved);
        else await addToRelease(db, id, tracks);
        await host.reload();
      },
    },
  });
}

// Deletes a list with its tracks after the user confirmed it.
export async function deleteListAction(host: ActionHost, listId: string): Promise<void> {
  const db = host.db();
  if (!db) return;
  const state = host.state();
  const list = state.lists.find((l) => l.id === listId);
  const name = list?.name ?? "";
  host.clearTicks();
  if (state.activeList === listId) host.setActiveList(ALL);
  const inList = state.tracks.filter((t) => t.listId === listId).map((t) => t.id);
  host.deselect(inList);
  let snapshot: RowSnapshot;
  let trackCount = 0;
  try {
    snapshot = await snapshotListRows(db, listId);
    trackCount = snapshot.tables.find((t) => t.table === "tracks")?.rows.length ?? 0;
    await deleteRepairing(db, snapshot, () => deleteList(db, listId));
  } catch (e) {
    host.toast(translate("Couldn’t delete that list: {error}", { error: errorText(e) }));
    await reloadQuietly(host);
    return;
  }
  await reloadQuietly(host);
  const redo = async () => {
    if (host.state().activeList === listId) host.setActiveList(ALL);
    await deleteList(db, listId);
  };
  pushUndo(host.schedule, listDeletionEntry(db, snapshot, name, trackCount, redo, () => host.reload()));
}

// The list editor saved a list: reload, close the editor, and for a new list make it the
// active list.
export async function listSavedAction(host: ActionHost, saved: { id: string; name: string; created: boolean }, closeEditor: () => void): Promise<void> {
  await reloadQuietly(host);
  closeEditor();
  if (saved.created) {
    host.setActiveList(saved.id);
    host.toast(translate('List "{name}" created.', { name: saved.name }));
  } else {
    host.toast(translate('List "{name}" updated.', { name: saved.name }));
  }
}

// Archiving and reordering apply at once in the loaded lists and push no undo entry.
export async function archiveListAction(host: ActionHost, listId: string, archived: boolean): Promise<void> {
  const db = host.db();
  if (!db) return;
  host.setLists(host.state().lists.map((l) => (l.id === listId ? { ...l, archived } : l)));
  try {
    await setListArchived(db, listId, archived);
  } catch (e) {
    host.toast(translate("Couldn’t save — {error}", { error: errorText(e) }));
    await reloadQuietly(host);
  }
}

// Moves the dragged list to the target's place in the full order (archived lists included)
// and stores the whole order as positions 1, 2, 3 …
export function reorderedLists(lists: readonly List[], dragged: string, target: string): List[] | null {
  if (dragged === target) return null;
  const from = lists.findIndex((l) => l.id === dragged);
  const to = lists.findIndex((l) => l.id === target);
  if (from < 0 || to < 0) return null;
  const next = [...lists];
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved);
  return next;
}

export async function reorderListsAction(host: ActionHost, dragged: string, target: string): Promise<void> {
  const db = host.db();
  const next = reorderedLists(host.state().lists, dragged, target);
  if (!db || !next) return;
  host.setLists(next);
  try {
    await reorderLists(
      db,
      next.map((l) => l.id),
    );
  } catch (e) {
    host.toast(translate("Couldn’t save — {error}", { error: errorText(e) }));
    await reloadQuietly(host);
  }
}
