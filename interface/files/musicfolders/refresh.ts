// One refresh of the Files tab in two steps: the quick read (music folders, their drive
// state, the counts) that paints first, then the matching over the cached indexes (what
// can be linked, new project folders, where lost tracks went). The matching is remembered
// for the life of the program, so reopening the tab with nothing changed does not match
// again. The tab never reads a folder itself: it works from the indexes already cached.

import type { Database } from "../../shell/host";
import { placePresence, tracksUnder } from "../crumbs";
import { mountedVolumes, pathsExist, placeIndexCache, type PlaceIndex, type VolumeInfo } from "../disk";
import { buildFindings, type Finding, type FindingFiles } from "../findings";
import { buildMovedIndex, findMovedTracks, groupMovedMatches } from "../finder";
import { normaliseName } from "../names";
import { baseName, isDeepEnough, isStrictlyUnder, isUnder, parentPath, pathKey, placeOf, samePath } from "../paths";
import { buildScanModel, type ScanModel, type ScanTrack } from "../scanmodel";
import { folderInbox, loadInProgressIds, loadLinkedTracks, loadPlaces, type LinkedTrack, type Place } from "../storage";
import { filesSummary, takenAtOf, type FilesCounts, type FolderRow } from "./model";

export interface QuickView {
  places: Place[];
  rows: FolderRow[];
  counts: FilesCounts;
  tracks: LinkedTrack[];
  inProgress: Set<string>;
  hidden: Set<string>;
}

export interface NewFolder {
  folder: string;
  title: string;
  // Unix seconds of its newest version or stem; 0 when unknown.
  newest: number;
  files: FindingFiles;
  placePath: string;
}

export interface LostFinding {
  count: number;
  indexes: PlaceIndex[];
}

export interface HeavyView {
  findable: number | null;
  fresh: number;
  // Music folder id → ready tracks whose found folder lies in it.
  toLink: Map<string, number>;
  newFolders: NewFolder[];
  lost: LostFinding | null;
}

// The folders above a gone music folder that may be its moved root: below its drive's root
// (or "/") and deep enough not to be a top folder.
function foldersAbove(place: Place): string[] {
  const floor = (place.volumeRoot ?? "/").length;
  const out: string[] = [];
  let at = parentPath(place.path);
  while (at !== "" && at.length > floor && isDeepEnough(at)) {
    out.push(at);
    const up = parentPath(at);
    if (up === at) break;
    at = up;
  }
  return out;
}

export async function readQuick(db: Database): Promise<QuickView> {
  const [places, tracks, hidden, inProgress] = await Promise.all([loadPlaces(db), loadLinkedTracks(db), folderInbox.load(db), loadInProgressIds(db)]);
  const volumes: VolumeInfo[] = await mountedVolumes().catch(() => []);
  const exists: boolean[] = await pathsExist(places.map((p) => p.path)).catch(() => places.map(() => false));
  const rows: FolderRow[] = places.map((place, i) => ({
    place,
    state: placePresence(place, exists[i] === true, volumes),
    tracks: tracksUnder(place.path, tracks),
    takenAt: takenAtOf(place, places, volumes),
    goneRoot: null,
  }));
  const above = new Map<string, string[]>();
  for (const row of rows) if (row.state === "gone") above.set(row.place.id, foldersAbove(row.place));
  const asked = [...new Set([...above.values()].flat())];
  const answers: boolean[] = await pathsExist(asked).catch(() => asked.map(() => true));
  const there = new Map(asked.map((p, i) => [p, answers[i] !== false]));
  for (const row of rows) {
    if (row.state !== "gone") continue;
    let root = row.place.path;
    for (const folder of above.get(row.place.id) ?? []) {
      if (there.get(folder)) break;
      root = folder;
    }
    row.goneRoot = root;
  }
  return { places, rows, counts: filesSummary(tracks, inProgress), tracks, inProgress, hidden };
}

// ---- the matching, remembered for the life of the program ----

function fingerprint(tracks: readonly LinkedTrack[], inProgress: ReadonlySet<string>): string {
  return tracks
    .map((t) =>
      [t.id, t.names.join("\u0002"), t.folderPath, t.projectFolder, t.projectFile, inProgress.has(t.id) ? 1 : 0, t.files.map((f) => f.path).join("\u0002")].join(
        "\u0001",
      ),
    )
    .join("\u0000");
}

const sameIndexes = (a: readonly PlaceIndex[], b: readonly PlaceIndex[]) => a.length === b.length && a.every((x, i) => x === b[i]);

interface ModelMemo {
  indexes: PlaceIndex[];
  print: string;
  model: ScanModel;
}
let lastModel: ModelMemo | null = null;

interface FolderMemo {
  index: PlaceIndex;
  print: string;
  hidden: string;
  addedAt: string;
  folders: NewFolder[];
}
const folderMemos = new Map<string, FolderMemo>();

export function resetMusicFoldersMemoForTests(): void {
  lastModel = null;
  folderMemos.clear();
}

export function cachedIndex(path: string): PlaceIndex | null {
  const entries = placeIndexCache.entries();
  const exact = entries.get(path);
  if (exact) return exact;
  for (const [root, index] of entries) if (samePath(root, path)) return index;
  return null;
}

function catalogEntry(t: LinkedTrack, folder: string | null): ScanTrack {
  const files = [...t.files.map((f) => f.path ?? ""), t.projectFile ?? ""].filter((p) => p !== "");
  return { id: t.id, title: t.title, names: t.names, catalogNo: t.catalogNo, year: t.year, folder, files };
}

