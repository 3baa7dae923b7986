// Giving cards their places. Nothing here runs in a transaction: every operation re-reads
// the columns it works on before it writes, and moves that must be undoable snapshot the
// places first and put them back on failure.

import type { Database } from "../../shell/host";
import {
  columnOfTrack,
  loadColumnOrder,
  loadStages,
  readLayout,
  snapshotPlaces,
  type BoardPlace,
  type MoveGroup,
  type Stage,
} from "./board";

const MIN_STEP = 1e-6;

// n new positions strictly between lo (the card above) and hi (the card below); null when
// the gap is too narrow to split.
export function spacedPositions(lo: number | null, hi: number | null, n: number): number[] | null {
  if (hi === null) {
    const base = lo ?? 0;
    return Array.from({ length: n }, (_, k) => base + k + 1);
  }
  if (lo === null) return Array.from({ length: n }, (_, k) => hi - n + k);
  const step = (hi - lo) / (n + 1);
  if (step < MIN_STEP) return null;
  return Array.from({ length: n }, (_, k) => lo + (k + 1) * step);
}

// Positions 1..n in the column's current order; touched times stay.
export async function renumberColumn(db: Database, stageId: string, stages: readonly Stage[]): Promise<void> {
  const order = await loadColumnOrder(db, stageId, stages);
  for (let k = 0; k < order.length; k++) {
    await db.execute("UPDATE tracks SET wip_sort = ? WHERE id = ?", [k + 1, order[k].id]);
  }
}

export async function restorePlaces(db: Database, places: readonly BoardPlace[]): Promise<void> {
  for (const p of places) {
    if ("touchedAt" in p) {
      await db.execute("UPDATE tracks SET wip_stage_id = ?, wip_sort = ?, touched_at = ? WHERE id = ?", [
        p.wipStageId,
        p.wipSort,
        p.touchedAt ?? null,
        p.id,
      ]);
    } else {
      await db.execute("UPDATE tracks SET wip_stage_id = ?, wip_sort = ? WHERE id = ?", [p.wipStageId, p.wipSort, p.id]);
    }
  }
}

// Moves the cards into the stage, consecutively and in their board order, just above the
// first card at or below `beforeId` that is not being moved (or at the end). A card that
// changes column is stamped as touched unless `touch` is off. When the gap is too narrow
// or a neighbour has no position the column is renumbered and the move tried again; after
// three attempts nothing is written.
export async function placeCards(
  db: Database,
  ids: readonly string[],
  stageId: string,
  beforeId: string | null = null,
  { touch = true }: { touch?: boolean } = {},
): Promise<void> {
  if (ids.length === 0) return;
  const stages = await loadStages(db);
  if (!stages.some((s) => s.id === stageId)) return;

  const rank = new Map<string, number>();
  for (const column of await readLayout(db, stages)) for (const c of column.cards) rank.set(c.id, rank.size);
  const cards = [...new Set(ids)].filter((id) => rank.has(id)).sort((a, b) => (rank.get(a) as number) - (rank.get(b) as number));
  if (cards.length === 0) return;

  const fromColumn = new Map<string, string | null>();
  for (const p of await snapshotPlaces(db, cards)) fromColumn.set(p.id, columnOfTrack(p.wipStageId, stages));
  const moving = new Set(cards);

  for (let attempt = 0; attempt < 3; attempt++) {
    const order = await loadColumnOrder(db, stageId, stages);
    const others = order.filter((c) => !moving.has(c.id));
    if (others.some((c) => c.sort === null)) {
      await renumberColumn(db, stageId, stages);
      continue;
    }
    let anchor = -1;
    const at = beforeId === null ? -1 : order.findIndex((c) => c.id === beforeId);
    if (at >= 0) {
      const below = order.slice(at).find((c) => !moving.has(c.id));
      if (below) anchor = others.indexOf(below);
    }
    const lo = anchor < 0 ? (others.length ? (others[others.length - 1].sort as number) : null) : anchor > 0 ? (others[anchor - 1].sort as number) : null;
    const hi = anchor < 0 ? null : (others[anchor].sort as number);
    const positions = spacedPositions(lo, hi, cards.length);
    if (!positions) {
      await renumberColumn(db, stageId, stages);
      continue;
    }
    for (let k = 0; k < cards.length; k++) {
      const stamp = touch && fromColumn.get(cards[k]) !== stageId;
      await db.execute(
        `UPDATE tracks SET wip_stage_id = ?, wip_sort = ?${stamp ? ", touched_at = datetime('now')" : ""} WHERE id = ?`,
        [stageId, positions[k], cards[k]],
      );
    }
    return;
  }
}

type Layout = Awaited<ReturnType<typeof readLayout>>;

