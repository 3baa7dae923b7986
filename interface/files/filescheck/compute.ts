// Deciding what the files check changes, from one disk state and without writing anything.

import type { DiskState, FileEntry } from "../disk";
import { buildFindings } from "../findings";
import { matchFilesToTracks } from "../matching";
import { isStemFile, normaliseName } from "../names";
import {
  baseName,
  driveLetterMoves,
  isDriveAbsent,
  isSeparator,
  isUnder,
  isUnderAsWritten,
  joinPath,
  parentPath,
  pathKey,
  relativeRest,
  samePath,
  stemName,
  volumeRootOf,
  type DriveLetterMove,
} from "../paths";
import type { LinkedTrack, Place } from "../storage";

export type FilesState = "ok" | "moved" | "offline";

export type FileChange =
  | { kind: "placeMoved"; placeId: string; fromRoot: string | null; toRoot: string | null; fromPath: string; toPath: string }
  | { kind: "backfill"; trackId: string; rows: { id: string; path: string; size: number }[] }
  | { kind: "files"; trackId: string; add: FileEntry[]; remove: string[]; changed?: string[]; stems?: string[] }
  | { kind: "state"; trackIds: string[]; state: FilesState }
  | { kind: "relink"; trackIds: string[]; from: string; to: string };

export type PlaceMovedChange = Extract<FileChange, { kind: "placeMoved" }>;

function trimmed(path: string): string {
  let end = path.length;
  while (end > 0 && isSeparator(path[end - 1])) end--;
  return path.slice(0, end);
}

function sameRootPath(a: string, b: string): boolean {
  return samePath(a, b) || samePath(trimmed(a), trimmed(b));
}

// A network path (two separators first) has no volume serial.
function serialOf(place: Place): string | null {
  if (isSeparator(place.path[0]) && isSeparator(place.path[1])) return null;
  return place.volumeUuid || null;
}

interface PlaceVerdict {
  moves: PlaceMovedChange[];
  offline: Set<string>;
}

function decidePlaces(places: readonly Place[], disk: DiskState): PlaceVerdict {
  const offline = new Set<string>();
  const connected = new Set<string>();
  let moves: PlaceMovedChange[] = [];
  const missing = (p: Place) => disk.exists.get(p.path) === false;
  for (const place of places) {
    const serial = serialOf(place);
    if (serial === null) {
      if (missing(place)) offline.add(place.id);
      else connected.add(place.id);
      continue;
    }
    const holders = disk.volumes.filter((v) => v.uuid === serial);
    if (holders.length === 0) {
      offline.add(place.id);
      continue;
    }
    const stored = place.volumeRoot;
    if (stored && holders.some((v) => sameRootPath(v.root, stored))) {
      connected.add(place.id);
      continue;
    }
    if (holders.length === 1) {
      if (!stored) continue;
      const toRoot = holders[0].root;
      moves.push({
        kind: "placeMoved",
        placeId: place.id,
        fromRoot: stored,
        toRoot,
        fromPath: place.path,
        toPath: joinPath(toRoot, relativeRest(place.path, stored)),
      });
      continue;
    }
    if (missing(place)) offline.add(place.id);
  }

  // A move may not take a path another place still owns: one that is neither moved nor
  // connected, or any unmoved place at exactly that path (the path column is unique).
  for (;;) {
    const moved = new Set(moves.map((m) => m.placeId));
    const blocked = moves.find((m) =>
      places.some((q) => {
        if (q.id === m.placeId || moved.has(q.id)) return false;
        if (pathKey(q.path) === pathKey(m.toPath)) return true;
        if (connected.has(q.id)) return false;
        return isUnder(m.toPath, q.path) || isUnder(q.path, m.toPath);
      }),
    );
    if (!blocked) break;
    moves = moves.filter((m) => m !== blocked);
    offline.add(blocked.placeId);
  }
  return { moves, offline };
}

