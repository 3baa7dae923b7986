// What Add track starts with and how it reads: the list and destination chosen at first,
// the lists offered, the name line, the add button's words and the track it creates.

import { createTrack, type TrackStage } from "../../catalogue/changes";
import { briefLine, type List, type TrackBriefLookup } from "../../catalogue/lists";
import type { Stage } from "../../catalogue/board";
import type { DateValue } from "../../catalogue/card";
import type { Database } from "../host";
import { translate } from "../texts";

export type AddDestination = { kind: "catalog" } | { kind: "stage"; stageId: string };

export interface AddOrigin {
  // Opened from the catalogue view, and the list that view showed.
  fromCatalog: boolean;
  openList: string | null;
}

export interface NameHit {
  id: string;
  title: string;
  stage: string;
}

export type NameLookup = ReadonlyMap<string, readonly NameHit[]>;

export function initialList(lists: readonly List[], defaultListId: string | null, origin: AddOrigin): string | null {
  if (defaultListId && lists.some((l) => l.id === defaultListId)) return defaultListId;
  if (origin.fromCatalog && origin.openList) {
    const shown = lists.find((l) => l.id === origin.openList);
    if (shown && !shown.archived) return shown.id;
  }
  return null;
}

// A board stage when one is asked for or the dialog came from elsewhere than the catalogue;
// with no stage at all, "stage" with an empty id stands for In progress.
export function initialDestination(stages: readonly Stage[], targetStage: string | null, origin: AddOrigin): AddDestination {
  if (targetStage && stages.some((s) => s.id === targetStage)) return { kind: "stage", stageId: targetStage };
  if (origin.fromCatalog) return { kind: "catalog" };
  return { kind: "stage", stageId: stages[0]?.id ?? "" };
}

// The lists not archived, plus the first choice even when archived, in list order.
export function offeredLists(lists: readonly List[], initial: string | null): List[] {
  return [...lists].sort((a, b) => a.sortOrder - b.sortOrder).filter((l) => !l.archived || l.id === initial);
}

// The line under the title when the name is already taken; null when it is free. Adding to
// the board only catalogue tracks count; adding to the catalogue, every track does.
export function nameLine(title: string, destination: AddDestination, lookup: NameLookup, briefOf: TrackBriefLookup): string | null {
  const typed = title.trim().toLowerCase();
  if (!typed) return null;
  const hits = (lookup.get(typed) ?? []).filter((h) => destination.kind === "catalog" || h.stage === "catalog");
  if (hits.length === 0) return null;
  const first = hits[0];
  const brief = briefOf(first.id);
  if (!brief) return translate("A track with this name already exists.");
  let where = briefLine(brief);
  if (first.title.trim().toLowerCase() !== typed) where = `${first.title} — ${where}`;
  if (hits.length > 1) where += translate(", and {n} more", { n: hits.length - 1 });
  return translate("This name is already taken: {where}.", { where });
}

export function addButtonText(busy: boolean, taken: boolean, destination: AddDestination): string {
  if (busy) return translate("Adding…");
  if (taken) return translate("Add anyway");
  return destination.kind === "catalog" ? translate("Add to catalog") : translate("Add to in progress");
}

export interface AddChoice {
  title: string;
  listId: string | null;
  destination: AddDestination;
  date: DateValue | null;
  // The number in use (catalogue only); empty lets createTrack take the next free one.
  number: string;
}

export async function addTrack(db: Database, choice: AddChoice): Promise<{ id: string; stage: TrackStage; listId: string | null }> {
  const stage: TrackStage = choice.destination.kind === "catalog" ? "catalog" : "in_progress";
  const id = await createTrack(db, {
    title: choice.title.trim(),
    listId: choice.listId,
    stage,
    catalogNo: stage === "catalog" ? choice.number.trim() || null : null,
    catalogDate: choice.date?.iso ?? null,
    datePrecision: choice.date?.precision ?? null,
    wipStageId: choice.destination.kind === "stage" ? choice.destination.stageId || null : null,
  });
  return { id, stage, listId: choice.listId };
}
