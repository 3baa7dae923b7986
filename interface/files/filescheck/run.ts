// Running the files check: up to two passes per request, one run at a time with requests
// made meanwhile joined into one follow-up, and the automatic checks of an open catalogue
// (at start, when drives come and go, and when the window gains focus).

import { listen, uiLog, type Database } from "../../shell/host";
import { gatherDiskState, mountedVolumes, notifyDisksChanged, readAudioFacts, replayPlaceMoveJournal, type GatheredDisks } from "../disk";
import { isUnder, type VolumeInfo } from "../paths";
import { loadLinkedTracks, loadPlaces, type Place } from "../storage";
import { applyFileChanges, type AudioReader, type CheckResult } from "./apply";
import { computeFileChangesInSlices } from "./compute";
import { rereadLinkedTracks, type RereadNotice } from "./reread";

export type ChangeCallback = (summary: string | null, touched: string[], undo: () => Promise<void>, redo: () => Promise<void>) => void;
export type Liveness = () => boolean;

export interface CheckOutcome {
  summary: string | null;
  touched: string[];
}

export interface CheckOperations {
  gather?: (db: Database, full: boolean) => Promise<GatheredDisks>;
  readAudio?: AudioReader;
}

export async function runCheckPasses(
  db: Database,
  full: boolean,
  onChanged: ChangeCallback,
  live: Liveness,
  ops: CheckOperations = {},
): Promise<CheckOutcome> {
  const gather = ops.gather ?? gatherDiskState;
  const readAudio = ops.readAudio ?? readAudioFacts;
  await replayPlaceMoveJournal(db);
  const all: CheckResult[] = [];
  let pending: CheckResult[] = [];
  const announce = (summary: string | null) => {
    if (pending.length === 0) return;
    const batch = pending;
    pending = [];
    if (!live()) return;
    const touched = [...new Set(batch.flatMap((r) => r.touched))];
    onChanged(
      summary,
      touched,
      async () => {
        for (const r of [...batch].reverse()) await r.undo();
      },
      async () => {
        for (const r of batch) await r.redo();
      },
    );
  };
  for (let pass = 0; pass < 2 && live(); pass++) {
    const { disk, tracks, places } = await gather(db, full);
    if (!live()) break;
    const changes = await computeFileChangesInSlices(tracks, places, disk);
    if (changes.length === 0) break;
    const result = await applyFileChanges(db, changes, tracks, readAudio);
    all.push(result);
    pending.push(result);
    if (result.summary !== null) announce(result.summary);
    if (!changes.some((c) => c.kind === "placeMoved")) break;
  }
  announce(null);
  const summaries = all.map((r) => r.summary).filter((s): s is string => s !== null);
  return { summary: summaries.length > 0 ? summaries.join(" ") : null, touched: [...new Set(all.flatMap((r) => r.touched))] };
}

// ---- one run at a time ----

interface Request {
  db: Database;
  full: boolean;
  onChanged: ChangeCallback;
  live: Liveness;
  ops: CheckOperations;
}

interface FollowUp extends Request {
  promise: Promise<CheckOutcome>;
  resolve: (o: CheckOutcome) => void;
  reject: (e: unknown) => void;
}

let running: Promise<CheckOutcome> | null = null;
let queued: FollowUp | null = null;

const always: Liveness = () => true;

function start(req: Request): Promise<CheckOutcome> {
  const run = runCheckPasses(req.db, req.full, req.onChanged, req.live, req.ops);
  running = run;
  const settle = () => {
    if (running !== run) return;
    running = null;
    const next = queued;
    queued = null;
    if (next) start(next).then(next.resolve, next.reject);
  };
  run.then(settle, settle);
  return run;
}