// Each path's key, computed once per run: the check compares the same texts many times over
// (a track's folder with every place, each row with its folder's listings), and a key costs a
// Unicode normalisation.
class PathKeys {
  private readonly known = new Map<string, string>();
  readonly of = (path: string): string => {
    let key = this.known.get(path);
    if (key === undefined) {
      key = pathKey(path);
      this.known.set(path, key);
    }
    return key;
  };
  same(a: string, b: string): boolean {
    return a === b || this.of(a) === this.of(b);
  }
  under(path: string, folder: string): boolean {
    return isUnderAsWritten(path, folder) || isUnderAsWritten(this.of(path), this.of(folder));
  }
  directlyIn(path: string, folder: string): boolean {
    return this.same(parentPath(path), folder);
  }
}

// What one run works from: the places, the keys, and which paths lie outside the check.
class Run {
  readonly keys = new PathKeys();
  private readonly placeKeys: string[];
  private readonly outside = new Map<string, boolean>();
  constructor(readonly places: readonly Place[]) {
    this.placeKeys = places.map((p) => this.keys.of(p.path));
  }

  // The innermost place holding the path, the first of equals (as `placeOf`).
  placeOf(path: string): Place | null {
    let best: Place | null = null;
    let key: string | null = null;
    this.places.forEach((place, i) => {
      if (!isUnderAsWritten(path, place.path) && !isUnderAsWritten((key ??= this.keys.of(path)), this.placeKeys[i])) return;
      if (best === null || place.path.length > best.path.length) best = place;
    });
    return best;
  }

  // Paths on a drive other than the system one that no place holds are not the check's business.
  outsideCheck(path: string): boolean {
    const root = volumeRootOf(path);
    if (root === null || trimmed(root) === "" || /^[Cc]:[\\/]?$/.test(root)) return false;
    let known = this.outside.get(path);
    if (known === undefined) {
      known = this.placeOf(path) === null;
      this.outside.set(path, known);
    }
    return known;
  }
}

// A listed file and the listed folders that hold it (nearly always one).
interface Listed {
  key: string;
  entry: FileEntry;
  list: FileEntry[];
  more?: FileEntry[][];
}

class Listings {
  private readonly byKey = new Map<string, FileEntry[]>();
  // The listed files merged by key, in the order first listed; a later entry of the same key
  // stands for it.
  readonly listed = new Map<string, Listed>();
  // The same records by the listed text of their paths: a stored path is nearly always the
  // text the listing gave, and is then found without working out its key.
  private readonly byText = new Map<string, Listed>();
  constructor(private readonly keys: PathKeys) {}
  add(folder: string, list: FileEntry[]): void {
    this.byKey.set(this.keys.of(folder), list);
    for (const entry of list) {
      let known = this.byText.get(entry.path);
      const key = known?.key ?? pathKey(entry.path);
      known ??= this.listed.get(key);
      if (known === undefined) {
        known = { key, entry, list };
        this.listed.set(key, known);
      } else {
        known.entry = entry;
        if (known.list !== list && !known.more?.includes(list)) (known.more ??= []).push(list);
      }
      this.byText.set(entry.path, known);
    }
  }
  // The record of the listed file at this path, if any.
  at(path: string): Listed | undefined {
    return this.byText.get(path) ?? this.listed.get(this.keys.of(path));
  }
  of(folder: string): FileEntry[] | undefined {
    return this.byKey.get(this.keys.of(folder));
  }
  entry(path: string): FileEntry | undefined {
    return this.at(path)?.entry;
  }
}

// Whether one of the listed folders holds the listed file.
function heldBy(listed: Listed | undefined, lists: readonly FileEntry[][]): boolean {
  if (listed === undefined) return false;
  return lists.some((l) => l === listed.list || listed.more?.includes(l) === true);
}

