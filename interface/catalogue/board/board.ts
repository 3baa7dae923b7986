// The in-progress board: its stages, their palette, and where each card sits. A track is on
// the board exactly when its stage is in_progress; its column is its wip_stage_id when that
// names a stage, else the first stage. Positions (wip_sort) are REAL numbers that only
// order cards, so a move writes just the moved cards.

import type { Database } from "../../shell/host";
import { russianText, translate } from "../../shell/texts";
import { placeholders, sliced } from "../../lib/batches";
import type { Track } from "../store";

export interface Stage {
  id: string;
  name: string;
  color: number;
  sortOrder: number;
}

export interface BoardColumn {
  stage: Stage;
  editable: boolean;
  tracks: Track[];
}

// A card's place as read for undo. Without `touchedAt` (absent, not null) a restore leaves
// the track's touched time alone.
export interface BoardPlace {
  id: string;
  wipStageId: string | null;
  wipSort: number | null;
  touchedAt?: string | null;
}

// Move these cards into this stage, just above `beforeId` (null: at the end).
export interface MoveGroup {
  ids: string[];
  stageId: string;
  beforeId: string | null;
}

export interface ColumnCard {
  id: string;
  sort: number | null;
}

// ---- stages and their names ----

// The starting stages in their stored order, with their palette colours.
export const seedStages: readonly { name: string; color: number }[] = [
  { name: "Idea", color: 7 },
  { name: "Writing", color: 9 },
  { name: "Arrangement", color: 10 },
  { name: "Mix", color: 11 },
  { name: "Master", color: 2 },
  { name: "Waiting for feedback", color: 0 },
];

// A seed stage's name stored in English or in Russian shows in the current language.
export function stageDisplayName(name: string): string {
  for (const seed of seedStages) {
    if (name === seed.name || name === russianText(seed.name)) return translate(seed.name);
  }
  return name;
}

export const stageNameSuggestions = (): string[] =>
  [
    "Idea", "Demo", "Sound design", "Writing", "Arrangement", "Recording", "Vocals", "Editing",
    "Mix", "Mix revisions", "Master", "Waiting for feedback", "Sent to client", "Approved", "Let it rest",
  ].map((n) => translate(n));

const sameName = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

// Null when the name may be used; "" (a problem without words) for a blank name; a sentence
// naming the other stage when one already has this name.
export function stageNameProblem(stages: readonly Stage[], name: string, except?: string | null): string | null {
  if (name.trim() === "") return "";
  const other = stages.find((s) => s.id !== except && sameName(s.name, name));
  return other ? translate("There is already a stage called {name}.", { name: other.name }) : null;
}

export async function loadStages(db: Database): Promise<Stage[]> {
  const rows = await db.select<{ id: string; name: string; color: unknown; sort_order: number }>(
    "SELECT id, name, color, sort_order FROM wip_stages ORDER BY sort_order, rowid",
  );
  return rows.map((r) => {
    const color = Number(r.color);
    return {
      id: r.id,
      name: stageDisplayName(r.name),
      color: r.color === null || r.color === "" || !Number.isFinite(color) ? 0 : color,
      sortOrder: Number(r.sort_order),
    };
  });
}

// ---- palette ----

export interface StageColour {
  name: string;
  h: string;
  h2: string;
  h3: string;
  h4: string;
}

const PALETTE: readonly (readonly [string, string, string, string, string])[] = [
  ["Red", "#fda19a", "#fdc9c4", "#572825", "#281311"],
  ["Orange", "#fea668", "#fdccac", "#532d0f", "#261509"],
  ["Amber", "#e7b643", "#f0d49b", "#483400", "#211805"],
  ["Lime", "#bbc855", "#d5dea2", "#373c09", "#191b07"],
  ["Green", "#81d584", "#b7e6b7", "#1e4120", "#0f1e0f"],
  ["Teal", "#34dbb9", "#9ee9d4", "#004336", "#041f18"],
  ["Cyan", "#11d6e7", "#96e7f1", "#064045", "#011e21"],
  ["Sky", "#6cc9fd", "#aedffd", "#033d57", "#071c27"],
  ["Blue", "#9ebdff", "#c6d8fd", "#26365c", "#11192a"],
  ["Violet", "#c3b0fd", "#dad0ff", "#3b3058", "#1b1628"],
  ["Magenta", "#eb9def", "#f3c6f5", "#4a2a4c", "#221422"],
  ["Rose", "#ff99c2", "#fec5da", "#53273a", "#26121a"],
];

