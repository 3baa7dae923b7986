// Applying the files check's changes. There are no transactions: each track is guarded by a
// stamp of its folders and rows taken when the changes were computed, so an edit the user
// made between the gather and the writes wins, and the track is looked at by the next check.

import type { Database } from "../../shell/host";
import { applyTrackSnapshot, diffTrackSnapshots, snapshotTrack, type SnapshotDiff, type TrackSnapshot } from "../../catalogue/changes";
import { countText, translate, translatePlural } from "../../shell/texts";
import { applyPlaceMoves, movePlacesTogether, type AudioFacts } from "../disk";
import { isUnder, parentPath, pathKey, samePath } from "../paths";
import { movePlace, placeMoveCount, rewritePathPrefixes, setFilesState, writeTrackFiles, type LinkedTrack, type TrackFile } from "../storage";
import type { FileChange, PlaceMovedChange } from "./compute";

export type AudioReader = (paths: readonly string[]) => Promise<AudioFacts[]>;

export interface CheckResult {
  summary: string | null;
  touched: string[];
  undo: () => Promise<void>;
  redo: () => Promise<void>;
}

function stampOf(folder: string | null, stems: string | null, project: string | null, rows: { id: string; path: string | null; kind: string; manual: boolean }[]): string {
  const sorted = [...rows].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  return JSON.stringify([folder, stems, project, sorted.map((r) => [r.id, r.path, r.kind, r.manual ? 1 : 0])]);
}

function expectedStamp(t: LinkedTrack): string {
  return stampOf(
    t.folderPath,
    t.stemsFolder,
    t.projectFolder,
    t.files.map((f) => ({ id: f.id, path: f.path, kind: f.kind, manual: f.kindManual })),
  );
}

async function currentStamp(db: Database, trackId: string): Promise<string | null> {
  const rows = await db.select<{ f: string | null; s: string | null; p: string | null }>(
    "SELECT folder_path AS f, stems_folder AS s, project_folder AS p FROM tracks WHERE id = ?",
    [trackId],
  );
  if (rows.length === 0) return null;
  const files = await db.select<{ id: string; path: string | null; kind: string | null; m: number | null }>(
    "SELECT id, path, kind, kind_manual AS m FROM track_versions WHERE track_id = ? ORDER BY id",
    [trackId],
  );
  return stampOf(
    rows[0].f,
    rows[0].s,
    rows[0].p,
    files.map((r) => ({ id: r.id, path: r.path, kind: r.kind ?? "version", manual: Number(r.m ?? 0) === 1 })),
  );
}

const trackFolders = (t: LinkedTrack) => [t.folderPath, t.projectFolder, t.projectFile, t.stemsFolder];

function filesLines(per: { title: string; added: number; removed: number; changed: number }[]): string[] {
  const lines: string[] = [];
  if (per.length > 3) {
    const n = (pick: (p: (typeof per)[number]) => number) => per.filter((p) => pick(p) > 0).length;
    const added = n((p) => p.added);
    const removed = n((p) => p.removed);
    const changed = n((p) => p.changed);
    if (added) lines.push(translatePlural(added, "New files in {n} track.", "New files in {n} tracks."));
    if (removed) lines.push(translatePlural(removed, "Files gone in {n} track.", "Files gone in {n} tracks."));
    if (changed) lines.push(translatePlural(changed, "Files changed in {n} track.", "Files changed in {n} tracks."));
    return lines;
  }
  for (const p of per) {
    const add = countText(p.added, "new file", "new files");
    const gone = countText(p.removed, "file", "files");
    if (p.added && p.removed) lines.push(translate("{add} and {gone} gone in {title}.", { add, gone, title: p.title }));
    else if (p.added) lines.push(translate("{add} in {title}.", { add, title: p.title }));
    else if (p.removed) lines.push(translate("{gone} gone from {title}.", { gone, title: p.title }));
    if (p.changed) lines.push(translate("{files} changed in {title}.", { files: countText(p.changed, "file", "files"), title: p.title }));
  }
  return lines;
}