function trackNames(track: LinkedTrack): string[] {
  const out = new Set<string>();
  for (const n of [track.title, ...track.names]) {
    const norm = normaliseName(n ?? "");
    if (norm) out.add(norm);
  }
  return [...out];
}

interface Lists {
  offline: string[];
  inside: string[];
  present: string[];
  elsewhere: string[];
  relinks: Map<string, { from: string; to: string; ids: string[] }>;
}

function driveLetterTest(track: LinkedTrack, candidates: readonly DriveLetterMove[], remaps: Listings, run: Run): { pass: DriveLetterMove[] } {
  const folder = track.folderPath!;
  const files = track.files.filter((f) => f.path && f.size !== null && run.keys.under(f.path, folder));
  if (files.length === 0) return { pass: [] };
  const pass = candidates.filter((c) =>
    files.every((f) => {
      const there = remaps.entry(joinPath(c.to, relativeRest(f.path!, c.from)));
      return there !== undefined && there.size === f.size;
    }),
  );
  return { pass };
}

// The additions of step 6: files named for this track lying where its versions lie.
function additions(
  track: LinkedTrack,
  mine: readonly FileEntry[],
  linked: ReadonlySet<string>,
  listings: Listings,
  run: Run,
): { add: FileEntry[]; stems: string[] } {
  // Nothing assigned to the track and no stems folder: nothing to add.
  if (mine.length === 0 && !track.stemsFolder) return { add: [], stems: [] };
  const { keys } = run;
  const folder = track.folderPath!;
  const versionFolders = [folder, ...track.files.filter((f) => f.path && f.kind === "version").map((f) => parentPath(f.path!))];
  const inVersionFolder = (p: string) => versionFolders.some((v) => keys.directlyIn(p, v));
  const candidates = mine.filter((e) => !e.cloud && !linked.has(keys.of(e.path)) && inVersionFolder(e.path));
  const add = new Map<string, FileEntry>();
  const stems: string[] = [];
  const take = (e: FileEntry, asStem: boolean) => {
    const key = keys.of(e.path);
    if (linked.has(key) || add.has(key) || run.outsideCheck(e.path)) return;
    add.set(key, e);
    if (asStem) stems.push(e.path);
  };
  if (candidates.length > 0) {
    const current: FileEntry[] = [];
    for (const f of track.files) {
      if (!f.path || !inVersionFolder(f.path)) continue;
      current.push(listings.entry(f.path) ?? { path: f.path, size: f.size ?? 0, mtime: 0, cloud: false });
    }
    const names = trackNames(track);
    const titles = [track.title, ...track.names];
    const result = buildFindings([{ root: parentPath(folder), audio: [...candidates, ...current], projects: [], archives: [] }]);
    const byKey = new Map(candidates.map((c) => [keys.of(c.path), c]));
    for (const finding of result.findings) {
      const title = normaliseName(finding.title);
      if (!names.some((n) => title === n || title.startsWith(`${n} `))) continue;
      for (const v of finding.files.versions) {
        const e = byKey.get(keys.of(v.path));
        if (e && !isStemFile(stemName(e.path), titles)) take(e, false);
      }
      if (!track.stemsFolder) {
        for (const s of finding.files.stems) {
          const e = byKey.get(keys.of(s.path));
          if (e) take(e, true);
        }
      }
    }
  }
  if (track.stemsFolder) {
    const stemsFolder = track.stemsFolder;
    for (const list of [listings.of(folder), listings.of(stemsFolder)]) {
      for (const e of list ?? []) if (!e.cloud && keys.directlyIn(e.path, stemsFolder)) take(e, false);
    }
  }
  return { add: [...add.values()], stems };
}

// Step 7's test for one row. The rows of a track mostly share a folder, so what the disk
// state says of the last folder asked about is kept.
class MissingTest {
  private folder: string | null = null;
  private folderGone = false;
  private here: FileEntry[][] = [];
  constructor(
    private readonly disk: DiskState,
    private readonly listings: Listings,
    private readonly keys: PathKeys,
  ) {}

