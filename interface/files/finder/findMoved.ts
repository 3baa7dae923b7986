// For every moved track, where its folders and project went and how sure that is.

import { normaliseName } from "../names";
import { baseName, isUnder, joinPath, movedPrefixes, pathKey, relativeRest, samePath, stemName, volumeRootOf } from "../paths";
import type { LinkedTrack } from "../storage";
import { findArchives, zipOnlyOption } from "./archives";
import { countVerified, findProject, folderCandidates, matchMovedTrack, pickCandidate, sizedFiles } from "./candidates";
import type { MovedIndex } from "./movedIndex";
import { nameFits, sameFolderName, splitLeadingNumber, trackNames } from "./names";
import type { ArchiveFind, FilesHere, MovedMatch, MoveOption, ProjectSearch } from "./types";

export function filesHere(track: LinkedTrack, index: MovedIndex): FilesHere {
  const every = (kind: string): boolean | null => {
    const paths = track.files.filter((f) => f.kind === kind && f.path !== null).map((f) => pathKey(f.path as string));
    if (paths.length === 0) return null;
    return paths.every((p) => index.sizeAt.has(p) || index.archiveSize.has(p));
  };
  return {
    project: track.projectFile ? index.projects.has(pathKey(track.projectFile)) : null,
    versions: every("version"),
    stems: every("stem"),
  };
}

export function groupMovedMatches(matches: readonly MovedMatch[]): { found: MovedMatch[]; check: MovedMatch[]; none: MovedMatch[] } {
  return {
    found: matches.filter((m) => m.status === "found"),
    check: matches.filter((m) => m.status === "check"),
    none: matches.filter((m) => m.status === "none"),
  };
}

const NONE: ProjectSearch = { state: "none", file: null, candidates: [] };

function words(text: string): string[] {
  return normaliseName(text).split(" ").filter((w) => w !== "");
}

// An archive belongs to another track when it fits one of that track's names that is not
// made of words of a name of this track the archive also fits ("Rain" inside "Rain Song").
function fitsAnotherTrack(archive: string, track: LinkedTrack, others: readonly LinkedTrack[]): boolean {
  const name = normaliseName(stemName(archive));
  const own = trackNames(track).filter((n) => nameFits(name, n)).map((n) => new Set(words(n)));
  return others.some(
    (other) =>
      other.id !== track.id &&
      trackNames(other).some((n) => nameFits(name, n) && !own.some((ws) => words(n).every((w) => ws.has(w)))),
  );
}

function archivesOf(zips: ArchiveFind): string[] {
  return zips.stems === null ? [...zips.versions] : [...zips.versions, zips.stems];
}

function driveOf(path: string): string {
  return pathKey(volumeRootOf(path) ?? "");
}

function optionOrder(old: string, counts: ReadonlyMap<string, number>) {
  const drive = driveOf(old);
  return (a: string, b: string) => {
    const da = driveOf(a) === drive ? 0 : 1;
    const db = driveOf(b) === drive ? 0 : 1;
    if (da !== db) return da - db;
    const n = (counts.get(b) ?? 0) - (counts.get(a) ?? 0);
    return n !== 0 ? n : a.localeCompare(b);
  };
}

function blank(track: LinkedTrack, search: ProjectSearch): MovedMatch {
  return {
    id: track.id,
    title: track.title,
    from: track.folderPath as string,
    status: "none",
    options: [],
    pick: "versions",
    why: null,
    project: search,
    zips: null,
    was: { projectFile: track.projectFile, stemsFolder: track.stemsFolder },
    here: { project: null, versions: null, stems: null },
  };
}

function matchOne(track: LinkedTrack, search: ProjectSearch, index: MovedIndex): MovedMatch {
  const match = blank(track, search);
  const old = track.folderPath as string;
  const sized = sizedFiles(track);
  const versions = sizedFiles(track, "version");
  if (versions.length > 0 && countVerified(old, old, versions, index) === versions.length) {
    const option = matchMovedTrack(track, old, index, search);
    const missing: boolean[] = [];
    if (track.stemsFolder && !index.dirs.has(pathKey(track.stemsFolder))) missing.push(option.stemsFound);
    if (track.projectFile && !index.projects.has(pathKey(track.projectFile))) missing.push(option.projectFound);
    if (missing.every(Boolean)) return { ...match, status: "found", options: [option] };
    if (missing.some(Boolean)) return { ...match, status: "check", why: "places", options: [option] };
    return match;
  }
  const verifies = (folder: string) => countVerified(folder, old, versions, index) > 0;
  let candidates = new Map([...folderCandidates(old, sized, index)].filter(([c]) => verifies(c)));
  let pick = pickCandidate(candidates, sized.length);
  let relaxed = false;
  if (candidates.size === 0) {
    relaxed = true;
    const first = versions.length > 0 ? [versions[0]] : [];
    candidates = new Map(
      [...folderCandidates(old, sized, index, false)].filter(
        ([c, n]) => (n * 2 >= sized.length && verifies(c)) || (first.length > 0 && countVerified(c, old, first, index) === 1),
      ),
    );
    const same = [...candidates.keys()].filter((c) => sameFolderName(baseName(c), baseName(old)));
    pick = same.length === 1 ? same[0] : null;
  }
  if (pick !== null) return { ...match, status: "found", options: [matchMovedTrack(track, pick, index, search)] };
  if (candidates.size === 0) return match;
  const folders = [...candidates.keys()].sort(optionOrder(old, candidates));
  const options = folders.map((f) => matchMovedTrack(track, f, index, search));
  let why: MovedMatch["why"] = "places";
  if (options.length === 1 && relaxed) {
    why = splitLeadingNumber(baseName(folders[0])).title === splitLeadingNumber(baseName(old)).title ? "number" : "name";
  }
  return { ...match, status: "check", why, options };
}

