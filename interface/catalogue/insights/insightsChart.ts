// The figures behind Insights: which lists the chart draws, and its columns per year or per
// month. Pure; the view recomputes them from the loaded tracks on every change.

import { SEED_LIST_ID } from "../lists";
import type { Track } from "../store";

type ChartTrack = Pick<Track, "listId" | "catalogDate">;

export const EN_MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"] as const;
export const RU_MONTHS = ["Янв", "Фев", "Мар", "Апр", "Май", "Июн", "Июл", "Авг", "Сен", "Окт", "Ноя", "Дек"] as const;

// The year in a catalogue date's first four characters; none unless a positive number.
export function trackYear(t: Pick<Track, "catalogDate">): number | null {
  const year = Number((t.catalogDate ?? "").slice(0, 4));
  return Number.isInteger(year) && year > 0 ? year : null;
}

// The month (1–12) in characters six and seven; none otherwise.
export function trackMonth(t: Pick<Track, "catalogDate">): number | null {
  const month = Number((t.catalogDate ?? "").slice(5, 7));
  return Number.isInteger(month) && month >= 1 && month <= 12 ? month : null;
}

// A track without a list is charted under the seed list.
const chartList = (t: ChartTrack) => t.listId ?? SEED_LIST_ID;

// The lists holding at least one catalogue track, in list order.
export function shownLists<L extends { id: string }>(tracks: readonly ChartTrack[], lists: readonly L[]): L[] {
  const used = new Set(tracks.map(chartList));
  return lists.filter((l) => used.has(l.id));
}

export interface YearBounds {
  first: number;
  last: number;
  latestDated: number;
}

// From the earliest dated year to the later of the latest one and the current year; none
// without dated tracks.
export function yearBounds(tracks: readonly ChartTrack[], currentYear: number): YearBounds | null {
  let first = Infinity;
  let latest = -Infinity;
  for (const t of tracks) {
    const y = trackYear(t);
    if (y === null) continue;
    first = Math.min(first, y);
    latest = Math.max(latest, y);
  }
  if (first === Infinity) return null;
  return { first, last: Math.max(latest, currentYear), latestDated: latest };
}

export interface ChartColumn {
  key: string;
  label: string;
  // Count per shown list (switched-off lists left out), and their sum.
  byList: Record<string, number>;
  total: number;
  year?: number;
}

function column(key: string, label: string, listIds: readonly string[], year?: number): ChartColumn {
  return { key, label, byList: Object.fromEntries(listIds.map((id) => [id, 0])), total: 0, year };
}

function add(col: ChartColumn, listId: string): void {
  if (!(listId in col.byList)) return;
  col.byList[listId] += 1;
  col.total += 1;
}

// One column per year of the bounds, labelled '19; `listIds` are the included lists.
export function yearColumns(tracks: readonly ChartTrack[], bounds: YearBounds, listIds: readonly string[]): ChartColumn[] {
  const cols: ChartColumn[] = [];
  for (let y = bounds.first; y <= bounds.last; y++) cols.push(column(String(y), "'" + String(y).slice(-2), listIds, y));
  for (const t of tracks) {
    const y = trackYear(t);
    if (y !== null) add(cols[y - bounds.first], chartList(t));
  }
  return cols;
}

export function monthColumns(tracks: readonly ChartTrack[], year: number, listIds: readonly string[], labels: readonly string[]): ChartColumn[] {
  const cols = labels.map((label, i) => column(String(i + 1), label, listIds));
  for (const t of tracks) {
    if (trackYear(t) !== year) continue;
    const m = trackMonth(t);
    if (m !== null) add(cols[m - 1], chartList(t));
  }
  return cols;
}

// A stack's height in percent of the chart: its share of the largest column (at least 1)
// of 84 %; the view adds 3 px.
export function stackPercent(total: number, columns: readonly ChartColumn[]): number {
  const max = Math.max(1, ...columns.map((c) => c.total));
  return (total / max) * 84;
}