// Palette entries 1 to 12; the names are translated when asked for.
export function stageColours(): StageColour[] {
  return PALETTE.map(([name, h, h2, h3, h4]) => ({ name: translate(name), h, h2, h3, h4 }));
}

// Any index outside 1..12 has no colour.
export function stageColour(index: number): StageColour | undefined {
  if (!Number.isInteger(index) || index < 1 || index > PALETTE.length) return undefined;
  const [name, h, h2, h3, h4] = PALETTE[index - 1];
  return { name: translate(name), h, h2, h3, h4 };
}

export function stageColourVars(index: number): Record<"--h" | "--h2" | "--h3" | "--h4", string> | undefined {
  const c = stageColour(index);
  return c && { "--h": c.h, "--h2": c.h2, "--h3": c.h3, "--h4": c.h4 };
}

// ---- columns ----

export function columnOfTrack(stageId: string | null | undefined, stages: readonly Stage[]): string | null {
  if (stageId && stages.some((s) => s.id === stageId)) return stageId;
  return stages[0]?.id ?? null;
}

const COLUMN_CONDITION =
  "stage = 'in_progress' AND (wip_stage_id = ? OR (? = 1 AND (wip_stage_id IS NULL OR wip_stage_id NOT IN (SELECT id FROM wip_stages))))";
const COLUMN_ORDER = "ORDER BY wip_sort IS NULL, wip_sort, added_at DESC, rowid DESC";

// The column's cards in card order. The first stage also holds the cards whose stage is
// unset or gone.
export async function loadColumnOrder(db: Database, stageId: string, stages: readonly Stage[]): Promise<ColumnCard[]> {
  const first = stages[0]?.id === stageId ? 1 : 0;
  const rows = await db.select<{ id: string; wip_sort: number | null }>(
    `SELECT id, wip_sort FROM tracks WHERE ${COLUMN_CONDITION} ${COLUMN_ORDER}`,
    [stageId, first],
  );
  return rows.map((r) => ({ id: r.id, sort: r.wip_sort === null ? null : Number(r.wip_sort) }));
}