  isMissing(path: string, listed: Listed | undefined, track: LinkedTrack): boolean {
    const folder = parentPath(path);
    if (folder !== this.folder) {
      this.folder = folder;
      this.folderGone = this.disk.exists.get(folder) === false;
      this.here = [this.listings.of(folder), this.listings.of(parentPath(folder))].filter((l): l is FileEntry[] => l !== undefined);
    }
    if (this.folderGone) return true;
    const stems = track.stemsFolder;
    if (stems && this.keys.directlyIn(path, stems) && this.disk.exists.get(stems) === false) return true;
    if (this.here.length === 0) return false;
    return !heldBy(listed, this.here);
  }
}

// The first entry lying directly in the folder, not a cloud placeholder, by the key of its name.
function entriesByName(listing: readonly FileEntry[], folder: string, keys: PathKeys): Map<string, FileEntry> {
  const out = new Map<string, FileEntry>();
  for (const x of listing) {
    if (x.cloud || !keys.directlyIn(x.path, folder)) continue;
    const name = pathKey(baseName(x.path));
    if (!out.has(name)) out.set(name, x);
  }
  return out;
}

// The deciding step yields between slices of about this many files or tracks, where a caller
// on the interface thread may let other work run (a small catalogue never yields).
const SLICE = 500;

function* fill(listings: Listings, map: ReadonlyMap<string, FileEntry[]>): Generator<void, void, void> {
  let done = 0;
  for (const [folder, list] of map) {
    listings.add(folder, list);
    done += list.length + 1;
    if (done >= SLICE) {
      done = 0;
      yield;
    }
  }
}

// The listed files that step 6 could add to some track: not cloud placeholders, lying
// directly in a folder that holds one of the track's versions, and not linked by it; in the
// merged listings' order. Names are matched to tracks file by file, so matching only these
// gives every track the same files to consider as matching them all, and most files of a
// check with nothing to change are linked where they lie.
function* possibleAdditions(
  tracks: readonly LinkedTrack[],
  linkedKeys: readonly (ReadonlySet<string> | null)[],
  listings: Listings,
  keys: PathKeys,
): Generator<void, FileEntry[], void> {
  const byFolder = new Map<string, Listed[]>();
  let lastParent: string | null = null;
  let lastList: Listed[] = [];
  let done = 0;
  for (const l of listings.listed.values()) {
    if (++done % SLICE === 0) yield;
    if (l.entry.cloud) continue;
    const parent = parentPath(l.entry.path);
    if (parent !== lastParent) {
      lastParent = parent;
      const key = keys.of(parent);
      lastList = byFolder.get(key) ?? [];
      byFolder.set(key, lastList);
    }
    lastList.push(l);
  }
  const possible = new Set<FileEntry>();
  for (const [i, track] of tracks.entries()) {
    if (i % SLICE === SLICE - 1) yield;
    const folder = track.folderPath;
    const linked = linkedKeys[i];
    if (!folder || !linked) continue;
    const folders = new Set([keys.of(folder)]);
    for (const f of track.files) {
      if (!f.path || f.kind !== "version") continue;
      const parent = parentPath(f.path);
      if (parent !== folder) folders.add(keys.of(parent));
    }
    for (const key of folders) {
      for (const l of byFolder.get(key) ?? []) if (!linked.has(l.key)) possible.add(l.entry);
    }
  }
  const out: FileEntry[] = [];
  if (possible.size === 0) return out;
  for (const l of listings.listed.values()) if (possible.has(l.entry)) out.push(l.entry);
  return out;
}