async function movePlaces(db: Database, moves: readonly PlaceMovedChange[], forward: boolean): Promise<void> {
  await movePlacesTogether(
    db,
    moves.map((m) => ({ id: m.placeId, path: forward ? m.toPath : m.fromPath, root: forward ? m.toRoot : m.fromRoot })),
  );
}

export async function applyFileChanges(
  db: Database,
  changes: readonly FileChange[],
  tracks: readonly LinkedTrack[],
  readAudio: AudioReader,
): Promise<CheckResult> {
  const byId = new Map(tracks.map((t) => [t.id, t]));
  const moves = changes.filter((c): c is PlaceMovedChange => c.kind === "placeMoved");

  // 1. Snapshots, before anything is written.
  const undoable = new Set<string>();
  for (const c of changes) {
    if (c.kind === "files") undoable.add(c.trackId);
    else if (c.kind === "relink") for (const id of c.trackIds) undoable.add(id);
  }
  for (const m of moves) {
    for (const t of tracks) if (trackFolders(t).some((p) => p && isUnder(p, m.fromPath))) undoable.add(t.id);
  }
  const before = new Map<string, TrackSnapshot>();
  // Tracks whose only change is their state get no undo, so no snapshot either.
  for (const id of undoable) {
    const snap = await snapshotTrack(db, id).catch(() => null);
    if (snap) before.set(id, snap);
  }

  // 2. The guard.
  const expected = new Map<string, string | null>(tracks.map((t) => [t.id, expectedStamp(t)]));
  const unchanged = async (id: string) => {
    const want = expected.get(id);
    if (want === undefined || want === null) return false;
    return (await currentStamp(db, id)) === want;
  };
  const reStamp = async (id: string) => expected.set(id, await currentStamp(db, id));
  const reStampUnder = async (from: string) => {
    for (const t of tracks) if (trackFolders(t).some((p) => p && isUnder(p, from))) await reStamp(t.id);
  };

  // 3. The changes, in order.
  const relinkLines: string[] = [];
  const per: { title: string; added: number; removed: number; changed: number }[] = [];
  const skipped = new Set<string>();
  const touched = new Set<string>();
  let movesDone = false;
  for (const c of changes) {
    switch (c.kind) {
      case "placeMoved": {
        if (moves.length >= 2) {
          if (movesDone) break;
          movesDone = true;
          await applyPlaceMoves(db, moves);
          for (const m of moves) await reStampUnder(m.fromPath);
        } else {
          await rewritePathPrefixes(db, c.fromPath, c.toPath);
          await movePlace(db, c.placeId, c.toPath, c.toRoot);
          await reStampUnder(c.fromPath);
        }
        break;
      }
      case "relink": {
        const ids: string[] = [];
        for (const id of c.trackIds) {
          if (await unchanged(id)) ids.push(id);
          else skipped.add(id);
        }
        if (ids.length === 0) break;
        await rewritePathPrefixes(db, c.from, c.to, ids);
        await setFilesState(db, ids, "ok");
        for (const id of ids) {
          touched.add(id);
          await reStamp(id);
        }
        relinkLines.push(translate("Moved: {tracks} found again.", { tracks: countText(ids.length, "track", "tracks") }));
        break;
      }
      case "files": {
        const track = byId.get(c.trackId);
        if (!track) break;
        const removed = new Set(c.remove.map(pathKey));
        const kept = track.files.filter((f) => f.path && !removed.has(pathKey(f.path)));
        const addFacts = c.add.length > 0 ? await readAudio(c.add.map((a) => a.path)) : [];
        const keptFacts = kept.length > 0 ? await readAudio(kept.map((k) => k.path!)) : [];
        const factOf = (list: AudioFacts[]) => new Map(list.map((f) => [pathKey(f.path), f]));
        const addBy = factOf(addFacts);
        const keptBy = factOf(keptFacts);
        const stems = new Set((c.stems ?? []).map(pathKey));
        const files: TrackFile[] = [];
        for (const k of kept) {
          const fact = keptBy.get(pathKey(k.path!));
          files.push({
            path: k.path!,
            size: fact ? fact.size : k.size,
            durationSecs: fact && fact.duration_secs > 0 ? fact.duration_secs : null,
            kind: k.kind,
            kindManual: k.kindManual,
            ...(fact ? {} : { cloud: true }),
          });
        }
        let added = 0;
        for (const a of c.add) {
          const fact = addBy.get(pathKey(a.path));
          if (!fact) continue;
          added++;
          const stem = (track.stemsFolder !== null && samePath(parentPath(a.path), track.stemsFolder)) || stems.has(pathKey(a.path));
          files.push({ path: a.path, size: fact.size, durationSecs: fact.duration_secs > 0 ? fact.duration_secs : null, kind: stem ? "stem" : "version" });
        }
        const answered = new Set([...addBy.keys(), ...keptBy.keys()]);
        const changedCount = (c.changed ?? []).filter((p) => answered.has(pathKey(p))).length;
        const removedCount = c.remove.length + track.files.filter((f) => !f.path).length;
        if (added === 0 && removedCount === 0 && changedCount === 0) break;
        if (!(await unchanged(track.id))) {
          skipped.add(track.id);
          break;
        }
        await writeTrackFiles(db, track.id, {
          versionsFolder: track.folderPath,
          projectFolder: track.projectFolder,
          projectFile: track.projectFile,
          stemsFolder: track.stemsFolder,
          files,
          updateDurations: true,
          neverShrink: true,
        });
        touched.add(track.id);
        await reStamp(track.id);
        per.push({ title: track.title, added, removed: removedCount, changed: changedCount });
        break;
      }
      case "backfill": {
        if (!(await unchanged(c.trackId))) {
          skipped.add(c.trackId);
          break;
        }
        for (const row of c.rows) {
          await db.execute("UPDATE track_versions SET path = ?, size = ? WHERE id = ? AND path IS NULL", [row.path, row.size, row.id]);
        }
        await reStamp(c.trackId);
        break;
      }
      case "state": {
        const ids: string[] = [];
        for (const id of c.trackIds) if (await unchanged(id)) ids.push(id);
        if (ids.length > 0) await setFilesState(db, ids, c.state);
        break;
      }
    }
  }

  // 4. The summary.
  const lines = [...relinkLines, ...filesLines(per)];
  const summary = lines.length > 0 ? lines.join(" ") : null;

  // 5. The undo records.
  const pairs: { before: TrackSnapshot; after: TrackSnapshot; change: SnapshotDiff }[] = [];
  for (const id of undoable) {
    const b = before.get(id);
    if (!b || skipped.has(id)) continue;
    const after = await snapshotTrack(db, id).catch(() => null);
    if (!after) continue;
    const change = diffTrackSnapshots(b, after);
    if (change) pairs.push({ before: b, after, change });
  }
  // The snapshots hold the paths as they were on either side of this check's own place moves;
  // undo and redo make those moves themselves, so the snapshots are taken as current and not
  // mapped through the move log (a place moved meanwhile elsewhere makes the guarded writes
  // find other values and leave them).
  const current = (snap: TrackSnapshot): TrackSnapshot => ({ ...snap, movesAt: placeMoveCount() });
  return {
    summary,
    touched: [...touched],
    undo: async () => {
      for (const p of pairs) await applyTrackSnapshot(db, current(p.before), current(p.after), p.change, { onlyUnchanged: true });
      if (moves.length > 0) await movePlaces(db, moves, false);
    },
    redo: async () => {
      if (moves.length > 0) await movePlaces(db, moves, true);
      for (const p of pairs) await applyTrackSnapshot(db, current(p.after), current(p.before), p.change, { onlyUnchanged: true });
    },
  };
}