// Versions folder, else project folder, else stems folder, else project file, else first version.
function foundFolder(f: Finding): string | null {
  const files = f.files;
  return files.versionsFolder ?? files.projectFolder ?? files.stemsFolder ?? files.projectFile ?? files.versions[0]?.path ?? null;
}

// Unix seconds of a catalogue time read as UTC; an unreadable time counts as now.
function addedSeconds(addedAt: string): number {
  const t = Date.parse(`${addedAt.trim().replace(" ", "T")}${/[zZ]|[+-]\d\d:?\d\d$/.test(addedAt) ? "" : "Z"}`);
  return Number.isNaN(t) ? Date.now() / 1000 : t / 1000;
}

// One array per index, so that the findings of one music folder are built once whether the
// whole scan or that folder's new projects ask for them.
const alone = new WeakMap<PlaceIndex, PlaceIndex[]>();
function only(index: PlaceIndex): PlaceIndex[] {
  let list = alone.get(index);
  if (!list) alone.set(index, (list = [index]));
  return list;
}

function placeNewFolders(place: Place, index: PlaceIndex, tracks: readonly LinkedTrack[], hidden: ReadonlySet<string>): NewFolder[] {
  const scan = buildFindings(only(index));
  const entries = tracks.map((t) => catalogEntry(t, t.projectFolder ?? t.folderPath));
  const model = buildScanModel(scan, entries, "folder");
  const options = new Set(model.questions.flatMap((q) => (q.kind === "folders" ? q.options.map((o) => o.id) : [])));
  const mtimes = new Map(index.audio.map((f) => [pathKey(f.path), f.mtime]));
  const added = addedSeconds(place.addedAt);
  const out: NewFolder[] = [];
  for (const f of model.fresh) {
    if (options.has(f.id)) continue;
    const folder = f.files.versionsFolder ?? f.files.projectFolder;
    if (!folder) continue;
    if ([...hidden].some((h) => isUnder(folder, h))) continue;
    let newest = 0;
    for (const file of [...f.files.versions, ...f.files.stems]) newest = Math.max(newest, mtimes.get(pathKey(file.path)) ?? 0);
    if (newest <= added) continue;
    out.push({ folder, title: f.title, newest, files: f.files, placePath: place.path });
  }
  return out;
}

export function computeHeavy(quick: QuickView): HeavyView {
  const { rows, tracks, inProgress, hidden, counts, places } = quick;
  const connected = rows.filter((r) => r.state === "here");
  const matched: { place: Place; index: PlaceIndex }[] = [];
  for (const row of connected) {
    if (row.place.backupOf) continue;
    const index = cachedIndex(row.place.path);
    if (index) matched.push({ place: row.place, index });
  }
  const print = fingerprint(tracks, inProgress);
  const toLink = new Map<string, number>();
  let findable: number | null = counts.loose === 0 ? 0 : null;
  let fresh = 0;
  const newFolders: NewFolder[] = [];
  if (matched.length > 0) {
    const indexes = matched.map((m) => m.index);
    if (!lastModel || lastModel.print !== print || !sameIndexes(lastModel.indexes, indexes)) {
      const entries = tracks.map((t) => catalogEntry(t, t.folderPath));
      const scan = buildFindings(indexes.length === 1 ? only(indexes[0]) : indexes);
      lastModel = { indexes, print, model: buildScanModel(scan, entries, "all") };
    }
    const model = lastModel.model;
    findable = model.ready.length;
    fresh = model.fresh.length;
    for (const entry of model.ready) {
      const folder = foundFolder(entry.finding);
      const place = folder ? placeOf(folder, places) : null;
      if (place) toLink.set(place.id, (toLink.get(place.id) ?? 0) + 1);
    }
    const hiddenKey = [...hidden].sort().join("\u0000");
    const seen = new Set<string>();
    for (const { place, index } of matched) {
      let memo = folderMemos.get(place.path);
      if (!memo || memo.index !== index || memo.print !== print || memo.hidden !== hiddenKey || memo.addedAt !== place.addedAt) {
        memo = { index, print, hidden: hiddenKey, addedAt: place.addedAt, folders: placeNewFolders(place, index, tracks, hidden) };
        folderMemos.set(place.path, memo);
      }
      for (const f of memo.folders) {
        const key = pathKey(f.folder);
        if (seen.has(key)) continue;
        seen.add(key);
        newFolders.push(f);
      }
    }
    newFolders.sort((a, b) => b.newest - a.newest);
  }
  let lost: LostFinding | null = null;
  if (counts.lost > 0) {
    const indexes = connected.map((r) => cachedIndex(r.place.path)).filter((i): i is PlaceIndex => i !== null);
    if (indexes.length > 0) {
      const groups = groupMovedMatches(findMovedTracks(tracks, buildMovedIndex(indexes)));
      const count = groups.found.length + groups.check.length;
      if (count > 0) lost = { count, indexes };
    }
  }
  return { findable, fresh, toLink, newFolders, lost };
}

// Where a new project folder sits: the location of the nearest folder at or above it, below
// its music folder, whose name holds the title; else of the folder itself.
export function titledFolder(folder: string, title: string, placePath: string): string {
  const want = normaliseName(title);
  for (let at = folder; isStrictlyUnder(at, placePath); ) {
    if (want !== "" && normaliseName(baseName(at)).includes(want)) return at;
    const up = parentPath(at);
    if (up === at) break;
    at = up;
  }
  return folder;
}