// Names are matched file by file, so matching in slices and joining the lists in order gives
// what one call over all the files gives.
function* matchInSlices(files: readonly FileEntry[], tracks: readonly LinkedTrack[]): Generator<void, Map<string, FileEntry[]>, void> {
  const byTrack = new Map<string, FileEntry[]>();
  for (let start = 0; start < files.length; start += SLICE) {
    if (start > 0) yield;
    for (const [id, mine] of matchFilesToTracks(files.slice(start, start + SLICE), tracks).byTrack) {
      const known = byTrack.get(id);
      if (known) known.push(...mine);
      else byTrack.set(id, mine);
    }
  }
  return byTrack;
}

export function computeFileChanges(tracks: readonly LinkedTrack[], places: readonly Place[], disk: DiskState): FileChange[] {
  const steps = decide(tracks, places, disk);
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
  }
}

const letOthersRun = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

// The same answer as computeFileChanges, worked out in slices of about `sliceMs` with the
// event loop let run between them: the check shares the interface thread, and deciding over
// tens of thousands of files would otherwise hold it for longer than a frame can wait.
export async function computeFileChangesInSlices(
  tracks: readonly LinkedTrack[],
  places: readonly Place[],
  disk: DiskState,
  sliceMs = 40,
): Promise<FileChange[]> {
  const steps = decide(tracks, places, disk);
  let started = performance.now();
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
    if (performance.now() - started >= sliceMs) {
      await letOthersRun();
      started = performance.now();
    }
  }
}

