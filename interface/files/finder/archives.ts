// Tracks whose versions now exist only as zip archives beside their project.

import { cleanName, normaliseName } from "../names";
import { baseName, isUnder, joinPath, parentPath, pathKey, relativeRest, samePath, stemName } from "../paths";
import type { LinkedTrack } from "../storage";
import { folderCandidates, pickCandidate, projectFolderFor, sizedFiles, trackFolderAbove } from "./candidates";
import { restoreCase, type MovedIndex } from "./movedIndex";
import { nameFits, numberCovers, prefixOf, splitLeadingNumber, trackNames } from "./names";
import type { AddedFile, ArchiveFind, MoveOption } from "./types";

const PROJECT_WORDS = new Set(["project", "проект"]);
const STEMS_WORDS = new Set(["stem", "stems", "стемы"]);

function holdsWord(name: string, words: ReadonlySet<string>): boolean {
  return name.split(" ").some((w) => words.has(w));
}

function archiveName(path: string): string {
  return normaliseName(stemName(path));
}

export function findArchives(track: LinkedTrack, project: string | null, index: MovedIndex): ArchiveFind | null {
  if (index.archives.length === 0) return null;
  const names = trackNames(track);
  const titles = new Set(names.flatMap((n) => [cleanName(n), splitLeadingNumber(n).title]));
  if (project === null) {
    const hits = index.archives.filter((a) => {
      const name = archiveName(a.path);
      if (!holdsWord(name, PROJECT_WORDS)) return false;
      const { title, no } = splitLeadingNumber(
        name
          .split(" ")
          .filter((w) => !PROJECT_WORDS.has(w))
          .join(" "),
      );
      if (!titles.has(title)) return false;
      const number = no ?? splitLeadingNumber(baseName(parentPath(a.path))).no;
      return number === null || !track.catalogNo || numberCovers(number, track.catalogNo);
    });
    if (hits.length !== 1) return null;
    return { dir: parentPath(hits[0].path), versions: [], stems: null, project: hits[0].path };
  }
  const top = trackFolderAbove(parentPath(project), 2, names) ?? parentPath(project);
  const versions: string[] = [];
  const stems: string[] = [];
  for (const a of index.archives) {
    if (!isUnder(a.path, top)) continue;
    const name = archiveName(a.path);
    if (holdsWord(name, PROJECT_WORDS)) continue;
    if (!names.some((n) => nameFits(name, n))) continue;
    (holdsWord(name, STEMS_WORDS) ? stems : versions).push(a.path);
  }
  if (versions.length === 0 && stems.length === 0) return null;
  let dir: string;
  if (versions.length > 0) {
    const counts = new Map<string, { dir: string; n: number }>();
    for (const v of versions) {
      const d = parentPath(v);
      const c = counts.get(pathKey(d)) ?? { dir: d, n: 0 };
      c.n++;
      counts.set(pathKey(d), c);
    }
    dir = [...counts.values()].reduce((best, c) => (c.n > best.n ? c : best)).dir;
  } else dir = parentPath(stems[0]);
  const stem =
    stems.find((s) => samePath(parentPath(s), dir)) ?? stems.find((s) => prefixOf(archiveName(s)) !== null) ?? stems[0] ?? null;
  return { dir, versions, stems: stem, project: null };
}

export function zipOnlyOption(track: LinkedTrack, project: string, archives: ArchiveFind, index: MovedIndex): MoveOption {
  const oldFolder = track.folderPath as string;
  let stemsFolder: string | null = null;
  const mapped = new Map<string, string>();
  if (track.stemsFolder) {
    const from = track.stemsFolder;
    const files = sizedFiles(track).filter((f) => isUnder(f.path, from));
    const top = trackFolderAbove(parentPath(project), 2, trackNames(track));
    const agreed = new Map<string, number>();
    for (const [folder, n] of folderCandidates(from, files, index)) {
      if (n === files.length && top !== null && isUnder(folder, top)) agreed.set(folder, n);
    }
    stemsFolder = pickCandidate(agreed, files.length);
    if (stemsFolder !== null) {
      for (const f of files) {
        const next = joinPath(restoreCase(index, stemsFolder), relativeRest(f.path, from));
        if (index.sizeAt.get(pathKey(next)) === f.size) mapped.set(f.path, next);
      }
    }
  }
  const rows: { id: string; path: string }[] = [];
  const drop: string[] = [];
  for (const f of track.files) {
    if (f.path === null) continue;
    const next = mapped.get(f.path);
    if (next !== undefined) {
      if (next !== f.path) rows.push({ id: f.id, path: next });
    } else drop.push(f.id);
  }
  const size = (p: string) => index.archiveSize.get(pathKey(p)) ?? 0;
  const add: AddedFile[] = archives.versions.map((p) => ({ path: p, size: size(p), kind: "master" }));
  if (archives.stems !== null) {
    add.push({ path: archives.stems, size: size(archives.stems), kind: stemsFolder !== null ? "master" : "stem" });
  }
  return {
    trackId: track.id,
    from: oldFolder,
    to: archives.dir,
    folderPath: null,
    projectFolder: projectFolderFor(track, project, index),
    projectFile: project,
    stemsFolder,
    rows,
    verified: 0,
    versions: 0,
    stems: mapped.size,
    projectFound: true,
    stemsFound: stemsFolder !== null,
    zipOnly: true,
    zips: archives,
    drop,
    add,
  };
}
