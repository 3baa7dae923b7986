// Applying the found dialog's plan in one pass: lengths, links to existing tracks, extra
// versions, new tracks (in a chosen or new list), music folders marked as copies, the
// remembered answers, and one undo entry for all of it. Writes go straight to the
// catalogue, in this fixed order; nothing runs through the change queue.

import {
  applyTrackChanges,
  createTracksFromFiles,
  deleteTracks,
  diffTrackSnapshots,
  restoreRows,
  snapshotListRows,
  snapshotRows,
  snapshotTrack,
  stampTrackChanges,
  type RowSnapshot,
  type ScheduleUndo,
  type TrackChange,
  type TrackSnapshot,
} from "../../catalogue/changes";
import { createList, deleteList, listTrackIds, loadLists } from "../../catalogue/lists";
import { today } from "../../lib/dates";
import { countBucket, recordUsage } from "../../services/usage";
import type { Database } from "../../shell/host";
import { translate, translatePlural } from "../../shell/texts";
import { readAudioFacts } from "../disk";
import type { FindingFiles } from "../findings";
import { pathKey } from "../paths";
import { fileRows, type ApplyResult, type PlacePair, type Question, type ScanTrack } from "../scanmodel";
import { addTrackFiles, saveFileAnswers, setPlaceBackupOf, writeTrackFiles, type TrackFile } from "../storage";

export const AUDIO_SLICE = 200;

// The list for new tracks: an existing list, Unfiled (null), or a name for a new list.
export type ListChoice = { listId: string | null } | { newName: string };

export interface ApplyInput {
  db: Database;
  scope: "all" | "folder";
  tickNew?: boolean;
  plan: ApplyResult;
  catalog: readonly ScanTrack[];
  questions: readonly Question[];
  answers: Readonly<Record<string, string>>;
  pairs: readonly PlacePair[];
  // Per place pair key: the chosen place id, or null for "They are not copies".
  pairAnswers: Readonly<Record<string, string | null>>;
  list: ListChoice;
  stage: "catalog" | "in_progress";
  onProgress?: (done: number, total: number) => void;
  onScheduleUndo: ScheduleUndo;
  onChanged: () => void;
  onDone?: (result: { newIds: string[]; linked: number }) => void;
  onFlash: (text: string) => void;
}

export interface ApplyOutcome {
  newIds: string[];
  linked: number;
  // The title of the track the links stopped at, or the error of another stop.
  stoppedAt?: string;
  error?: string;
}

const untitled = (title: string | undefined) => (title && title.trim() !== "" ? title : translate("Untitled"));

async function readLengths(paths: readonly string[]): Promise<Map<string, number | null>> {
  const out = new Map<string, number | null>();
  for (let at = 0; at < paths.length; at += AUDIO_SLICE) {
    const facts = await readAudioFacts(paths.slice(at, at + AUDIO_SLICE));
    for (const f of facts) out.set(f.path, f.cloud ? null : f.duration_secs);
  }
  return out;
}

function uniquePaths(plan: ApplyResult): string[] {
  const seen = new Set<string>();
  const out: string[] = [];
  const take = (p: string) => {
    const k = pathKey(p);
    if (!seen.has(k)) {
      seen.add(k);
      out.push(p);
    }
  };
  for (const w of [...plan.link, ...plan.add]) for (const f of [...w.files.versions, ...w.files.stems]) take(f.path);
  for (const m of plan.more) for (const f of m.files) take(f.path);
  return out;
}

function filesWrite(files: FindingFiles, lengths: ReadonlyMap<string, number | null>) {
  return {
    versionsFolder: files.versionsFolder,
    projectFolder: files.projectFolder,
    projectFile: files.projectFile,
    stemsFolder: files.stemsFolder,
    files: fileRows(files, lengths),
  };
}

// The paths left out by the answers, remembered as "out" so the next scan skips them.
export function leftOutPaths(questions: readonly Question[], answers: Readonly<Record<string, string>>): string[] {
  const out: string[] = [];
  for (const q of questions) {
    const a = answers[q.key];
    if (q.kind === "unnamed" && a === "out") out.push(...q.files);
    if ((q.kind === "project" || q.kind === "shared") && a === "leave") out.push(q.file);
    if (q.kind === "pairs" && a === "leave") out.push(...q.renders);
    if (q.kind === "mashup" && a === "out") out.push(...q.finding.files.versions.map((v) => v.path));
    if (q.kind === "stems" && a === "out") out.push(...q.files.map((f) => f.path));
  }
  return out;
}

// The music folders to mark as copies: for a pair answered with one folder, the other one,
// unless it holds findings of its own.
export function placeCopies(pairs: readonly PlacePair[], pairAnswers: Readonly<Record<string, string | null>>): { id: string; of: string }[] {
  const out: { id: string; of: string }[] = [];
  for (const p of pairs) {
    const to = pairAnswers[p.key];
    if (to === undefined || to === null) continue;
    const other = to === p.a ? p.b : p.a;
    const ownCount = to === p.a ? p.bOwn : p.aOwn;
    if (ownCount === 0) out.push({ id: other, of: to });
  }
  return out;
}

