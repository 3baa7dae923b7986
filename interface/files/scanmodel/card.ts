// A track's own folder: which finding of a folder the user points one track at is that
// track, files dropped on its card, and the short asks its card shows.

import type { Finding, ScanFindings } from "../findings";
import { carriesName, dateProjectPattern, fileKind, isStemsFolderWord, normaliseName } from "../names";
import { baseName, isUnder, parentPath, samePath, stemName } from "../paths";
import { findingKeys, trackNames } from "./common";
import { findingForTrack } from "./match";
import type { CardAsk, ScanTrack } from "./types";

export function readTrackFolder(
  scan: ScanFindings,
  track: ScanTrack,
  folder: string,
  sizeOf: (path: string) => number,
  tracks: readonly ScanTrack[],
): { link: Finding | null; asks: CardAsk[] } {
  const { finding, asked } = findingForTrack(scan, track);
  if (finding) {
    let link = finding;
    if (finding.files.projectFile === null) {
      const lender = scan.findings.find(
        (f) => f !== finding && f.files.projectFile !== null && f.files.versions.length === 0 && dateProjectPattern.test(findingKeys(f).key),
      );
      if (lender) {
        const project = lender.files.projectFile!;
        link = {
          ...finding,
          files: { ...finding.files, projectFile: project, projectFolder: finding.files.projectFolder ?? lender.files.projectFolder ?? parentPath(project) },
        };
      }
    }
    const asks: CardAsk[] = link.unnamed.length > 0 ? [{ kind: "unnamed", files: link.unnamed.map((path) => ({ path, size: sizeOf(path) })) }] : [];
    return { link, asks };
  }
  if (scan.findings.length === 0 && scan.stray.length > 0) {
    const names = trackNames(track);
    const named = scan.stray.find((s) => {
      for (let at = parentPath(s.dir); at !== "" && isUnder(at, folder); ) {
        if (names.includes(normaliseName(baseName(at)))) return true;
        const up = parentPath(at);
        if (up === at) break;
        at = up;
      }
      return false;
    });
    const stray = named ?? (scan.stray.length === 1 ? scan.stray[0] : undefined);
    if (stray) {
      const link: Finding = {
        id: `stems:${stray.dir}`,
        title: track.title,
        from: "renders",
        files: { versionsFolder: null, versions: [], stemsFolder: stray.dir, stems: stray.files, projectFile: null, projectFolder: null, masters: [], sure: true },
        unnamed: [],
        duplicates: [],
        draft: false,
      };
      return { link, asks: [] };
    }
  }
  if (!asked) return { link: null, asks: [] };
  const songs = scan.findings.every((f) => f.draft) ? scan.findings : scan.findings.filter((f) => !f.draft);
  const owners = new Map<string, ScanTrack>();
  for (const t of tracks) if (t.id !== track.id) for (const n of trackNames(t)) if (!owners.has(n)) owners.set(n, t);
  const others: { finding: Finding; title: string }[] = [];
  const remaining: Finding[] = [];
  for (const f of songs) {
    const owner = owners.get(findingKeys(f).key);
    if (owner) others.push({ finding: f, title: owner.title });
    else remaining.push(f);
  }
  if (remaining.length > 1 || (remaining.length === 1 && others.length > 0)) return { link: null, asks: [{ kind: "several", folder, options: remaining, others }] };
  if (remaining.length === 1) return { link: null, asks: [{ kind: "renamed", folder, finding: remaining[0] }] };
  if (others.length > 0) return { link: null, asks: [{ kind: "taken", folder, title: others[0].title }] };
  return { link: null, asks: [] };
}

const STEM_PREFIXED = /^stems?[\s_-]/i;

export interface DroppedFiles {
  project: string | null;
  versions: string[];
  stems: string[];
  masters: string[];
  asks: CardAsk[];
}

// Files dropped on a track's card, sorted into its project, versions, stems and masters;
// a different project and files without the track's name are asked about.
export function droppedFiles(paths: readonly string[], track: ScanTrack, current: string | null): DroppedFiles {
  const out: DroppedFiles = { project: null, versions: [], stems: [], masters: [], asks: [] };
  const names = trackNames(track);
  const sounds: string[] = [];
  let projectSeen = false;
  for (const path of paths) {
    const kind = fileKind(path);
    if (kind === "project") {
      if (projectSeen) continue;
      projectSeen = true;
      if (current !== null && current !== "" && !samePath(current, path)) out.asks.push({ kind: "project", path, current });
      else out.project = path;
    } else if (kind === "archive") out.masters.push(path);
    else if (kind === "sound") {
      const folder = parentPath(path);
      const stem = stemName(path);
      if (isStemsFolderWord(baseName(folder)) || isStemsFolderWord(baseName(parentPath(folder))) || STEM_PREFIXED.test(stem)) out.stems.push(path);
      else if (names.some((n) => carriesName(stem, n))) out.versions.push(path);
      else sounds.push(path);
    }
  }
  if (sounds.length > 0) out.asks.push({ kind: "sound", files: sounds });
  return out;
}