function* decide(tracks: readonly LinkedTrack[], places: readonly Place[], disk: DiskState): Generator<void, FileChange[], void> {
  const { moves, offline: offlinePlaces } = decidePlaces(places, disk);
  const movedIds = new Set(moves.map((m) => m.placeId));
  const offlineList = places.filter((p) => offlinePlaces.has(p.id));
  const run = new Run(places);
  const { keys } = run;
  const listings = new Listings(keys);
  yield* fill(listings, disk.listings);
  const remaps = new Listings(keys);
  yield* fill(remaps, disk.remaps);

  // Each row's listed file and each track's linked keys, found once for the steps that use them.
  const rowsListed: ((Listed | undefined)[] | null)[] = [];
  const linkedKeys: (Set<string> | null)[] = [];
  for (const [i, t] of tracks.entries()) {
    if (i % SLICE === SLICE - 1) yield;
    if (!t.folderPath) {
      rowsListed.push(null);
      linkedKeys.push(null);
      continue;
    }
    const found: (Listed | undefined)[] = [];
    const linked = new Set<string>();
    for (const f of t.files) {
      const listed = f.path ? listings.at(f.path) : undefined;
      found.push(listed);
      if (f.path) linked.add(listed?.key ?? keys.of(f.path));
    }
    rowsListed.push(found);
    linkedKeys.push(linked);
  }
  // A listed file counts for a track only when no other track claims it. The merged map holds
  // one entry per key, so an entry stands for its key.
  const possible = yield* possibleAdditions(tracks, linkedKeys, listings, keys);
  const byTrack = yield* matchInSlices(possible, tracks);
  const claims = new Map<FileEntry, number>();
  for (const files of byTrack.values()) for (const f of files) claims.set(f, (claims.get(f) ?? 0) + 1);
  const letterMoves = new Map<string, DriveLetterMove[]>();
  for (const m of driveLetterMoves(tracks, places, disk.volumes, disk.exists)) {
    const list = letterMoves.get(m.trackId);
    if (list) list.push(m);
    else letterMoves.set(m.trackId, [m]);
  }

  const missingTest = new MissingTest(disk, listings, keys);
  const out: FileChange[] = [...moves];
  const lists: Lists = { offline: [], inside: [], present: [], elsewhere: [], relinks: new Map() };
  const mark = (track: LinkedTrack, list: string[], state: FilesState) => {
    if (track.filesState !== state) list.push(track.id);
  };

  for (const [i, track] of tracks.entries()) {
    if (i % SLICE === SLICE - 1) yield;
    const folder = track.folderPath;
    if (!folder) continue;
    const place = run.placeOf(folder);
    if (place && movedIds.has(place.id)) continue;
    const underOffline = [folder, track.stemsFolder, track.projectFolder].some((p) => p && offlineList.some((o) => keys.under(p, o.path)));
    if ((place && offlinePlaces.has(place.id)) || underOffline) {
      mark(track, lists.offline, "offline");
      continue;
    }
    if (disk.exists.get(folder) === false) {
      if (place) mark(track, lists.inside, "moved");
      else if (isDriveAbsent(folder, disk.volumes)) {
        const candidates = letterMoves.get(track.id) ?? [];
        const { pass } = driveLetterTest(track, candidates, remaps, run);
        if (pass.length === 1 && pass[0].sure) {
          const key = `${pass[0].from}\u0000${pass[0].to}`;
          const group = lists.relinks.get(key) ?? { from: pass[0].from, to: pass[0].to, ids: [] };
          group.ids.push(track.id);
          lists.relinks.set(key, group);
        } else if (pass.length > 0) mark(track, lists.elsewhere, "moved");
        else mark(track, lists.offline, "offline");
      } else mark(track, lists.present, "moved");
      continue;
    }
    const listing = disk.listings.get(folder) ?? listings.of(folder);
    if (!listing) continue;

    // Rows known only by a file name take the file of that name lying in the folder.
    if (track.files.some((f) => !f.path)) {
      const held = new Set(track.files.filter((f) => f.path).map((f) => keys.of(f.path!)));
      const byName = entriesByName(listing, folder, keys);
      const rows: { id: string; path: string; size: number }[] = [];
      for (const row of track.files) {
        if (row.path || !row.file) continue;
        const e = byName.get(pathKey(row.file));
        if (e && !held.has(keys.of(e.path))) {
          rows.push({ id: row.id, path: e.path, size: e.size });
          held.add(keys.of(e.path));
        }
      }
      if (rows.length > 0) {
        out.push({ kind: "backfill", trackId: track.id, rows });
        if (track.filesState !== "ok") out.push({ kind: "state", trackIds: [track.id], state: "ok" });
        continue;
      }
    }

    const mine = (byTrack.get(track.id) ?? []).filter((e) => claims.get(e) === 1);
    const { add, stems } = additions(track, mine, linkedKeys[i]!, listings, run);

    // Steps 7 and 8 in one walk over the rows: a missing row is never a changed one.
    const remove: string[] = [];
    const changed: string[] = [];
    let missing = false;
    for (const [j, row] of track.files.entries()) {
      if (!row.path || run.outsideCheck(row.path)) continue;
      const listed = rowsListed[i]![j];
      if (row.kind !== "master" && missingTest.isMissing(row.path, listed, track)) {
        if (row.kind === "duplicate") remove.push(row.path);
        else missing = true;
        continue;
      }
      const e = listed?.entry;
      if (e && !e.cloud && row.size !== null && row.size !== e.size) changed.push(row.path);
    }
    if (track.projectFile && disk.exists.get(track.projectFile) === false && !run.outsideCheck(track.projectFile)) missing = true;

    if (add.length > 0 || remove.length > 0 || changed.length > 0) {
      const change: FileChange = { kind: "files", trackId: track.id, add, remove };
      if (changed.length > 0) change.changed = changed;
      if (stems.length > 0) change.stems = stems;
      out.push(change);
    }
    const state: FilesState = missing ? "moved" : "ok";
    if (track.filesState !== state) out.push({ kind: "state", trackIds: [track.id], state });
  }

  if (lists.offline.length > 0) out.push({ kind: "state", trackIds: lists.offline, state: "offline" });
  for (const r of lists.relinks.values()) out.push({ kind: "relink", trackIds: r.ids, from: r.from, to: r.to });
  const moved = [...lists.inside, ...lists.present, ...lists.elsewhere];
  if (moved.length > 0) out.push({ kind: "state", trackIds: moved, state: "moved" });
  return out;
}