function sameLayout(a: Layout, b: Layout): boolean {
  if (a.length !== b.length) return false;
  return a.every((col, k) => {
    const other = b[k];
    return (
      col.stageId === other.stageId &&
      col.cards.length === other.cards.length &&
      col.cards.every((c, i) => c.id === other.cards[i].id)
    );
  });
}

// Places of the affected cards; only the moved ones keep their touched time, so a restore
// leaves the neighbours' touched times alone.
async function affectedPlaces(db: Database, affected: readonly string[], moved: ReadonlySet<string>): Promise<BoardPlace[]> {
  return (await snapshotPlaces(db, affected)).map((p) => {
    if (moved.has(p.id)) return p;
    const { touchedAt: _drop, ...rest } = p;
    return rest;
  });
}

export interface MoveResult {
  before: BoardPlace[];
  after: BoardPlace[];
  changed: boolean;
}

// Runs the groups' moves, answering the places before and after for undo and redo. When
// the order ends as it was (a card dropped onto its own place), any renumbering is put
// back and nothing counts as changed. On failure the places are put back first.
export async function moveCards(db: Database, groups: readonly MoveGroup[]): Promise<MoveResult> {
  const stages = await loadStages(db);
  const layout = await readLayout(db, stages);
  const moved = new Set(groups.flatMap((g) => g.ids));
  const touchedColumns = new Set(groups.map((g) => g.stageId));
  for (const col of layout) if (col.cards.some((c) => moved.has(c.id))) touchedColumns.add(col.stageId);
  const affected = [...moved];
  for (const col of layout) {
    if (!touchedColumns.has(col.stageId)) continue;
    for (const c of col.cards) if (!moved.has(c.id)) affected.push(c.id);
  }
  const before = await affectedPlaces(db, affected, moved);
  try {
    for (const g of groups) await placeCards(db, g.ids, g.stageId, g.beforeId);
    const now = await readLayout(db, stages);
    if (sameLayout(layout, now)) {
      await restorePlaces(db, before);
      return { before, after: before, changed: false };
    }
    return { before, after: await affectedPlaces(db, affected, moved), changed: true };
  } catch (e) {
    await restorePlaces(db, before).catch(() => undefined);
    throw e;
  }
}

export type StepKind = "stage" | "card";

export interface StepPlan {
  groups: MoveGroup[];
  landed: number;
  // The one stage every group goes to, or null when they go to several.
  to: string | null;
}

// Plans a keyboard step of the given cards: to the neighbouring stage, or one card up or
// down within each column (the chosen cards close up as one block). Null when nothing moves.
export async function stepCards(db: Database, ids: readonly string[], kind: StepKind, dir: -1 | 1): Promise<StepPlan | null> {
  const stages = await loadStages(db);
  const chosen = new Set(ids);
  const groups: MoveGroup[] = [];
  const layout = await readLayout(db, stages);
  layout.forEach((column, k) => {
    const cards = column.cards;
    const mine = cards.filter((c) => chosen.has(c.id)).map((c) => c.id);
    if (mine.length === 0) return;
    if (kind === "stage") {
      const neighbour = stages[k + dir];
      if (neighbour) groups.push({ ids: mine, stageId: neighbour.id, beforeId: null });
      return;
    }
    const indexes = cards.map((c, i) => (chosen.has(c.id) ? i : -1)).filter((i) => i >= 0);
    const i = indexes[0];
    const j = indexes[indexes.length - 1];
    if (dir < 0) {
      if (i === 0) return;
      groups.push({ ids: mine, stageId: column.stageId, beforeId: cards[i - 1].id });
    } else {
      if (j === cards.length - 1) return;
      groups.push({ ids: mine, stageId: column.stageId, beforeId: cards[j + 2]?.id ?? null });
    }
  });
  if (groups.length === 0) return null;
  const targets = new Set(groups.map((g) => g.stageId));
  return {
    groups,
    landed: groups.reduce((n, g) => n + g.ids.length, 0),
    to: targets.size === 1 ? groups[0].stageId : null,
  };
}

// Gives every card without a position one below the placed cards of its column, in column
// order. Answers whether some column had such cards.
export async function placeUnplacedCards(db: Database): Promise<boolean> {
  const stages = await loadStages(db);
  // Columns hold disjoint cards, so every column's order can be read at once before any
  // card is written.
  const orders = await Promise.all(stages.map((s) => loadColumnOrder(db, s.id, stages)));
  let any = false;
  for (const order of orders) {
    const unplaced = order.filter((c) => c.sort === null);
    if (unplaced.length === 0) continue;
    any = true;
    let m = 0;
    for (const c of order) if (c.sort !== null && c.sort > m) m = c.sort;
    for (let k = 0; k < unplaced.length; k++) {
      await db.execute("UPDATE tracks SET wip_sort = ? WHERE id = ?", [m + k + 1, unplaced[k].id]);
    }
  }
  return any;
}
