// Each track's files across the indexes of several music folders: resolved per place,
// ranked, ties between places marked, gaps filled by project and stems-folder names, and
// other folders offered when the choice is not sure.

import type { FileEntry, PlaceIndex } from "../disk";
import {
  containsWords,
  folderTitle,
  hasBackupSegment,
  isInStems,
  isStemsFolderName,
  normaliseName,
  projectKey,
  stemsFolderTitle,
  withoutDatePrefix,
} from "../names";
import { isStrictlyUnder, isUnder, parentPath, pathKey, samePath } from "../paths";
import {
  folderOrder,
  folderRank,
  matchNames,
  placeIndexView,
  resolveTrackFiles,
  type MatchTrack,
  type NamedIndex,
  type TiedName,
  type TrackFiles,
} from "../trackfolders";
import { matchFilesToTracks, ownsNameHere } from "./matchFiles";

type Taken = ReadonlyMap<string, boolean>;

interface Candidate {
  found: TrackFiles;
  readonly rank: number[];
  root: string;
}

// A candidate whose rank is worked out when first compared: most tracks are found in one
// place and are sure, and their ranks are never read. The rank is that of the result as
// found (a tie between places marks `found` later without changing what the rank reads).
function candidate(track: MatchTrack, found: TrackFiles, root: string, projectHits: readonly string[]): Candidate {
  let rank: number[] | null = null;
  return {
    found,
    root,
    get rank() {
      return (rank ??= candidateRank(track, found, root, projectHits));
    },
  };
}

interface PlaceHits {
  index: NamedIndex;
  hits: FileEntry[];
  projectHits: string[];
  tied: TiedName | undefined;
  taken: Taken;
  projectTaken: Taken;
  chosen: string | null;
}

const nameSets = new WeakMap<readonly MatchTrack[], { length: number; names: ReadonlySet<string> }>();

// Every match name of a track list, one set per list.
export function allMatchNames(tracks: readonly MatchTrack[]): ReadonlySet<string> {
  const known = nameSets.get(tracks);
  if (known && known.length === tracks.length) return known.names;
  const names = new Set(tracks.flatMap((t) => matchNames(t)));
  nameSets.set(tracks, { length: tracks.length, names });
  return names;
}

const named = new WeakMap<PlaceIndex, { names: ReadonlySet<string>; index: NamedIndex }>();

function withNames(index: PlaceIndex, names: ReadonlySet<string>): NamedIndex {
  const known = named.get(index);
  if (known && known.names === names) return known.index;
  const out: NamedIndex = { ...index, names };
  named.set(index, { names, index: out });
  return out;
}

function compareRanks(a: readonly number[], b: readonly number[]): number {
  for (let i = 0; i < Math.max(a.length, b.length); i++) if ((a[i] ?? 0) !== (b[i] ?? 0)) return (a[i] ?? 0) - (b[i] ?? 0);
  return 0;
}

function candidateRank(track: MatchTrack, found: TrackFiles, root: string, projectHits: readonly string[]): number[] {
  const fr = found.versionsFolder !== null ? folderRank(track, found.versionsFolder, found.versions, root, projectHits) : [0, 0, 0, 0, 0, 0, 0];
  return [
    found.versions.length > 0 ? 1 : 0,
    fr[0],
    fr[1],
    fr[2],
    fr[3],
    found.projectFile !== null ? 1 : 0,
    found.stemsFolder !== null ? 1 : 0,
    fr[4],
    fr[5],
    fr[6],
  ];
}

function takenOf(byTrack: Map<string, { path: string }[]>): Map<string, boolean> {
  const taken = new Map<string, boolean>();
  for (const files of byTrack.values()) for (const f of files) taken.set(f.path, true);
  return taken;
}

