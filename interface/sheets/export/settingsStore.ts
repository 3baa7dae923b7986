// The export's options on this machine (never shared through the catalogue): read when the
// dialog opens, written after each successful export. Scope and lists are never kept.

import type { ExportPlatform } from "./exportData";
import { defaultExportSettings, type ExportField, type ExportScope, type ExportSettings } from "./exportTable";

export const EXPORT_SETTINGS_KEY = "kt.exportSettings";

function stored(): Record<string, unknown> | null {
  try {
    const raw = localStorage.getItem(EXPORT_SETTINGS_KEY);
    if (raw === null) return null;
    const value: unknown = JSON.parse(raw);
    return value !== null && typeof value === "object" && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

const DELIMITERS = new Set([",", ";", "\t"]);

// The defaults overlaid by what is stored. A stored value of the wrong kind is passed over
// so a damaged setting never breaks the dialog.
export function openingSettings(
  fields: readonly ExportField[],
  platforms: readonly ExportPlatform[],
  scope: ExportScope,
  listIds: readonly string[],
): ExportSettings {
  const base = defaultExportSettings(fields, platforms);
  const s = stored() ?? {};
  const out: ExportSettings = { ...base, scope, listIds: [...listIds] };
  if (typeof s.includeInProgress === "boolean") out.includeInProgress = s.includeInProgress;
  if (s.fields && typeof s.fields === "object" && !Array.isArray(s.fields)) {
    const f = { ...base.fields };
    for (const [k, v] of Object.entries(s.fields as Record<string, unknown>)) if (typeof v === "boolean") f[k] = v;
    out.fields = f;
  }
  if (Array.isArray(s.platformIds)) {
    const named = new Set(s.platformIds.filter((x): x is string => typeof x === "string"));
    out.platformIds = platforms.filter((p) => named.has(p.id)).map((p) => p.id);
  }
  if (typeof s.delimiter === "string" && DELIMITERS.has(s.delimiter)) out.delimiter = s.delimiter as ExportSettings["delimiter"];
  if (typeof s.bom === "boolean") out.bom = s.bom;
  if (typeof s.guard === "boolean") out.guard = s.guard;
  return out;
}

export function storeExportSettings(s: ExportSettings): void {
  try {
    const kept = {
      includeInProgress: s.includeInProgress,
      fields: s.fields,
      platformIds: s.platformIds,
      delimiter: s.delimiter,
      bom: s.bom,
      guard: s.guard,
    };
    localStorage.setItem(EXPORT_SETTINGS_KEY, JSON.stringify(kept));
  } catch {
    // Not keeping the options costs only the next export's starting point.
  }
}
