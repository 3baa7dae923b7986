// Which fields each view of the catalogue table shows as columns (a list, all tracks,
// unfiled tracks), and how the columns share the spare width. The order of the fields is
// the one field layout of the catalogue; only the choice of columns is per view.

import { setSharedSetting } from "../store";

export type Visibility = Record<string, boolean>;
export type VisibilityByView = Record<string, Visibility>;

const KEY = "kt.listVisByList";

export const defaultColumnVisibility: Readonly<Visibility> = {
  platforms: true,
  codes: true,
  genresub: false,
  mood: false,
  usecase: false,
  tags: false,
  versions: false,
  stems: false,
  notes: false,
  desc: false,
  projectFolder: false,
  projectFile: false,
  versionsFolder: false,
};

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === "object" && v !== null && !Array.isArray(v);

// The stored object; in each view's entry the older isrc, iswc and upc entries become one
// codes entry, on when any of them was on. Unreadable storage counts as empty.
export function loadColumnVisibility(): VisibilityByView {
  let parsed: unknown;
  try {
    const raw = localStorage.getItem(KEY);
    parsed = raw ? JSON.parse(raw) : {};
  } catch {
    return {};
  }
  if (!isObject(parsed)) return {};
  const out: VisibilityByView = {};
  for (const [view, entry] of Object.entries(parsed)) {
    if (!isObject(entry)) continue;
    const vis: Visibility = {};
    let legacy: boolean | undefined;
    for (const [key, on] of Object.entries(entry)) {
      if (typeof on !== "boolean") continue;
      if (key === "isrc" || key === "iswc" || key === "upc") legacy = (legacy ?? false) || on;
      else vis[key] = on;
    }
    if (legacy !== undefined && !("codes" in vis)) vis.codes = legacy;
    out[view] = vis;
  }
  return out;
}

// A view's visibility: the defaults, every enabled check on, then the view's own entries.
// Without its own Key entry, Key is shown exactly when BPM is.
export function columnVisibility(stored: VisibilityByView, view: string, enabledCheckIds: readonly string[]): Visibility {
  const own = stored[view] ?? {};
  const out: Visibility = { ...defaultColumnVisibility };
  for (const id of enabledCheckIds) out[`check:${id}`] = true;
  Object.assign(out, own);
  if (!("musicalKey" in own)) out.musicalKey = !!out.bpm;
  return out;
}

// Sets some columns of a view and stores the whole object. Key keeps following BPM while
// the view has no Key entry of its own and the new Key equals what BPM gives.
export function changeColumnVisibility(
  stored: VisibilityByView,
  view: string,
  enabledCheckIds: readonly string[],
  changes: Visibility,
): VisibilityByView {
  const before = stored[view] ?? {};
  const current = columnVisibility(stored, view, enabledCheckIds);
  const next: Visibility = { ...current, ...changes };
  const entry: Visibility = { ...before };
  for (const [key, on] of Object.entries(changes)) if (key !== "musicalKey") entry[key] = on;
  const followsBpm = !("musicalKey" in before);
  if ("musicalKey" in changes) {
    if (followsBpm && changes.musicalKey === !!next.bpm) delete entry.musicalKey;
    else entry.musicalKey = changes.musicalKey;
  }
  const out = { ...stored, [view]: entry };
  setSharedSetting(KEY, JSON.stringify(out));
  return out;
}

// The view back to the default columns ("Reset columns").
export function resetColumnVisibility(stored: VisibilityByView, view: string): VisibilityByView {
  const out = { ...stored };
  delete out[view];
  setSharedSetting(KEY, JSON.stringify(out));
  return out;
}

export function columnGrow(key: string): number {
  if (key.startsWith("check:")) return 0.6;
  if (key.startsWith("attr:")) return 1.3;
  switch (key) {
    case "projectFolder":
    case "projectFile":
    case "versionsFolder":
    case "codes":
      return 0.6;
    case "genresub":
      return 1.6;
    case "mood":
      return 1.3;
    case "usecase":
      return 1.5;
    default:
      return 0.5;
  }
}

export function columnAlign(key: string): "left" | "center" {
  return key === "genresub" || key === "mood" || key === "usecase" || key.startsWith("attr:") ? "left" : "center";
}