export function findTrackFiles(indexes: readonly PlaceIndex[], tracks: readonly MatchTrack[]): Map<string, TrackFiles> {
  const names = allMatchNames(tracks);
  const places = indexes.map((i) => withNames(i, names));
  const best = new Map<string, TrackFiles>();
  const bestPlace = new Map<string, NamedIndex>();
  const candidates = new Map<string, Candidate[]>();
  const seen = new Map<string, PlaceHits[]>();

  for (const index of places) {
    const audio = matchFilesToTracks(index.audio, tracks);
    const projectFiles = index.projects.map((path) => ({ path, size: 0, mtime: 0 }));
    const projects = matchFilesToTracks(projectFiles, tracks);
    const taken = takenOf(audio.byTrack);
    const projectTaken = takenOf(projects.byTrack);

    const first = new Map<string, TrackFiles>();
    const added = new Map<string, number>();
    for (const track of tracks) {
      const hits = audio.byTrack.get(track.id) ?? [];
      const projectHits = (projects.byTrack.get(track.id) ?? []).map((p) => p.path);
      if (hits.length === 0 && projectHits.length === 0) continue;
      const found = resolveTrackFiles(track, hits, index, audio.tied.get(track.id), projectHits, taken, projectTaken);
      first.set(track.id, found);
      const own = new Set(hits.map((h) => h.path));
      for (const v of found.versions) if (!own.has(v.path)) added.set(v.path, (added.get(v.path) ?? 0) + 1);
    }
    const contested = new Set([...added].filter(([, n]) => n > 1).map(([p]) => p));

    for (const track of tracks) {
      let found = first.get(track.id);
      if (!found) continue;
      const hits = audio.byTrack.get(track.id) ?? [];
      const projectHits = (projects.byTrack.get(track.id) ?? []).map((p) => p.path);
      const tied = audio.tied.get(track.id);
      let trackTaken: Taken = taken;
      if (found.versions.some((v) => contested.has(v.path))) {
        const wider = new Map(taken);
        for (const p of contested) wider.set(p, true);
        trackTaken = wider;
        found = resolveTrackFiles(track, hits, index, tied, projectHits, trackTaken, projectTaken);
      }
      const own = candidate(track, found, index.root, projectHits);
      const list = candidates.get(track.id) ?? [];
      list.push(own);
      candidates.set(track.id, list);
      const placeHits = seen.get(track.id) ?? [];
      placeHits.push({ index, hits, projectHits, tied, taken: trackTaken, projectTaken, chosen: found.versionsFolder });
      seen.set(track.id, placeHits);

      const held = best.get(track.id);
      if (!held) {
        best.set(track.id, found);
        bestPlace.set(track.id, index);
        continue;
      }
      const heldRank = list.find((c) => c.found === held)?.rank ?? candidateRank(track, held, bestPlace.get(track.id)!.root, []);
      const order = compareRanks(own.rank, heldRank);
      if (order > 0) {
        best.set(track.id, found);
        bestPlace.set(track.id, index);
      } else if (
        order === 0 &&
        found.versions.length > 0 &&
        found.versionsFolder !== null &&
        held.versionsFolder !== null &&
        !samePath(found.versionsFolder, held.versionsFolder)
      ) {
        const newFirst = folderOrder(found.versionsFolder, held.versionsFolder) < 0;
        const [kept, other, keptPlace] = newFirst ? [found, held, index] : [held, found, bestPlace.get(track.id)!];
        const marked: TrackFiles = {
          ...kept,
          sure: false,
          why: [...(kept.why ?? []), { kind: "twoPlaces", folder: other.versionsFolder! }],
        };
        const keptCandidate = list.find((c) => c.found === kept);
        if (keptCandidate) keptCandidate.found = marked;
        best.set(track.id, marked);
        bestPlace.set(track.id, keptPlace);
      }
    }
  }

  projectByName(best, places, tracks);
  stemsFolderByName(best, places, tracks, bestPlace);

  for (const track of tracks) {
    const found = best.get(track.id);
    if (!found || found.sure) continue;
    const all = [...(candidates.get(track.id) ?? [])];
    for (const p of seen.get(track.id) ?? []) {
      const groups = new Map<string, FileEntry[]>();
      for (const hit of p.hits) {
        if (isInStems(hit.path, p.index.root, names)) continue;
        if (p.chosen !== null && isUnder(hit.path, p.chosen)) continue;
        const folder = parentPath(hit.path);
        const group = groups.get(folder);
        if (group) group.push(hit);
        else groups.set(folder, [hit]);
      }
      for (const group of groups.values()) {
        const more = resolveTrackFiles(track, group, p.index, p.tied, p.projectHits, p.taken, p.projectTaken);
        if (more.versions.length > 0) all.push(candidate(track, more, p.index.root, p.projectHits));
      }
    }
    const folderOf = (f: TrackFiles) => f.versionsFolder ?? f.projectFolder;
    const own = folderOf(found);
    const onlyShort = found.why?.length === 1 && found.why[0].kind === "short";
    const root = bestPlace.get(track.id)?.root ?? "";
    if (onlyShort && own !== null && all.every((c) => folderOf(c.found) !== null && samePath(folderOf(c.found)!, own)) && namedUpward(own, root, track)) {
      const sure: TrackFiles = { ...found, sure: true };
      delete sure.why;
      best.set(track.id, sure);
      continue;
    }
    all.sort(
      (a, b) =>
        compareRanks(b.rank, a.rank) || folderOrder(a.found.versionsFolder ?? "", b.found.versionsFolder ?? ""),
    );
    const alternatives: TrackFiles[] = [];
    const used: string[] = found.versionsFolder !== null ? [found.versionsFolder] : [];
    for (const c of all) {
      const folder = c.found.versionsFolder;
      if (folder === null || used.some((u) => samePath(u, folder))) continue;
      used.push(folder);
      const alternative = { ...c.found };
      delete alternative.alternatives;
      alternatives.push(alternative);
      if (alternatives.length === 3) break;
    }
    if (alternatives.length > 0) best.set(track.id, { ...found, alternatives });
  }
  return best;
}

