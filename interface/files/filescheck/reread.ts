// Reading the linked tracks once more by the current matching rule, after a successful check.
// It runs once per catalogue: "track_rule_read" in app_state remembers that it ran.

import type { Database } from "../../shell/host";
import { applyTrackSnapshot, diffTrackSnapshots, snapshotTrack, type SnapshotDiff, type TrackSnapshot } from "../../catalogue/changes";
import { translate, translatePlural } from "../../shell/texts";
import { placeIndexCache, type PlaceIndex } from "../disk";
import { buildFindings, type Finding, type ScanFindings } from "../findings";
import { normaliseName } from "../names";
import { pathKey, samePath } from "../paths";
import { loadLinkedTracks, loadPlaces, writeTrackFiles, type LinkedTrack, type TrackFile } from "../storage";
import type { AudioReader } from "./apply";
// The run module starts this step after each run; each only calls the other when running.
import { checkRunning } from "./run";

export const RULE_READ_KEY = "track_rule_read";
const SLICE = 200;

export interface RereadChange {
  trackId: string;
  versionsFolder: string | null;
  projectFolder: string | null;
  projectFile: string | null;
  stemsFolder: string | null;
  files: TrackFile[];
  added: number;
  removed: number;
}

export interface RereadNotice {
  line: string;
  trackIds: string[];
  undo: () => Promise<void>;
  redo: () => Promise<void>;
}

function findingFiles(f: Finding): { path: string; size: number; kind: string }[] {
  return [
    ...f.files.versions.map((v) => ({ ...v, kind: "version" })),
    ...f.files.stems.map((v) => ({ ...v, kind: "stem" })),
    ...(f.files.masters ?? []).map((v) => ({ ...v, kind: "master" })),
    ...(f.files.copies ?? []).map((v) => ({ ...v, kind: "duplicate" })),
  ];
}

export function computeRereadChanges(tracks: readonly LinkedTrack[], result: ScanFindings, indexed: ReadonlySet<string>): RereadChange[] {
  const findingOf = new Map<string, Finding>();
  for (const f of result.findings) {
    for (const file of findingFiles(f)) findingOf.set(pathKey(file.path), f);
    if (f.files.projectFile) findingOf.set(pathKey(f.files.projectFile), f);
  }
  const skipped = new Set(result.skipped.map((s) => pathKey(s.path)));
  const bearing = new Map<string, Set<string>>();
  for (const t of tracks) {
    for (const n of [t.title, ...t.names]) {
      const key = normaliseName(n ?? "");
      if (!key) continue;
      const ids = bearing.get(key) ?? new Set<string>();
      ids.add(t.id);
      bearing.set(key, ids);
    }
  }
  const owners = (f: Finding) => bearing.get(normaliseName(f.title)) ?? new Set<string>();
  const isIndexed = (p: string) => indexed.has(pathKey(p));

  const out: RereadChange[] = [];
  for (const track of tracks) {
    if (track.filesState === "moved" || track.filesState === "offline") continue;
    const paths = track.files.filter((f) => f.path).map((f) => f.path!);
    if (track.projectFile) paths.push(track.projectFile);
    if (paths.length === 0) continue;

    let best: Finding | null = null;
    let most = 0;
    const counts = new Map<Finding, number>();
    for (const p of paths) {
      const f = findingOf.get(pathKey(p));
      if (!f) continue;
      const own = owners(f);
      if (own.size > 0 && !own.has(track.id)) continue;
      counts.set(f, (counts.get(f) ?? 0) + 1);
    }
    for (const f of result.findings) {
      const n = counts.get(f) ?? 0;
      if (n > most) {
        best = f;
        most = n;
      }
    }
    const foreign = (p: string) => {
      const f = findingOf.get(pathKey(p));
      if (!f || f === best) return false;
      return [...owners(f)].some((id) => id !== track.id);
    };
    const bestKind = new Map(best ? findingFiles(best).map((f) => [pathKey(f.path), f]) : []);

    let added = 0;
    let removed = 0;
    let rekinded = false;
    const files: TrackFile[] = [];
    const held = new Set<string>();
    for (const row of track.files) {
      if (!row.path) continue;
      if (row.kindManual) {
        files.push({ path: row.path, size: row.size, durationSecs: null, kind: row.kind, kindManual: true });
        held.add(pathKey(row.path));
        continue;
      }
      if (isIndexed(row.path) && (skipped.has(pathKey(row.path)) || foreign(row.path))) {
        removed++;
        continue;
      }
      const kind = bestKind.get(pathKey(row.path))?.kind ?? row.kind;
      if (kind !== row.kind) rekinded = true;
      files.push({ path: row.path, size: row.size, durationSecs: null, kind });
      held.add(pathKey(row.path));
    }
    if (best) {
      for (const f of findingFiles(best)) {
        if (held.has(pathKey(f.path))) continue;
        held.add(pathKey(f.path));
        files.push({ path: f.path, size: f.size, durationSecs: null, kind: f.kind });
        if (f.kind !== "duplicate") added++;
      }
    }

    let projectFile = track.projectFile;
    if (!track.projectFileManual) {
      if (best?.files.projectFile) projectFile = best.files.projectFile;
      else if (projectFile && isIndexed(projectFile) && foreign(projectFile)) projectFile = null;
    }
    const reprojected = (projectFile ?? "") !== (track.projectFile ?? "");
    if (reprojected) {
      if (projectFile) added++;
      if (track.projectFile) removed++;
    }
    if (added === 0 && removed === 0 && !rekinded && !reprojected) continue;

    const empty = !best && files.length === 0 && !projectFile;
    out.push({
      trackId: track.id,
      versionsFolder: empty ? null : (best?.files.versionsFolder ?? track.folderPath),
      projectFolder: empty ? null : (best?.files.projectFolder ?? track.projectFolder),
      projectFile,
      stemsFolder: empty ? null : (best?.files.stemsFolder ?? track.stemsFolder),
      files,
      added,
      removed,
    });
  }
  return out;
}