export function runFilesCheck(
  db: Database,
  full: boolean,
  onChanged: ChangeCallback,
  live: Liveness = always,
  ops: CheckOperations = {},
): Promise<CheckOutcome> {
  if (!running) return start({ db, full, onChanged, live, ops });
  if (queued) {
    if (full) queued.full = true;
    if (live()) Object.assign(queued, { onChanged, live, db, ops });
    return queued.promise;
  }
  let resolve!: (o: CheckOutcome) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<CheckOutcome>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  queued = { db, full, onChanged, live, ops, promise, resolve, reject };
  return promise;
}

// Whether a check run is under way (a failed run counts as finished).
export function checkRunning(): Promise<CheckOutcome> | null {
  return running;
}

export function resetFilesCheckForTests(): void {
  running = null;
  queued = null;
}

// ---- volume changes ----

export function classifyVolumeChange(
  previous: readonly VolumeInfo[],
  current: readonly VolumeInfo[],
  places: readonly Place[],
  trackPaths: readonly string[],
): "full" | "light" | null {
  const same = (a: VolumeInfo, b: VolumeInfo) => a.root === b.root && a.uuid === b.uuid;
  const changed = [
    ...previous.filter((p) => !current.some((c) => same(p, c))),
    ...current.filter((c) => !previous.some((p) => same(p, c))),
  ].filter((v) => v.root !== "/");
  if (changed.length === 0) return null;
  if (places.some((p) => changed.some((v) => (p.volumeUuid !== null && p.volumeUuid === v.uuid) || isUnder(p.path, v.root)))) return "full";
  if (trackPaths.some((t) => changed.some((v) => isUnder(t, v.root)))) return "light";
  return null;
}

// ---- the automatic checks ----

export const FOCUS_CHECK_MS = 60_000;

export interface FilesCheckOptions {
  db: Database;
  onChanged: ChangeCallback;
  onReread: (notice: RereadNotice) => void;
  ops?: CheckOperations;
  // Replaceable in tests.
  now?: () => number;
  volumes?: () => Promise<VolumeInfo[]>;
}

export function startFilesCheck({ db, onChanged, onReread, ops = {}, now = Date.now, volumes = mountedVolumes }: FilesCheckOptions): () => void {
  let lastFocus = now();
  let stopped = false;
  let warned = false;
  let baseline: VolumeInfo[] | null = null;
  const live = () => !stopped;
  const fail = (e: unknown) => {
    if (warned) return;
    warned = true;
    uiLog("warn", `files check: ${e instanceof Error ? e.message : String(e)}`);
  };

  const check = (full: boolean) => {
    if (stopped) return;
    runFilesCheck(db, full, onChanged, live, ops).then(
      () => {
        if (stopped) return;
        notifyDisksChanged();
        return rereadLinkedTracks(db, onReread, live, ops.readAudio ?? readAudioFacts);
      },
      fail,
    ).catch(fail);
  };

  check(true);
  volumes().then(
    (v) => {
      if (baseline === null) baseline = v;
    },
    fail,
  );

  const onVolumes = async () => {
    notifyDisksChanged();
    if (stopped) return;
    const previous = baseline;
    const current = await volumes();
    baseline = current;
    if (previous === null) return check(true);
    const [places, tracks] = await Promise.all([loadPlaces(db), loadLinkedTracks(db)]);
    const paths = tracks.flatMap((t) => [t.folderPath, t.projectFolder, t.projectFile, t.stemsFolder]).filter((p): p is string => Boolean(p));
    const kind = classifyVolumeChange(previous, current, places, paths);
    if (kind !== null) check(kind === "full");
  };
  const unlisten = listen("volumes-changed", () => void onVolumes().catch(fail));

  const onFocus = () => {
    if (stopped || now() - lastFocus < FOCUS_CHECK_MS) return;
    lastFocus = now();
    check(false);
  };
  window.addEventListener("focus", onFocus);

  return () => {
    stopped = true;
    try {
      unlisten();
    } catch {
      // Already gone.
    }
    window.removeEventListener("focus", onFocus);
  };
}
