// Small helpers the catalogue reads share; not part of the store's face.

import type { DatePrecision } from "./tracks";

// The value holds more than blanks.
export const hasText = (v: string | null | undefined): v is string => v != null && v.trim() !== "";

export function precision(v: string | null): DatePrecision | null {
  return v === "day" || v === "month" || v === "year" ? v : null;
}

export function groupBy<T>(rows: T[], key: (r: T) => string): Map<string, T[]> {
  const out = new Map<string, T[]>();
  for (const r of rows) {
    const k = key(r);
    const list = out.get(k);
    if (list) list.push(r);
    else out.set(k, [r]);
  }
  return out;
}