// The folder or one above it within the root is named after the track.
function namedUpward(folder: string, root: string, track: MatchTrack): boolean {
  const names = matchNames(track);
  for (let at = folder; at !== "" && isUnder(at, root); ) {
    const normalised = normaliseName(withoutDatePrefix(at));
    if (names.some((n) => containsWords(normalised, n))) return true;
    if (samePath(at, root)) break;
    const up = parentPath(at);
    if (up === at) break;
    at = up;
  }
  return false;
}

function tracksNaming(tracks: readonly MatchTrack[], name: string): MatchTrack[] {
  return tracks.filter((t) => matchNames(t).includes(name));
}

export function projectByName(best: Map<string, TrackFiles>, indexes: readonly NamedIndex[], tracks: readonly MatchTrack[]): void {
  const byId = new Map(tracks.map((t) => [t.id, t]));
  let byKey: Map<string, string[]> | null = null;
  for (const [id, found] of best) {
    const track = byId.get(id);
    if (!track || found.versions.length === 0 || found.projectFile !== null) continue;
    if (byKey === null) {
      byKey = new Map();
      for (const index of indexes) {
        for (const project of index.projects) {
          if (hasBackupSegment(project)) continue;
          const key = projectKey(project);
          const list = byKey.get(key);
          if (list) list.push(project);
          else byKey.set(key, [project]);
        }
      }
    }
    const found2 = [...new Set(matchNames(track).flatMap((n) => byKey!.get(n) ?? []))];
    if (found2.length !== 1) continue;
    const project = found2[0];
    if (!ownsNameHere(project, track, tracksNaming(tracks, projectKey(project)))) continue;
    if ([...best.values()].some((other) => other.projectFile !== null && samePath(other.projectFile, project))) continue;
    best.set(id, { ...found, projectFile: project });
  }
}

const stemsMaps = new WeakMap<NamedIndex, Map<string, string[]>>();

// Folders of stems filed under the clean name of the track they are named for.
export function stemsFoldersByName(index: NamedIndex): ReadonlyMap<string, readonly string[]> {
  const known = stemsMaps.get(index);
  if (known) return known;
  const out = new Map<string, string[]>();
  const file = (name: string, folder: string) => {
    if (name === "") return;
    const list = out.get(name);
    if (list) list.push(folder);
    else out.set(name, [folder]);
  };
  for (const { folder } of placeIndexView(index).byDir.values()) {
    if (!isStrictlyUnder(folder, index.root)) continue;
    const name = withoutDatePrefix(folder);
    if (stemsFolderTitle(name) !== null) {
      let rest: string | null = null;
      const isStems = isStemsFolderName(name, (n) => {
        rest ??= n;
        return true;
      });
      if (isStems && rest !== null) {
        file(rest, folder);
        continue;
      }
      if (isStems) continue;
    }
    const parent = parentPath(folder);
    if (isStrictlyUnder(parent, index.root) && isStemsFolderName(withoutDatePrefix(parent), () => false)) {
      file(folderTitle(name), folder);
    }
  }
  stemsMaps.set(index, out);
  return out;
}

export function stemsFolderByName(
  best: Map<string, TrackFiles>,
  indexes: readonly NamedIndex[],
  tracks: readonly MatchTrack[],
  bestPlace: ReadonlyMap<string, NamedIndex> = new Map(),
): void {
  for (const track of tracks) {
    const found = best.get(track.id);
    if (found && found.stems.length > 0) continue;
    const names = matchNames(track);
    if (names.every((n) => n.length < 6)) continue;
    const place = found ? bestPlace.get(track.id) : undefined;
    const searched = place ? [place] : indexes;
    const folders: { folder: string; index: NamedIndex }[] = [];
    for (const index of searched) {
      const map = stemsFoldersByName(index);
      for (const name of names) {
        for (const folder of map.get(name) ?? []) {
          if (!folders.some((f) => samePath(f.folder, folder))) folders.push({ folder, index });
        }
      }
    }
    if (folders.length !== 1) continue;
    const { folder, index } = folders[0];
    if ([...best.values()].some((o) => o.stemsFolder !== null && samePath(o.stemsFolder, folder))) continue;
    if (found?.versionsFolder && isUnder(found.versionsFolder, folder)) continue;
    if (!names.every((n) => ownsNameHere(folder, track, tracksNaming(tracks, n)))) continue;
    const files = placeIndexView(index).byDir.get(pathKey(folder))?.files ?? [];
    const stems = files.map((f) => ({ path: f.path, size: f.size }));
    if (found) best.set(track.id, { ...found, stemsFolder: folder, stems });
    else {
      best.set(track.id, {
        versionsFolder: null,
        versions: [],
        stemsFolder: folder,
        stems,
        projectFile: null,
        projectFolder: null,
        sure: true,
      });
    }
  }
}
