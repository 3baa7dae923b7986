// A track's playable files: its version rows in the order of its lengths text, the labels
// shown for them, and the items the player steps through. The files panel uses the same
// rules for its rows.

import { parseDuration } from "../../catalogue/releases";
import { loadTrackVersions, readTrack, splitDurations, type TrackVersionRow } from "../../catalogue/store";
import type { Database } from "../../shell/host";
import { isVersionWords, normaliseName, versionLabel } from "../names";
import { fileNameOf } from "./helpers";
import type { PlayerItem } from "./types";

type DurationRow = Pick<TrackVersionRow, "duration">;

export function orderByDurations<R extends DurationRow>(durations: string | null | undefined, rows: readonly R[]): R[] {
  const tokens = splitDurations(durations);
  if (tokens.length === 0) return [...rows];
  const taken = new Set<number>();
  const out: R[] = [];
  for (const token of tokens) {
    const want = parseDuration(token);
    const at = rows.findIndex((row, i) => {
      if (taken.has(i) || row.duration == null || row.duration === "") return false;
      const have = parseDuration(row.duration);
      if (want === null || have === null) return row.duration === token;
      return Math.abs(have - want) <= 1;
    });
    if (at >= 0) {
      taken.add(at);
      out.push(rows[at]);
    }
  }
  rows.forEach((row, i) => {
    if (!taken.has(i)) out.push(row);
  });
  return out;
}

const escape = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
const EDGE = /^[\s\-–—_.,:;]+|[\s\-–—_.,:;]+$/g;
const BEFORE_ONLY = /^[\s0-9.)\]\-–—_]*$/;
const GROUP = /^(?:\(([^()[\]{}]*)\)|\[([^()[\]{}]*)\]|\{([^()[\]{}]*)\})$/;
const NUMBER_LEAD = /^[0-9]{1,4}\s*[.)\]]\s*/;

// Where the title's words stand in a text: each word letter by letter (an apostrophe may sit
// between letters), the words apart by anything but letters and digits, the whole standing
// alone.
function findTitle(text: string, words: readonly string[]): { start: number; end: number } | null {
  const word = (w: string) => [...w].map(escape).join("['’]?");
  const pattern = new RegExp(`(?<![\\p{L}\\p{N}])${words.map(word).join("[^\\p{L}\\p{N}]+")}(?![\\p{L}\\p{N}])`, "iu");
  const m = pattern.exec(text);
  return m ? { start: m.index, end: m.index + m[0].length } : null;
}

export function displayLabel(label: string | null | undefined, fileName: string | null | undefined, title: string): string {
  const file = fileName ?? "";
  const dot = file.lastIndexOf(".");
  const base = dot > 0 ? file.slice(0, dot) : file;
  const text = (label ?? "").trim() || base || file || "";
  const words = normaliseName(title).split(" ").filter((w) => w !== "");
  if (words.length === 0) return text;
  const found = findTitle(text, words);
  if (!found) return text;
  const before = text.slice(0, found.start);
  if (!BEFORE_ONLY.test(before)) {
    return isVersionWords(before) ? versionLabel(text, [title]) : text;
  }
  let rest = text.slice(found.end).replace(EDGE, "");
  const group = GROUP.exec(rest);
  if (group) rest = (group[1] ?? group[2] ?? group[3] ?? "").replace(EDGE, "");
  if (rest !== "") return rest;
  const stripped = text.replace(NUMBER_LEAD, "").trim();
  if (normaliseName(stripped) === normaliseName(title) && !/[()[\]{}]/.test(stripped)) return "Main";
  return file || text;
}

export function displayLabels(
  rows: readonly Pick<TrackVersionRow, "id" | "label" | "file">[],
  title: string,
): Map<string, string> {
  const out = new Map<string, string>();
  const used = new Set<string>();
  for (const row of rows) {
    let label = displayLabel(row.label, row.file, title) || row.file || "File";
    if (used.has(label) && row.file && row.file !== label) label = `${label} (${row.file})`;
    used.add(label);
    out.set(row.id, label);
  }
  return out;
}

const ARCHIVE = /\.(zip|rar|7z)$/i;

type FileRow = Pick<TrackVersionRow, "id" | "label" | "file" | "path" | "duration">;

// Rows with a path that is not an archive, as items; version labels come from `labels`.
export function playableVersions(rows: readonly FileRow[], labels: ReadonlyMap<string, string>): PlayerItem[] {
  return rows
    .filter((r) => r.path && !ARCHIVE.test(r.path))
    .map((r) => ({
      id: r.id,
      path: r.path!,
      label: labels.get(r.id) || r.file || "—",
      secs: parseDuration(r.duration),
      kind: "version" as const,
    }));
}

export function playableStems(rows: readonly FileRow[]): PlayerItem[] {
  return rows
    .filter((r) => r.path && !ARCHIVE.test(r.path))
    .map((r) => ({
      id: r.id,
      path: r.path!,
      label: r.file || fileNameOf(r.path!),
      secs: parseDuration(r.duration),
      kind: "stem" as const,
    }));
}

// What the main window's player connection loads for a track.
export async function loadPlayableTrack(
  db: Database,
  trackId: string,
): Promise<{ title: string; versions: PlayerItem[] } | null> {
  const track = await readTrack(db, trackId);
  if (!track) return null;
  const rows = (await loadTrackVersions(db, trackId)).filter((r) => r.kind === "version");
  const ordered = orderByDurations(track.durations, rows);
  const labels = displayLabels(ordered, track.title);
  return { title: track.title, versions: playableVersions(ordered, labels) };
}
