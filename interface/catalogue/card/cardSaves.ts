// The card's one rule for an edit: snapshot the track, write, and when the catalogue really
// changed stamp it and push one undo entry. Every edit of the card goes through here.

import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import {
  applyTrackChanges,
  collectTrackChanges,
  errorText,
  QueueTimeoutError,
  snapshotManyTracks,
  stampTrackChanges,
  type ScheduleUndo,
  type WriteQueue,
} from "../changes";

export interface CardSaveDeps {
  db: Database;
  // The window's change queue; without one the card keeps its own chain.
  queue?: WriteQueue;
  schedule?: ScheduleUndo;
  toast(text: string): void;
  // The shown track and its stored title, read at the moment of the save.
  shown(): { id: string; title: string } | null;
  // After the change, its undo or its redo: reload the card and tell the window.
  changed(trackId: string): void;
}

export interface CardSaves {
  guardedSave(what: string, write: () => unknown): Promise<boolean>;
  saveWithUndo(what: string, action: string, write: () => unknown, others?: readonly string[], loud?: boolean): Promise<boolean>;
}

// The message of an entry: the action itself when it names the track already.
export function undoMessage(action: string, title: string): string {
  if (/[“«]/.test(action)) return action;
  const name = title.trim() || translate("this track");
  return translate("{action} on “{name}”", { action, name });
}

export function makeCardSaves(deps: CardSaveDeps): CardSaves {
  let chain: Promise<unknown> = Promise.resolve();
  const run = <T,>(task: () => Promise<T>): Promise<T> => {
    if (deps.queue) return deps.queue.run(task);
    const next = chain.then(task, task);
    chain = next.catch(() => {});
    return next;
  };

  const failed = (what: string, e: unknown) =>
    deps.toast(translate("Couldn't save {what} — {err}", { what: translate(what), err: errorText(e) }));

  async function guardedSave(what: string, write: () => unknown): Promise<boolean> {
    try {
      await write();
      return true;
    } catch (e) {
      failed(what, e);
      return false;
    }
  }

  async function saveWithUndo(what: string, action: string, write: () => unknown, others: readonly string[] = [], loud = false) {
    const track = deps.shown();
    if (!track) return false;
    const { db } = deps;
    const msg = undoMessage(action, track.title);
    const change = async () => {
      const ids = [track.id, ...others.filter((id) => id !== track.id)];
      const befores = await snapshotManyTracks(db, ids);
      let error: unknown = null;
      try {
        await write();
      } catch (e) {
        error = e ?? new Error("failed");
      }
      // Statements that ran before a failure stay; their change is still collected so
      // that it can be undone, and the card reloads to show what is stored.
      const changes = befores[0] ? await collectTrackChanges(db, befores).catch(() => []) : [];
      if (changes.length > 0) {
        await stampTrackChanges(db, changes).catch((e) => console.warn("stamping the last own edit failed —", e));
        const after = () => deps.changed(track.id);
        deps.schedule?.(
          msg,
          async () => {
            await applyTrackChanges(db, changes, true);
            after();
          },
          "routine",
          {
            quiet: !loud,
            redo: async () => {
              await applyTrackChanges(db, changes, false);
              after();
            },
          },
        );
      }
      if (error !== null) {
        failed(what, error);
        deps.changed(track.id);
        return false;
      }
      if (changes.length > 0) deps.changed(track.id);
      return true;
    };
    try {
      return await run(change);
    } catch (e) {
      if (e instanceof QueueTimeoutError) deps.toast(e.message);
      else failed(what, e);
      return false;
    }
  }

  return { guardedSave, saveWithUndo };
}
