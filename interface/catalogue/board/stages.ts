// Stage operations of the board: add, rename, colour, reorder, delete and its undo.
// Refusals are answered as result words, never as errors.

import type { Database } from "../../shell/host";
import { loadColumnOrder, loadStages, snapshotPlaces, stageDisplayName, type BoardPlace, type Stage } from "./board";
import { placeCards, restorePlaces } from "./boardPlacing";

// Names are the same when equal after trimming and lower-casing; a seed name typed in
// either language counts as the seed name shown now.
const nameKey = (name: string) => stageDisplayName(name.trim()).trim().toLowerCase();

function nameTaken(stages: readonly Stage[], name: string, except?: string): boolean {
  const key = nameKey(name);
  return stages.some((s) => s.id !== except && s.name.trim().toLowerCase() === key);
}

export async function addStage(db: Database, name: string): Promise<"empty" | "taken" | Stage> {
  const trimmed = name.trim();
  if (trimmed === "") return "empty";
  const stages = await loadStages(db);
  if (nameTaken(stages, trimmed)) return "taken";
  const stage: Stage = {
    id: crypto.randomUUID(),
    name: trimmed,
    color: 0,
    sortOrder: Math.max(0, ...stages.map((s) => s.sortOrder)) + 1,
  };
  await db.execute("INSERT INTO wip_stages (id, name, color, sort_order) VALUES (?, ?, ?, ?)", [
    stage.id,
    stage.name,
    stage.color,
    stage.sortOrder,
  ]);
  return { ...stage, name: stageDisplayName(stage.name) };
}

export async function renameStage(db: Database, stageId: string, name: string): Promise<"empty" | "gone" | "taken" | "ok"> {
  const trimmed = name.trim();
  if (trimmed === "") return "empty";
  const stages = await loadStages(db);
  if (!stages.some((s) => s.id === stageId)) return "gone";
  if (nameTaken(stages, trimmed, stageId)) return "taken";
  await db.execute("UPDATE wip_stages SET name = ? WHERE id = ?", [trimmed, stageId]);
  return "ok";
}

export async function setStageColour(db: Database, stageId: string, colour: number): Promise<boolean> {
  const r = await db.execute("UPDATE wip_stages SET color = ? WHERE id = ?", [colour, stageId]);
  return r.rowsAffected > 0;
}

// The given ids that exist (first occurrence), then every other stage in its current order.
export async function reorderStages(db: Database, ids: readonly string[]): Promise<void> {
  const stages = await loadStages(db);
  const known = new Set(stages.map((s) => s.id));
  const order: string[] = [];
  for (const id of ids) if (known.has(id) && !order.includes(id)) order.push(id);
  for (const s of stages) if (!order.includes(s.id)) order.push(s.id);
  for (let k = 0; k < order.length; k++) {
    await db.execute("UPDATE wip_stages SET sort_order = ? WHERE id = ?", [k + 1, order[k]]);
  }
}

// What the undo of a stage deletion hands back to `restoreStage`.
export interface DeletedStage {
  stage: Stage;
  index: number;
  moved: BoardPlace[];
  to: string;
}

// Moves the stage's cards to the end of its neighbour (the stage before it, or the second
// stage for the first) and deletes it. Null, changing nothing, when the stage is missing
// or is the only one.
export async function deleteStage(db: Database, stageId: string): Promise<DeletedStage | null> {
  const stages = await loadStages(db);
  const index = stages.findIndex((s) => s.id === stageId);
  if (index < 0 || stages.length < 2) return null;
  const neighbour = index === 0 ? stages[1] : stages[index - 1];
  const cards = (await loadColumnOrder(db, stageId, stages)).map((c) => c.id);
  const moved = await snapshotPlaces(db, cards);
  try {
    await placeCards(db, cards, neighbour.id, null, { touch: false });
    await db.execute("DELETE FROM wip_stages WHERE id = ?", [stageId]);
  } catch (e) {
    await restorePlaces(db, moved).catch(() => undefined);
    throw e;
  }
  return { stage: stages[index], index, moved, to: neighbour.id };
}

// Brings a deleted stage back under its id, at its old index, with its cards at their old
// places and touched times. A name taken meanwhile gets the smallest free number after it.
export async function restoreStage(db: Database, record: DeletedStage): Promise<string> {
  const stages = (await loadStages(db)).filter((s) => s.id !== record.stage.id);
  let name = record.stage.name;
  for (let n = 2; nameTaken(stages, name); n++) name = `${record.stage.name} ${n}`;
  await db.execute("INSERT OR REPLACE INTO wip_stages (id, name, color, sort_order) VALUES (?, ?, ?, ?)", [
    record.stage.id,
    name,
    record.stage.color,
    record.stage.sortOrder,
  ]);
  const order = stages.map((s) => s.id);
  order.splice(Math.min(record.index, order.length), 0, record.stage.id);
  await reorderStages(db, order);
  await restorePlaces(db, record.moved);
  return name;
}
