// Named choices of columns that a view can take at once, and which of them a view's
// columns amount to.

import type { Visibility } from "../table";

export type ColumnPresetId = "distribution" | "metadata" | "technical" | "all";

export interface ColumnPreset {
  id: ColumnPresetId;
  // English; views translate them.
  name: string;
  hint: string;
  // The keys it turns on; every other enabled key is turned off. `all` turns on every key.
  keys: readonly string[] | "all";
}

export const columnPresets: readonly ColumnPreset[] = [
  { id: "distribution", name: "Distribution", hint: "Where each track is published", keys: ["platforms", "versions"] },
  {
    id: "metadata",
    name: "Metadata",
    hint: "What the track is — for filling in",
    keys: ["genresub", "mood", "usecase", "attr:instruments", "attr:vocals", "tags", "desc"],
  },
  { id: "technical", name: "Technical", hint: "Codes, versions, stems, files", keys: ["codes", "versions", "stems", "projectFolder", "projectFile", "versionsFolder"] },
  { id: "all", name: "All", hint: "Every column", keys: "all" },
];

export function presetVisibility(preset: ColumnPreset, enabledKeys: readonly string[]): Visibility {
  const out: Visibility = {};
  for (const key of enabledKeys) out[key] = preset.keys === "all" || preset.keys.includes(key);
  return out;
}

// The first preset that agrees with the view on every enabled key, or null.
export function matchingPreset(visibility: Readonly<Visibility>, enabledKeys: readonly string[]): ColumnPreset | null {
  for (const preset of columnPresets) {
    const want = presetVisibility(preset, enabledKeys);
    if (enabledKeys.every((k) => !!visibility[k] === want[k])) return preset;
  }
  return null;
}

// The placement after a field is dropped on another row of it: the field takes the row's
// place (after it when moving down, before it when moving up), so a field dropped on a zone
// marker crosses that zone's border. Nothing lands before the first marker; a marker never
// moves. Null when the drop changes nothing.
export function dropOrder(order: readonly string[], activeKey: string, overKey: string, isMarker: (key: string) => boolean): string[] | null {
  const from = order.indexOf(activeKey);
  const to = order.indexOf(overKey);
  if (from < 0 || to < 0 || from === to || isMarker(activeKey) || to === 0) return null;
  const out = [...order];
  out.splice(from, 1);
  out.splice(to, 0, activeKey);
  return out;
}
