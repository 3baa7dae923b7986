// Moving tracks between the board and the catalogue: the one entry `onSetStage`, the
// questions asked before (a name already in the catalogue, which list to file into, moving
// back), the order numbers are handed out in, and the change itself with its undo entry.
// The change runs as one task of the window's change queue; a failure says so and reloads,
// since the statements that ran before it stay.

import {
  QueueTimeoutError,
  errorText,
  pushUndo,
  stageChange,
  type ScheduleUndo,
  type TrackStage,
  type UndoPush,
  type WriteQueue,
} from "../../catalogue/changes";
import { boardColumns, boardOrder, nextCardAfter, type Stage } from "../../catalogue/board";
import { titleClashes, type TitleClash } from "../../catalogue/duplicates";
import { loadNameIndex, type NameIndexEntry, type Track } from "../../catalogue/store";
import type { List } from "../../catalogue/lists";
import type { Database } from "../host";
import { translate, translatePlural } from "../texts";

export interface StageQuestion {
  title: string;
  message: string;
  confirmLabel?: string;
  danger?: boolean;
}

export interface StageState {
  tracks: readonly Track[];
  lists: readonly List[];
  stages: readonly Stage[];
  view: string;
  selectedTrackId: string | null;
}

// What the flow needs of the main window.
export interface StageHost {
  db(): Database | null;
  state(): StageState;
  queue: WriteQueue;
  reload(): Promise<void>;
  toast(text: string): void;
  schedule: ScheduleUndo;
  ask(question: StageQuestion): Promise<boolean>;
  // Opens the filing dialog for the ids; answers the chosen list (null: Unfiled), or
  // undefined when it was cancelled.
  fileIntoList(ids: readonly string[]): Promise<string | null | undefined>;
  select(id: string): void;
  // Deselects the selected track when it is among the ids (the details panel follows).
  deselect(ids: readonly string[]): void;
  clearTicks(): void;
  // Tracks were marked ready while the board was shown.
  readyNow(): void;
}

const MAX_TITLES = 5;

export function clashQuestion(clashes: readonly TitleClash[], count: number): StageQuestion {
  const one = clashes.length === 1;
  const title = one
    ? translate("A track called “{title}” is already in the catalog", { title: clashes[0].title })
    : translatePlural(clashes.length, "{n} track has a name that is already in the catalog", "{n} tracks have names that are already in the catalog");
  let message: string;
  if (one && count === 1) {
    message = translate("If you mark this one ready, the catalog will have two tracks with this name. You can rename it first.");
  } else if (one) {
    message = translate("If you mark these ready, the catalog will have two tracks called “{title}”. You can rename that one first.", {
      title: clashes[0].title,
    });
  } else {
    let titles = clashes
      .slice(0, MAX_TITLES)
      .map((c) => translate("“{name}”", { name: c.title }))
      .join(", ");
    if (clashes.length > MAX_TITLES) titles += translate(", and {n} more", { n: clashes.length - MAX_TITLES });
    message = translate("Already in the catalog: {titles}. If you mark them ready, each of these names will be there twice.", { titles });
  }
  return { title, message, confirmLabel: translate("Mark ready anyway"), danger: false };
}

export function moveBackQuestion(ids: readonly string[], tracks: readonly Track[]): StageQuestion {
  let title: string;
  if (ids.length === 1) {
    const name = tracks.find((t) => t.id === ids[0])?.title.trim() ?? "";
    title = name ? translate("Move “{title}” back to in progress", { title: name }) : translate("Move back to in progress");
  } else {
    title = translatePlural(ids.length, "Move {n} tracks back to in progress", "Move {n} tracks back to in progress");
  }
  const message =
    ids.length === 1
      ? translate("It leaves the catalog and returns to the in-progress list. You can undo it right after.")
      : translate("They leave the catalog and return to the in-progress list. You can undo it right after.");
  return { title, message, confirmLabel: translate("Move back") };
}

// The one entry of every control that moves tracks between the board and the catalogue.
export async function onSetStage(host: StageHost, ids: readonly string[], stage: string): Promise<void> {
  if (ids.length === 0) return;
  if (stage === "catalog") return markReady(host, ids);
  if (stage === "in_progress") {
    if (!(await host.ask(moveBackQuestion(ids, host.state().tracks)))) return;
  }
  return runStageChange(host, ids, stage as TrackStage);
}

async function markReady(host: StageHost, ids: readonly string[]): Promise<void> {
  const db = host.db();
  if (!db) return;
  // Read through the queue, so that edits still waiting there have landed.
  let entries: NameIndexEntry[];
  try {
    entries = await host.queue.run(() => loadNameIndex(db));
  } catch (e) {
    host.toast(failureText(e));
    return;
  }
  const clashes = titleClashes(ids, entries);
  if (clashes.length > 0 && !(await host.ask(clashQuestion(clashes, ids.length)))) return;

  const { tracks, lists } = host.state();
  const offered = lists.filter((l) => !l.archived);
  const unfiled = ids.some((id) => {
    const t = tracks.find((x) => x.id === id);
    return !t?.listId;
  });
  let listId: string | null | undefined;
  if (offered.length > 0 && unfiled) {
    listId = await host.fileIntoList(ids);
    if (listId === undefined) return;
  }
  return runStageChange(host, ids, "catalog", listId);
}

const failureText = (e: unknown) =>
  e instanceof QueueTimeoutError ? e.message : translate("Couldn’t save — {error}", { error: errorText(e) });

async function reloadQuietly(host: StageHost): Promise<void> {
  try {
    await host.reload();
  } catch (e) {
    console.warn("reload failed:", e);
  }
}

// The change for the ids (in board order when marking several ready), with a list only
// when the filing dialog chose one.
export async function runStageChange(host: StageHost, ids: readonly string[], stage: TrackStage, listId?: string | null): Promise<void> {
  const db = host.db();
  if (!db) return;
  const before = host.state();
  const onBoard = before.view === "wip";
  const columns = boardColumns(before.stages, before.tracks);
  const single = ids.length === 1;
  const order = !single && stage === "catalog" ? boardOrder(columns, ids) : [...ids];
  const following = single && stage === "catalog" && onBoard ? nextCardAfter(columns, ids[0]) : null;
  const nextTitle = following ? (before.tracks.find((t) => t.id === following)?.title ?? null) : null;
  const after = () => host.reload();
  try {
    await host.queue.run(async () => {
      let push: UndoPush;
      try {
        push = await stageChange(db, order, stage, { listId, nextTitle }, after);
      } catch (e) {
        host.toast(failureText(e));
        await reloadQuietly(host);
        return;
      }
      await reloadQuietly(host);
      if (single) {
        const id = ids[0];
        if (stage === "catalog") {
          const wasSelected = host.state().selectedTrackId === id;
          if (wasSelected && following) host.select(following);
          else host.deselect([id]);
        }
        const undo = push.undo;
        pushUndo(host.schedule, {
          ...push,
          undo: async () => {
            await undo();
            host.select(id);
          },
        });
      } else {
        host.clearTicks();
        pushUndo(host.schedule, push);
      }
      if (stage === "catalog" && onBoard) host.readyNow();
    });
  } catch (e) {
    // Only the queue's own limit reaches here; the change itself runs on.
    host.toast(failureText(e));
  }
}
