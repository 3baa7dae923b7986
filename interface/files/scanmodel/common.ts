// Rules every part of the scan model shares: a finding's folder, whether two folders
// relate, whether a finding is already linked, and the names a finding or track goes by.

import type { Finding } from "../findings";
import { normaliseName } from "../names";
import { baseName, isUnder, parentPath, pathKey, samePath, splitSegments } from "../paths";
import type { LinkWrite, ScanTrack } from "./types";

export function findingFolder(finding: Finding): string | null {
  const f = finding.files;
  return f.versionsFolder ?? f.projectFolder ?? f.stemsFolder ?? (f.projectFile !== null ? parentPath(f.projectFile) : null);
}

export function relates(a: string, b: string): boolean {
  return isUnder(a, b) || isUnder(b, a);
}

const NUMBERED = /^\d{1,4}\.\s*\S/;

// The track has a catalogue number and a year, and the folder's path holds both: one
// segment is the year, another starts with the number and "." or a blank.
export function holdsNumberAndYear(track: Pick<ScanTrack, "catalogNo" | "year">, folder: string): boolean {
  const number = track.catalogNo?.trim();
  if (!number || track.year === null || track.year === undefined) return false;
  const segments = splitSegments(folder);
  if (!segments.includes(String(track.year))) return false;
  return segments.some((s) => s.startsWith(`${number}.`) || s.startsWith(`${number} `));
}

export function isLinkedFinding(finding: Finding, links: readonly LinkWrite[]): boolean {
  const folder = findingFolder(finding);
  return links.some((l) => {
    if (l.findingId === finding.id) return true;
    const own = l.files.versionsFolder ?? l.files.projectFolder ?? l.files.stemsFolder;
    return folder !== null && own !== null && samePath(folder, own);
  });
}

// One finding per numbered folder (‘12. Night Drive’): the one with the shortest folder,
// on equal length the one with more versions.
export function oneFindingPerNumberedFolder(findings: readonly Finding[]): Finding[] {
  const kept = new Map<string, Finding>();
  for (const finding of findings) {
    const folder = findingFolder(finding);
    if (folder === null) continue;
    let key = folder;
    for (let at = folder; at !== ""; ) {
      if (NUMBERED.test(baseName(at))) {
        key = at;
        break;
      }
      const up = parentPath(at);
      if (up === at) break;
      at = up;
    }
    const held = kept.get(pathKey(key));
    const heldFolder = held ? findingFolder(held)! : null;
    if (
      !held ||
      folder.length < heldFolder!.length ||
      (folder.length === heldFolder!.length && finding.files.versions.length > held.files.versions.length)
    ) {
      kept.set(pathKey(key), finding);
    }
  }
  return [...kept.values()];
}

const titleKeys = new WeakMap<Finding, { key: string; compact: string }>();

// The finding's normalised title and that title without blanks, once per finding.
export function findingKeys(finding: Finding): { key: string; compact: string } {
  let known = titleKeys.get(finding);
  if (!known) {
    const key = normaliseName(finding.title);
    known = { key, compact: key.replace(/ /g, "") };
    titleKeys.set(finding, known);
  }
  return known;
}

const trackKeys = new WeakMap<ScanTrack, string[]>();

// The track's normalised names, its title when it has none, empty ones dropped.
export function trackNames(track: ScanTrack): string[] {
  let known = trackKeys.get(track);
  if (!known) {
    const raw = track.names.length > 0 ? track.names : [track.title];
    known = [...new Set(raw.map(normaliseName).filter((n) => n !== ""))];
    trackKeys.set(track, known);
  }
  return known;
}

export function isLinkedTrack(track: ScanTrack): boolean {
  return track.folder !== null || track.files.length > 0;
}

// Folders of linked tracks, kept so that "relates to some linked folder" costs one walk up
// the finding's folder and one lookup of it.
export class LinkedFolders {
  private readonly own = new Set<string>();
  private readonly above = new Set<string>();

  constructor(tracks: readonly ScanTrack[]) {
    for (const track of tracks) {
      const folder = track.folder ?? (track.files.length > 0 ? parentPath(track.files[0]) : null);
      if (folder === null || folder === "") continue;
      this.own.add(pathKey(folder));
      for (let at = folder; ; ) {
        this.above.add(pathKey(at));
        const up = parentPath(at);
        if (up === at || up === "") break;
        at = up;
      }
    }
  }

  touches(folder: string | null): boolean {
    if (folder === null) return false;
    if (this.above.has(pathKey(folder))) return true;
    for (let at = folder; ; ) {
      if (this.own.has(pathKey(at))) return true;
      const up = parentPath(at);
      if (up === at || up === "") return false;
      at = up;
    }
  }
}

// The folder shown for a finding: moved up past folders that only say what kind of files
// they hold.
const PLAIN_FOLDERS = new Set([
  "other",
  "others",
  "render",
  "renders",
  "export",
  "exports",
  "master",
  "masters",
  "stem",
  "stems",
  "wav",
  "final",
  "mixdown",
  "bounce",
  "bounces",
]);

export function shownFolder(finding: Finding): string | null {
  let folder = findingFolder(finding);
  while (folder !== null && PLAIN_FOLDERS.has(baseName(folder).toLowerCase())) {
    const up = parentPath(folder);
    if (up === folder || up === "") break;
    folder = up;
  }
  return folder;
}

export function sameFolder(a: string | null, b: string | null): boolean {
  return a !== null && b !== null && samePath(a, b);
}