// Archives beside a found project that no row links or maps yet and no other track claims.
function addBesideArchives(option: MoveOption, track: LinkedTrack, tracks: readonly LinkedTrack[], index: MovedIndex): MoveOption {
  if (!option.projectFound || option.projectFile === null) return option;
  const zips = findArchives(track, option.projectFile, index);
  if (zips === null) return option;
  const taken = new Set<string>();
  for (const f of track.files) if (f.path !== null) taken.add(pathKey(f.path));
  for (const r of option.rows) taken.add(pathKey(r.path));
  const add = [...option.add];
  for (const path of archivesOf(zips)) {
    if (taken.has(pathKey(path)) || fitsAnotherTrack(path, track, tracks)) continue;
    taken.add(pathKey(path));
    add.push({ path, size: index.archiveSize.get(pathKey(path)) ?? 0, kind: "master" });
  }
  return { ...option, add };
}

function withArchives(match: MovedMatch, track: LinkedTrack, tracks: readonly LinkedTrack[], index: MovedIndex): MovedMatch {
  if (match.status === "none") {
    const search = match.project;
    if (search.state === "found" && search.file !== null) {
      const zips = findArchives(track, search.file, index);
      if (zips === null || zips.versions.length === 0) return { ...match, zips };
      const option = zipOnlyOption(track, search.file, zips, index);
      const claimed = archivesOf(zips).some((a) => fitsAnotherTrack(a, track, tracks));
      return claimed
        ? { ...match, zips, status: "check", pick: "project", why: "archive", options: [option] }
        : { ...match, zips, status: "found", options: [option] };
    }
    if (search.state === "several") {
      const options: MoveOption[] = [];
      for (const project of search.candidates) {
        const zips = findArchives(track, project, index);
        if (zips !== null && zips.versions.length > 0) options.push(zipOnlyOption(track, project, zips, index));
      }
      if (options.length === 0) return match;
      return { ...match, zips: options[0].zips, status: "check", pick: "project", why: "places", options };
    }
    return { ...match, zips: findArchives(track, null, index) };
  }
  const first = match.options.find((o) => o.projectFound);
  const zips = first ? findArchives(track, first.projectFile, index) : null;
  return { ...match, zips, options: match.options.map((o) => addBesideArchives(o, track, tracks, index)) };
}

export function findMovedTracks(tracks: readonly LinkedTrack[], index: MovedIndex): MovedMatch[] {
  const moved = tracks.filter((t) => t.filesState === "moved" && t.folderPath);
  const searches = new Map<string, ProjectSearch>();
  const byFile = new Map<string, string[]>();
  for (const track of moved) {
    const search = findProject(track, index);
    searches.set(track.id, search);
    if (search.state !== "found" || search.file === null) continue;
    const byTitle = !track.projectFile || !samePath(baseName(track.projectFile), baseName(search.file));
    if (!byTitle) continue;
    const key = pathKey(search.file);
    byFile.set(key, [...(byFile.get(key) ?? []), track.id]);
  }
  for (const ids of byFile.values()) if (ids.length > 1) for (const id of ids) searches.set(id, NONE);

  let matches = moved.map((track) => {
    const search = searches.get(track.id) ?? NONE;
    let match = matchOne(track, search, index);
    if (match.status === "found" && !match.options[0].projectFound && search.state === "several") {
      const folder = match.options[0].to;
      const options = search.candidates.map((file) =>
        matchMovedTrack(track, folder, index, { state: "found", file, candidates: search.candidates }),
      );
      match = { ...match, status: "check", pick: "project", why: "places", options };
    }
    return withArchives(match, track, tracks, index);
  });

  const confirmed = matches.flatMap((m) =>
    m.status === "found" ? m.options.filter((o) => !o.zipOnly).map((o) => movedPrefixes(o.from, o.to)) : [],
  );
  matches = matches.map((m) => {
    if (m.status !== "check" || m.pick !== "versions") return m;
    const hits = new Set<number>();
    for (const move of confirmed) {
      if (move.from === "" || !isUnder(m.from, move.from)) continue;
      const carried = joinPath(move.to, relativeRest(m.from, move.from));
      m.options.forEach((o, i) => {
        if (samePath(o.to, carried)) hits.add(i);
      });
    }
    if (hits.size !== 1) return m;
    return { ...m, status: "found", why: null, options: [m.options[[...hits][0]]] };
  });

  const byId = new Map(tracks.map((t) => [t.id, t]));
  return matches
    .map((m) => ({ ...m, here: filesHere(byId.get(m.id) as LinkedTrack, index) }))
    .sort((a, b) => a.title.localeCompare(b.title));
}