export async function applyFound(input: ApplyInput): Promise<ApplyOutcome> {
  const { db, plan } = input;
  const copies = placeCopies(input.pairs, input.pairAnswers);
  const total = plan.link.length + plan.add.length + plan.more.length;
  let done = 0;
  input.onProgress?.(0, total);
  const step = () => input.onProgress?.(++done, total);
  const kept: TrackChange[] = [];
  const newIds: string[] = [];
  let createdList: string | null = null;
  let stoppedAt: string | undefined;
  let error: string | undefined;
  let stopped = false;
  const titleOf = new Map(input.catalog.map((t) => [t.id, t.title]));

  const keepPair = async (before: TrackSnapshot) => {
    const after = await snapshotTrack(db, before.trackId);
    const change = diffTrackSnapshots(before, after);
    if (change) kept.push({ before, after, change });
  };

  try {
    const lengths = await readLengths(uniquePaths(plan));
    for (const l of plan.link) {
      const before = await snapshotTrack(db, l.trackId);
      try {
        await writeTrackFiles(db, l.trackId, { ...filesWrite(l.files, lengths), updateDurations: true, neverShrink: true });
      } catch {
        stopped = true;
        stoppedAt = untitled(titleOf.get(l.trackId));
        await keepPair(before).catch(() => {});
        break;
      }
      await keepPair(before);
      step();
    }
    if (!stopped) {
      for (const m of plan.more) {
        const before = await snapshotTrack(db, m.trackId);
        const files = m.files.map((f): TrackFile => ({ path: f.path, size: f.size, durationSecs: lengths.get(f.path) ?? null, kind: "version" }));
        await addTrackFiles(db, m.trackId, files);
        await keepPair(before);
        step();
      }
    }
    if (!stopped && plan.add.length > 0) {
      let listId: string | null;
      if ("newName" in input.list) {
        const name = input.list.newName.trim();
        const same = (await loadLists(db)).find((l) => l.name.trim().toLowerCase() === name.toLowerCase());
        if (same) listId = same.id;
        else listId = createdList = await createList(db, name, null);
      } else listId = input.list.listId;
      await createTracksFromFiles(
        db,
        plan.add.map((a) => ({ title: a.title, folderPath: a.folder ?? "" })),
        { listId, stage: input.stage, catalogDate: today() },
        (id) => newIds.push(id),
      );
      for (const [i, a] of plan.add.entries()) {
        await writeTrackFiles(db, newIds[i], { ...filesWrite(a.files, lengths), updateDurations: true });
        step();
      }
    }
  } catch (e) {
    stopped = true;
    error = e instanceof Error ? e.message : String(e);
  }

  try {
    for (const c of copies) await setPlaceBackupOf(db, c.id, c.of);
    if (!stopped) {
      const notCopies = input.pairs.filter((p) => input.pairAnswers[p.key] === null).map((p) => p.key);
      await saveFileAnswers(db, notCopies, "not-copies");
      await saveFileAnswers(db, leftOutPaths(input.questions, input.answers), "out");
    }
  } catch (e) {
    if (!stopped) error = e instanceof Error ? e.message : String(e);
    stopped = true;
  }

  try {
    await stampTrackChanges(db, kept);
  } catch (e) {
    if (!stopped) {
      stopped = true;
      error = e instanceof Error ? e.message : String(e);
    }
  }

  if (newIds.length > 0 || kept.length > 0) {
    const message = [
      newIds.length > 0 ? translatePlural(newIds.length, "Added {n} track", "Added {n} tracks") : "",
      kept.length > 0 ? translatePlural(kept.length, "Linked files for {n} track", "Linked files for {n} tracks") : "",
    ]
      .filter((p) => p !== "")
      .join(". ");
    input.onScheduleUndo(message, foundUndo(db, kept, copies, [...newIds], createdList, input.onChanged), "destructive", {
      redo: foundRedo(db, kept, copies, input.onChanged),
    });
  }
  if (input.scope === "folder" && input.tickNew !== false) recordUsage("folder_import_done", { tracks: countBucket(newIds.length) });
  input.onChanged();
  input.onDone?.({ newIds: [...newIds], linked: kept.length });
  if (stoppedAt !== undefined) input.onFlash(translate("Stopped at “{name}”. Open the window again for the rest.", { name: stoppedAt }));
  else if (stopped) input.onFlash(translate("Stopped: {error}", { error: error ?? "" }));
  else if (newIds.length === 0 && kept.length === 0) input.onFlash(translate("Nothing changed. These tracks already had these files."));
  return { newIds, linked: kept.length, stoppedAt, error: stopped && stoppedAt === undefined ? error : undefined };
}

// What the undo took away, for the redo to put back.
interface Taken {
  tracks: RowSnapshot | null;
  list: RowSnapshot | null;
}

const taken = new WeakMap<TrackChange[], Taken>();

// Undo deletes the new tracks, then the list the apply created only when no track is left
// in it: a track the user moved or added there since keeps the list alive.
function foundUndo(
  db: Database,
  kept: TrackChange[],
  copies: readonly { id: string; of: string }[],
  newIds: readonly string[],
  createdList: string | null,
  onChanged: () => void,
) {
  return async () => {
    await applyTrackChanges(db, [...kept].reverse(), true);
    for (const c of copies) await setPlaceBackupOf(db, c.id, null);
    const record: Taken = { tracks: null, list: null };
    if (newIds.length > 0) {
      record.tracks = await snapshotRows(db, "tracks", newIds);
      await deleteTracks(db, newIds);
    }
    if (createdList !== null && (await listTrackIds(db, createdList)).length === 0) {
      record.list = await snapshotListRows(db, createdList);
      await deleteList(db, createdList);
    }
    taken.set(kept, record);
    onChanged();
  };
}

function foundRedo(db: Database, kept: TrackChange[], copies: readonly { id: string; of: string }[], onChanged: () => void) {
  return async () => {
    const record = taken.get(kept);
    // Restoring skips rows that are still there: the list row goes back only when it is gone.
    if (record?.list) await restoreRows(db, record.list);
    if (record?.tracks) await restoreRows(db, record.tracks);
    await applyTrackChanges(db, kept, false);
    for (const c of copies) await setPlaceBackupOf(db, c.id, c.of);
    onChanged();
  };
}