export function rereadLine(changes: readonly RereadChange[]): string {
  const gotFiles = changes.filter((c) => c.added > 0).length;
  const cameOff = changes.reduce((n, c) => n + c.removed, 0);
  const lines = [translate("tunewell read your linked tracks again by the new rule.")];
  if (gotFiles > 0) lines.push(translatePlural(gotFiles, "{n} track got files it was missing.", "{n} tracks got files they were missing."));
  if (cameOff > 0) lines.push(translatePlural(cameOff, "{n} file that was not theirs came off.", "{n} files that were not theirs came off."));
  if (gotFiles === 0 && cameOff === 0) lines.push(translate("Some files changed their kind."));
  return lines.join(" ");
}

async function waitForIdle(): Promise<void> {
  for (let run = checkRunning(); run; run = checkRunning()) await run.catch(() => undefined);
}

export async function rereadLinkedTracks(db: Database, onReread: (notice: RereadNotice) => void, live: () => boolean, readAudio: AudioReader): Promise<void> {
  if (!live()) return;
  const stored = await db
    .select<{ value: string | null }>("SELECT value FROM app_state WHERE key = ?", [RULE_READ_KEY])
    .catch(() => [] as { value: string | null }[]);
  if (stored[0]?.value) return;
  await waitForIdle();
  if (!live()) return;

  const places = (await loadPlaces(db)).filter((p) => !p.backupOf);
  const cached = placeIndexCache.entries();
  const indexes: PlaceIndex[] = [];
  for (const place of places) {
    const index = cached.get(place.path) ?? [...cached.values()].find((i) => samePath(i.root, place.path));
    if (index) indexes.push(index);
  }
  if (indexes.length === 0) return;

  const tracks = await loadLinkedTracks(db);
  const indexed = new Set<string>();
  for (const i of indexes) {
    for (const a of i.audio) indexed.add(pathKey(a.path));
    for (const p of i.projects) indexed.add(pathKey(p));
    for (const a of i.archives) indexed.add(pathKey(a.path));
  }
  const changes = computeRereadChanges(tracks, buildFindings(indexes), indexed);

  const pairs: { before: TrackSnapshot; after: TrackSnapshot; change: SnapshotDiff }[] = [];
  if (changes.length > 0) {
    const wanted = [...new Set(changes.flatMap((c) => c.files.filter((f) => f.kind === "version" || f.kind === "stem").map((f) => f.path)))];
    const facts = new Map<string, { secs: number }>();
    for (let i = 0; i < wanted.length; i += SLICE) {
      if (!live()) return;
      for (const f of await readAudio(wanted.slice(i, i + SLICE))) facts.set(pathKey(f.path), { secs: f.duration_secs });
    }
    if (!live()) return;
    for (const c of changes) {
      const before = await snapshotTrack(db, c.trackId);
      if (!before.track) continue;
      const files = c.files.map((f) => {
        const fact = facts.get(pathKey(f.path));
        const secs = fact && fact.secs > 0 ? fact.secs : null;
        return { ...f, durationSecs: secs, ...(fact && secs === null ? { cloud: true } : {}) };
      });
      await writeTrackFiles(db, c.trackId, {
        versionsFolder: c.versionsFolder,
        projectFolder: c.projectFolder,
        projectFile: c.projectFile,
        stemsFolder: c.stemsFolder,
        files,
        updateDurations: true,
        neverShrink: true,
      });
      const after = await snapshotTrack(db, c.trackId);
      const change = diffTrackSnapshots(before, after);
      if (change) pairs.push({ before, after, change });
    }
  }

  if (indexes.length === places.length) {
    await db.execute(
      "INSERT INTO app_state (key, value, updated_at) VALUES (?, '1', datetime('now')) ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at",
      [RULE_READ_KEY],
    );
  }
  if (pairs.length === 0) return;
  onReread({
    line: rereadLine(changes.filter((c) => pairs.some((p) => p.before.trackId === c.trackId))),
    trackIds: pairs.map((p) => p.before.trackId),
    undo: async () => {
      for (const p of [...pairs].reverse()) await applyTrackSnapshot(db, p.before, p.after, p.change);
    },
    redo: async () => {
      for (const p of pairs) await applyTrackSnapshot(db, p.after, p.before, p.change);
    },
  });
}
