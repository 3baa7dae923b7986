// What a column's values look like: statuses, dates, years, running numbers, tempos or plain
// numbers.

import { dateOrder, parseImportDate, statusWords } from "../cells";
import { yesNoLikeStatusWords } from "./targets";

export type ColumnType = "status" | "date" | "year" | "ordinal" | "bpm" | "numbers";

// `values`: the sampled non-blank, trimmed cells.
export function columnType(values: readonly string[]): ColumnType | undefined {
  const n = values.length;
  if (n === 0) return undefined;
  const order = dateOrder(values);
  let status = 0;
  let strong = 0;
  const distinct = new Set<string>();
  let tempo = 0;
  let small = 0;
  let pairs = 0;
  let increasing = 0;
  let previous: number | undefined;
  let years = 0;
  let dates = 0;
  for (const value of values) {
    const v = value.toLowerCase();
    const word = statusWords.get(v);
    if (word) {
      status++;
      if (word.strong) strong++;
      distinct.add(v);
    }
    const num = Number(v);
    if (v.trim() !== "" && Number.isFinite(num) && !v.includes(".") && !v.includes(",")) {
      if (num >= 40 && num <= 300) tempo++;
      if (num >= 0 && num <= 9999) small++;
      if (previous !== undefined) {
        pairs++;
        if (num > previous) increasing++;
      }
      previous = num;
    }
    if (/^(19|20)\d\d$/.test(v)) years++;
    if (!/^\d+$/.test(v)) {
      const reading = parseImportDate(value, order);
      if (reading && (reading.precision === "day" || reading.precision === "month")) dates++;
    }
  }
  const onlyWord = distinct.size === 1 ? [...distinct][0] : undefined;
  if (status >= 0.8 * n && strong > 0 && (onlyWord === undefined || yesNoLikeStatusWords.has(onlyWord))) return "status";
  if (dates >= 0.8 * n) return "date";
  if (years >= 0.8 * n) return "year";
  if (small >= 0.9 * n && pairs >= 4 && increasing >= 0.9 * pairs) return "ordinal";
  if (tempo >= 0.8 * n) return "bpm";
  if (small >= 0.9 * n) return "numbers";
  return undefined;
}