// In memory: placed before unplaced, by position, then by id as plain text.
function compareCards(a: Track, b: Track): number {
  const ua = a.wipSort === null || a.wipSort === undefined;
  const ub = b.wipSort === null || b.wipSort === undefined;
  if (ua !== ub) return ua ? 1 : -1;
  if (!ua && a.wipSort !== b.wipSort) return (a.wipSort as number) - (b.wipSort as number);
  return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

export function pseudoStage(): Stage {
  return { id: "", name: translate("In progress"), color: 0, sortOrder: 0 };
}

export function boardColumns(stages: readonly Stage[], tracks: readonly Track[]): BoardColumn[] {
  const onBoard = tracks.filter((t) => t.stage === "in_progress");
  if (stages.length === 0) {
    return [{ stage: pseudoStage(), editable: false, tracks: [...onBoard].sort(compareCards) }];
  }
  const byStage = new Map<string, Track[]>(stages.map((s) => [s.id, []]));
  for (const t of onBoard) byStage.get(columnOfTrack(t.wipStageId, stages) as string)?.push(t);
  return stages.map((stage) => ({ stage, editable: true, tracks: (byStage.get(stage.id) ?? []).sort(compareCards) }));
}

// Places of the given tracks that exist, in the given order, with their touched times.
export async function snapshotPlaces(db: Database, ids: readonly string[]): Promise<BoardPlace[]> {
  const found = new Map<string, BoardPlace>();
  for (const slice of sliced(ids)) {
    const rows = await db.select<{ id: string; wip_stage_id: string | null; wip_sort: number | null; touched_at: string | null }>(
      `SELECT id, wip_stage_id, wip_sort, touched_at FROM tracks WHERE id IN (${placeholders(slice.length)})`,
      [...slice],
    );
    for (const r of rows) {
      found.set(r.id, {
        id: r.id,
        wipStageId: r.wip_stage_id,
        wipSort: r.wip_sort === null ? null : Number(r.wip_sort),
        touchedAt: r.touched_at,
      });
    }
  }
  const out: BoardPlace[] = [];
  const seen = new Set<string>();
  for (const id of ids) {
    const p = found.get(id);
    if (p && !seen.has(id)) {
      out.push(p);
      seen.add(id);
    }
  }
  return out;
}

// Every column's card order, stage by stage.
export async function readLayout(db: Database, stages: readonly Stage[]): Promise<{ stageId: string; cards: ColumnCard[] }[]> {
  const out: { stageId: string; cards: ColumnCard[] }[] = [];
  for (const s of stages) out.push({ stageId: s.id, cards: await loadColumnOrder(db, s.id, stages) });
  return out;
}

// Which column each given card sits in; ids not on the board are left out.
export async function stageOfCards(db: Database, ids: readonly string[]): Promise<Map<string, string>> {
  const wanted = new Set(ids);
  const out = new Map<string, string>();
  const stages = await loadStages(db);
  for (const column of await readLayout(db, stages)) {
    for (const c of column.cards) if (wanted.has(c.id)) out.set(c.id, column.stageId);
  }
  return out;
}

export async function stageCounts(db: Database, stages: readonly Stage[]): Promise<Map<string, number>> {
  const out = new Map<string, number>();
  for (const column of await readLayout(db, stages)) out.set(column.stageId, column.cards.length);
  return out;
}

// The card to select when `id` leaves the board: below it, above it, the first card of the
// nearest non-empty column to the right, the last of the nearest to the left, or null.
export function nextCardAfter(columns: readonly BoardColumn[], id: string): string | null {
  const ci = columns.findIndex((c) => c.tracks.some((t) => t.id === id));
  if (ci < 0) return null;
  const cards = columns[ci].tracks;
  const i = cards.findIndex((t) => t.id === id);
  if (i + 1 < cards.length) return cards[i + 1].id;
  if (i > 0) return cards[i - 1].id;
  for (let k = ci + 1; k < columns.length; k++) if (columns[k].tracks.length) return columns[k].tracks[0].id;
  for (let k = ci - 1; k >= 0; k--) {
    const t = columns[k].tracks;
    if (t.length) return t[t.length - 1].id;
  }
  return null;
}

// The ids by their place on the board; ids not on it keep their order at the end.
export function boardOrder(columns: readonly BoardColumn[], ids: readonly string[]): string[] {
  const rank = new Map<string, number>();
  let n = 0;
  for (const c of columns) for (const t of c.tracks) rank.set(t.id, n++);
  const on = ids.filter((id) => rank.has(id)).sort((a, b) => (rank.get(a) as number) - (rank.get(b) as number));
  return [...on, ...ids.filter((id) => !rank.has(id))];
}

export function canStepCards(columns: readonly BoardColumn[], ids: readonly string[]): { prev: boolean; next: boolean } {
  if (columns.length < 2) return { prev: false, next: false };
  const wanted = new Set(ids);
  const inColumn = (k: number) => columns[k].tracks.some((t) => wanted.has(t.id));
  let prev = false;
  let next = false;
  columns.forEach((_, k) => {
    if (!inColumn(k)) return;
    if (k > 0) prev = true;
    if (k < columns.length - 1) next = true;
  });
  return { prev, next };
}

// ---- the untouched rule ----

export type UntouchedSetting = 1 | 2 | 4 | "off";

const WEEK_MS = 604_800_000;

// Whole weeks since the track's last own edit, when they reach the setting; else null.
// SQLite times carry no zone and are UTC.
export function untouchedWeeks(
  touchedAt: string | null | undefined,
  now: number | Date,
  setting: UntouchedSetting,
): number | null {
  if (setting === "off" || !touchedAt) return null;
  let text = touchedAt.replace(" ", "T");
  if (!/(Z|[+-]\d{2}:?\d{2})$/.test(text)) text += "Z";
  const t = Date.parse(text);
  if (Number.isNaN(t)) return null;
  const weeks = Math.floor((Number(now) - t) / WEEK_MS);
  return weeks >= setting ? weeks : null;
}
