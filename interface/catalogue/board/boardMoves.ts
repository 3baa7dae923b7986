// The main window's board moves: drops, "Move to stage" and keyboard steps, each one change
// of the change queue, each pushing an undo entry that puts the places (and the moved
// cards' touched times) back. The main window owns these and hands them to the board view
// and the track card.

import type { Database } from "../../shell/host";
import { setSharedSetting, type Track } from "../store";
import { translate, translatePlural } from "../../shell/texts";
import { stageOfCards, type MoveGroup, type Stage, type UntouchedSetting } from "./board";
import { moveCards, restorePlaces, stepCards, type StepKind } from "./boardPlacing";
import { type ScheduleUndo, type UndoOptions, QueueTimeoutError, type WriteQueue } from "../changes";

// What the moves need of the main window, read at the moment of each call.
export interface BoardMoveHost {
  readonly db: Database | null;
  readonly stages: readonly Stage[];
  readonly tracks: readonly Track[];
  readonly queue: WriteQueue;
  reload(): Promise<void>;
  toast(text: string): void;
  scheduleUndo: ScheduleUndo;
}

async function reloadQuietly(host: BoardMoveHost): Promise<void> {
  try {
    await host.reload();
  } catch (e) {
    console.warn("in progress: reading the board after a move —", e);
  }
}

// Runs the moves and pushes a routine undo entry with the message when something moved.
export async function runBoardMove(
  host: BoardMoveHost,
  groups: readonly MoveGroup[],
  message: string,
  options: UndoOptions = {},
): Promise<boolean> {
  const db = host.db;
  const count = new Set(groups.flatMap((g) => g.ids)).size;
  if (!db || count === 0) return false;
  let result;
  try {
    result = await moveCards(db, groups);
  } catch (e) {
    console.warn("in progress: move failed —", e);
    host.toast(
      count === 1
        ? translate("Couldn’t move the track.")
        : translatePlural(count, "Couldn’t move {n} track.", "Couldn’t move {n} tracks."),
    );
    await reloadQuietly(host);
    return false;
  }
  if (!result.changed) return false;
  const { before, after } = result;
  await reloadQuietly(host);
  host.scheduleUndo(
    message,
    async () => {
      await restorePlaces(db, before);
      await reloadQuietly(host);
    },
    "routine",
    {
      ...options,
      redo: async () => {
        await restorePlaces(db, after);
        await reloadQuietly(host);
      },
    },
  );
  return true;
}

function titleOf(host: BoardMoveHost, id: string): string {
  return host.tracks.find((t) => t.id === id)?.title.trim() ?? "";
}

// "Moved “{title}” in {stage}." for one titled card, else the count.
function movedWithinText(host: BoardMoveHost, ids: readonly string[], stage: string): string {
  const title = ids.length === 1 ? titleOf(host, ids[0]) : "";
  if (title) return translate("Moved “{title}” in {stage}.", { title, stage });
  return translatePlural(ids.length, "Moved {n} track in {stage}.", "Moved {n} tracks in {stage}.", { stage });
}

function movedToText(n: number, stage: string): string {
  return n === 1
    ? translate("Moved to {stage}.", { stage })
    : translatePlural(n, "Moved {n} track to {stage}.", "Moved {n} tracks to {stage}.", { stage });
}

function queueFailure(host: BoardMoveHost, e: unknown, what: string): false {
  if (e instanceof QueueTimeoutError) host.toast(e.message);
  else console.warn(what, e);
  return false;
}

// Moves cards to a stage (to the end, or above `beforeId`). Cards already all in that
// stage are a reorder, pushed quietly.
export function moveToStage(
  host: BoardMoveHost,
  ids: readonly string[],
  stageId: string,
  beforeId: string | null = null,
): Promise<boolean> {
  return host.queue
    .run(async () => {
      const db = host.db;
      const stage = host.stages.find((s) => s.id === stageId);
      if (!db || !stage) return false;
      const at = await stageOfCards(db, ids);
      const cards = ids.filter((id) => at.has(id));
      if (cards.length === 0) return false;
      const groups = [{ ids: cards, stageId, beforeId }];
      if (cards.every((id) => at.get(id) === stageId)) {
        const msg = translate("Order in {stage} put back.", { stage: stage.name });
        return runBoardMove(host, groups, msg, {
          quiet: true,
          undoText: msg,
          redoText: movedWithinText(host, cards, stage.name),
        });
      }
      return runBoardMove(host, groups, movedToText(cards.length, stage.name));
    })
    .catch((e: unknown) => queueFailure(host, e, "in progress: move failed —"));
}

// A keyboard or menu step of the chosen cards: to the neighbouring stage, or one place up
// or down within their columns.
export function stepSelectedCards(host: BoardMoveHost, ids: readonly string[], kind: StepKind, dir: -1 | 1): Promise<boolean> {
  return host.queue
    .run(async () => {
      const db = host.db;
      if (!db) return false;
      const plan = await stepCards(db, ids, kind, dir);
      if (!plan) return false;
      const stage = plan.to === null ? undefined : host.stages.find((s) => s.id === plan.to);
      const moved = plan.groups.flatMap((g) => g.ids);
      if (kind === "stage") {
        const msg = stage
          ? movedToText(plan.landed, stage.name)
          : dir > 0
            ? translatePlural(plan.landed, "Moved {n} track to the next stage.", "Moved {n} tracks to the next stage.")
            : translatePlural(plan.landed, "Moved {n} track to the previous stage.", "Moved {n} tracks to the previous stage.");
        return runBoardMove(host, plan.groups, msg);
      }
      const msg = stage ? translate("Order in {stage} put back.", { stage: stage.name }) : translate("Order put back.");
      const redoText = stage
        ? movedWithinText(host, moved, stage.name)
        : translatePlural(plan.landed, "Moved {n} track.", "Moved {n} tracks.");
      return runBoardMove(host, plan.groups, msg, { quiet: true, undoText: msg, redoText });
    })
    .catch((e: unknown) => queueFailure(host, e, "in progress: key move failed —"));
}

// ---- the board's two settings ----

export function readUntouchedSetting(): UntouchedSetting {
  let v: string | null = null;
  try {
    v = localStorage.getItem("kt.wipUntouched");
  } catch {
    /* unreadable storage reads as the default */
  }
  if (v === "off") return "off";
  if (v === "1") return 1;
  if (v === "4") return 4;
  return 2;
}

export function writeUntouchedSetting(setting: UntouchedSetting): void {
  setSharedSetting("kt.wipUntouched", setting === "off" ? "off" : String(setting));
}

export type CardDetail = "quiet" | "detailed";

export function readCardDetail(): CardDetail {
  try {
    return localStorage.getItem("kt.wipCardDetail") === "detailed" ? "detailed" : "quiet";
  } catch {
    return "quiet";
  }
}

export function writeCardDetail(detail: CardDetail): void {
  setSharedSetting("kt.wipCardDetail", detail);
}
