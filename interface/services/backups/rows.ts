// The backups list: one row per file name across this computer's folder and the second
// folder, and the names of the computers the copies came from.

import type { BackupEntry, BackupPlace } from "./commands";

export interface BackupRow {
  key: string;
  when: number;
  size: number;
  places: BackupPlace[];
  device: string;
  intact: boolean;
  // The entry a restore uses: an intact one, this computer's preferred.
  source: BackupEntry;
}

export function mergeBackupRows(entries: readonly BackupEntry[]): BackupRow[] {
  const rows = new Map<string, BackupRow>();
  for (const e of entries) {
    const row = rows.get(e.name);
    if (!row) {
      rows.set(e.name, { key: e.name, when: e.when, size: e.size, places: [e.place], device: e.device, intact: e.intact, source: e });
      continue;
    }
    if (!row.places.includes(e.place)) row.places.push(e.place);
    if (e.intact) {
      row.intact = true;
      if (!row.source.intact || (row.source.place !== "local" && e.place === "local")) row.source = e;
    }
  }
  return [...rows.values()].sort((a, b) => b.when - a.when);
}

// A device tag reads "{computer}.{suffix}"; the computer's name is the part before the dot.
export function deviceName(tag: string): string {
  const dot = tag.indexOf(".");
  return dot >= 0 ? tag.slice(0, dot) : tag;
}

export type DeviceLabel = { name: string; another: boolean } | null;

// Where a copy came from, when not from this computer: another computer's name, or the
// same name on another installation ("another studio").
export function deviceLabel(rowTag: string, thisTag: string): DeviceLabel {
  if (!rowTag || rowTag === thisTag) return null;
  const name = deviceName(rowTag);
  if (name !== deviceName(thisTag)) return { name, another: false };
  if (rowTag.includes(".") && thisTag.includes(".")) return { name, another: true };
  return null;
}
