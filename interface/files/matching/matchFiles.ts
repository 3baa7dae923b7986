// Which tracks a file carries the name of: the longest name wins, and equal names are
// narrowed by a year or catalogue number in the file's path.

import { cleanName, endsCleanly, nameStarts, parseMarketplaceName, splitStem } from "../names";
import { splitSegments, stemName } from "../paths";
import { matchNames, numberPrefixCovers, type MatchTrack, type TiedName } from "../trackfolders";

export interface NameEntry {
  trackId: string;
  name: string;
  raw: string;
  past: boolean;
}

export interface NameIndex {
  byName: Map<string, NameEntry[]>;
  longest: number;
}

export interface MatchResult<F> {
  byTrack: Map<string, F[]>;
  tied: Map<string, TiedName>;
}

const indexes = new WeakMap<readonly MatchTrack[], { length: number; index: NameIndex }>();

export function nameIndex(tracks: readonly MatchTrack[]): NameIndex {
  const known = indexes.get(tracks);
  if (known && known.length === tracks.length) return known.index;
  const byName = new Map<string, NameEntry[]>();
  let longest = 0;
  for (const track of tracks) {
    const counted = new Set(matchNames(track));
    const title = cleanName(track.title);
    for (const raw of new Set(track.names)) {
      const name = cleanName(raw);
      if (!counted.has(name)) continue;
      const list = byName.get(name) ?? [];
      if (list.some((e) => e.trackId === track.id)) continue;
      list.push({ trackId: track.id, name, raw, past: name !== title });
      byName.set(name, list);
      longest = Math.max(longest, name.split(" ").length);
    }
  }
  const index = { byName, longest };
  indexes.set(tracks, { length: tracks.length, index });
  return index;
}

export function pathPointsToTrack(path: string, track: MatchTrack): boolean {
  const segments = splitSegments(path).map((s) => s.trim());
  if (track.year !== null && track.year !== undefined && segments.includes(String(track.year))) return true;
  if (track.catalogNo === null || track.catalogNo === undefined) return false;
  return segments.some((s) => numberPrefixCovers(s, track.catalogNo));
}

function candidatesOf(stem: string, index: NameIndex): NameEntry[] {
  const market = parseMarketplaceName(stem);
  if (market) {
    const seen = new Set<string>();
    return (index.byName.get(market.title) ?? []).filter((e) => !seen.has(e.trackId) && seen.add(e.trackId));
  }
  const split = splitStem(stem);
  let kept: NameEntry[] = [];
  let keptLength = 0;
  for (const start of nameStarts(split.words)) {
    let run = "";
    for (let end = start + 1; end <= Math.min(split.words.length, start + index.longest); end++) {
      run = end === start + 1 ? split.words[start] : `${run} ${split.words[end - 1]}`;
      const entries = index.byName.get(run);
      if (!entries || !endsCleanly(split, start, end)) continue;
      if (run.length > keptLength) {
        kept = [...entries];
        keptLength = run.length;
      } else if (run.length === keptLength) {
        for (const e of entries) if (!kept.some((k) => k.trackId === e.trackId)) kept.push(e);
      }
    }
  }
  return kept;
}

export function matchFilesToTracks<F extends { path: string }>(files: readonly F[], tracks: readonly MatchTrack[]): MatchResult<F> {
  const index = nameIndex(tracks);
  const byId = new Map(tracks.map((t) => [t.id, t]));
  const byTrack = new Map<string, F[]>();
  const tied = new Map<string, TiedName>();
  for (const file of files) {
    let candidates = candidatesOf(stemName(file.path), index);
    if (candidates.length > 1) {
      const pointed = candidates.filter((c) => pathPointsToTrack(file.path, byId.get(c.trackId)!));
      if (pointed.length === 1) candidates = pointed;
      else {
        for (const c of candidates) {
          if (tied.has(c.trackId)) continue;
          const other = candidates.find((o) => o.trackId !== c.trackId)!;
          tied.set(c.trackId, { name: c.raw, past: c.past, otherTitle: byId.get(other.trackId)!.title });
        }
      }
    }
    for (const c of candidates) {
      const list = byTrack.get(c.trackId);
      if (list) list.push(file);
      else byTrack.set(c.trackId, [file]);
    }
  }
  return { byTrack, tied };
}

// The track may take a file or folder by this name: no other track carries the name, or
// the path points to this track alone.
export function ownsNameHere(path: string, track: MatchTrack, tracksWithName: readonly MatchTrack[]): boolean {
  if (tracksWithName.length <= 1) return true;
  const pointed = tracksWithName.filter((t) => pathPointsToTrack(path, t));
  return pointed.length === 1 && pointed[0].id === track.id;
}
