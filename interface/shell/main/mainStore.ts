// The main window's state and the work it does on the catalogue: the start sequence, the
// full reload, the touched-time refresh, status patches, undo wiring, short notices and the
// side window's requests. React reads it through subscribe/getState; tests drive it
// directly against a real catalogue.

import { boardSeed, seedBoardOnce } from "../../catalogue/board";
import { openCatalog } from "../../catalogue/store";
import { loadReleaseLinks, loadReleases } from "../../catalogue/releases";
import { placeholders, sliced } from "../../lib/batches";
import { setTrackStatus, patchTracks, statusSoundKind, type StatusPatch } from "../../catalogue/statuses";
import { UndoScheduler, errorText, type ScheduleUndo, makeWriteQueue, type WriteQueue, FieldHistory } from "../../catalogue/changes";
import type { Database } from "../host";
import { emptyCatalog, readCatalog, type ActiveList, type CatalogData, type ViewId, ALL } from "./catalogData";
import { playStatusSound } from "./statusSounds";
import { translate } from "../texts";
import type { SideMode, SideStatusChange, FocusRequest } from "../../side/window";
import { notifyDisksChanged } from "../../files/disk";
import { setPlatformWords } from "../../files/names";
import { loadPlaces } from "../../files/storage";
import { needsSetup } from "../setup";

export const NOTICE_MS = 1900;
export const RELOAD_SOON_MS = 250;
const OPEN_FAILED = "The catalog could not be opened.";

export interface PanelState {
  pinned: boolean;
  hidden: boolean;
}

export interface MainState extends CatalogData {
  db: Database | null;
  openError: string | null;
  opened: boolean;
  hydrated: boolean;
  dataVersion: number;
  view: ViewId;
  activeList: ActiveList;
  selectedTrackId: string | null;
  panel: PanelState;
  // The setup's step while it is open; 0 = closed. `setupAgain` when opened after the
  // first run (from the settings or the table).
  setupStep: 0 | 1 | 2;
  setupAgain: boolean;
  notice: { id: number; text: string } | null;
  launchError: boolean;
  sideMode: SideMode | null;
  hello: number;
  focusRequest: FocusRequest | null;
  // The catalogue table's normalised query, which the track card highlights.
  tableQuery: string;
}

export interface MainStoreDeps {
  open?: () => Promise<Database>;
  playSound?: typeof playStatusSound;
  queue?: WriteQueue;
  recordUsage?: (name: string) => void;
}

function reasonText(reason: unknown): string | null {
  if (reason instanceof Error) return reason.message || null;
  if (reason === undefined || reason === null) return null;
  if (typeof reason === "object" && "message" in reason && typeof (reason as { message: unknown }).message === "string") {
    return (reason as { message: string }).message;
  }
  const text = String(reason);
  return text === "" ? null : text;
}

export class MainStore {
  private state: MainState = {
    ...emptyCatalog,
    db: null,
    openError: null,
    opened: false,
    hydrated: false,
    dataVersion: 0,
    view: "lib",
    activeList: ALL,
    selectedTrackId: null,
    panel: { pinned: false, hidden: false },
    setupStep: 0,
    setupAgain: false,
    notice: null,
    launchError: false,
    sideMode: null,
    hello: 0,
    focusRequest: null,
    tableQuery: "",
  };
  private readonly listeners = new Set<() => void>();
  private reloadCounter = 0;
  private readonly pendingTouched = new Set<string>();
  private soonTimer: ReturnType<typeof setTimeout> | null = null;
  private noticeTimer: ReturnType<typeof setTimeout> | null = null;
  private noticeId = 0;
  private disposed = false;
  readonly queue: WriteQueue;
  readonly undo: UndoScheduler;
  private readonly deps: MainStoreDeps;

  constructor(deps: MainStoreDeps = {}) {
    this.deps = deps;
    this.queue = deps.queue ?? makeWriteQueue();
    this.undo = new UndoScheduler({
      queue: this.queue,
      notice: (text) => this.toast(text),
      fieldHistory: new FieldHistory(),
      recordUsage: deps.recordUsage,
    });
  }

  readonly getState = (): MainState => this.state;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  private set(patch: Partial<MainState>): void {
    if (this.disposed) return;
    this.state = { ...this.state, ...patch };
    for (const l of [...this.listeners]) l();
  }

  // ---- start ----

  // The start sequence, once when the window mounts. Any rejection before it finishes
  // replaces the window by the open-error dialog.
  async start(): Promise<void> {
    try {
      const db = await (this.deps.open ?? openCatalog)();
      if (this.disposed) return;
      this.set({ db });
      // The counts are asked beside the seed and the load; the window then takes the loaded
      // catalogue, opened, in one change of state.
      const counts = Promise.all([
        db.select<{ c: number }>("SELECT COUNT(*) AS c FROM tracks"),
        db.select<{ c: number }>("SELECT COUNT(*) AS c FROM platforms"),
      ]);
      counts.catch(() => undefined); // awaited below; a failure of the load comes first
      // The catalogue is read beside the board's seed too. The seed mostly finds nothing to
      // do; when it wrote anything (or failed part-way) that read may miss it, and the
      // catalogue is read again after it.
      const early = this.catalogPatch(db);
      early.catch(() => undefined); // awaited or replaced below
      let seedWrote = true;
      try {
        const seeded = await seedBoardOnce(db, boardSeed());
        seedWrote = seeded.stages || seeded.templates || seeded.placed;
      } catch (e) {
        console.warn("in progress: starting sets skipped —", e);
      }
      const data = await (seedWrote ? this.catalogPatch(db) : early);
      const [tracks, platforms] = await counts;
      const setup: Partial<MainState> = needsSetup(Number(tracks[0]?.c ?? 0), Number(platforms[0]?.c ?? 0))
        ? { setupStep: 1, setupAgain: false }
        : {};
      this.set({ ...data, hydrated: true, ...setup, opened: true });
    } catch (e) {
      this.failOpen(e);
    }
  }

  // An unhandled rejection before the catalogue opened counts as an open failure; the
  // first text wins. Answers whether it was taken.
  takeEarlyRejection(reason: unknown): boolean {
    if (this.state.opened || this.disposed) return false;
    this.failOpen(reason);
    return true;
  }

  private failOpen(reason: unknown): void {
    if (this.disposed || this.state.openError !== null) return;
    this.set({ openError: reasonText(reason) ?? translate(OPEN_FAILED) });
  }

  // ---- loading ----

  async reloadCatalog(): Promise<void> {
    const db = this.state.db;
    if (!db) return;
    this.set(await this.catalogPatch(db));
  }

  // The catalogue read whole, as the state change that shows it (the performance display
  // times it).
  async catalogPatch(db: Database): Promise<Partial<MainState>> {
    this.reloadCounter += 1;
    // The music folders are read beside the catalogue: the table's path cells name their drives.
    const [data] = await Promise.all([readCatalog(db), loadPlaces(db).catch(() => [])]);
    setPlatformWords(data.platforms);
    return { ...data, dataVersion: this.state.dataVersion + 1 };
  }

  // After files work: reloads, then tells the disks-changed listeners.
  readonly onFilesChanged = (): void => {
    this.reloadCatalog().then(notifyDisksChanged, (e) => console.warn("reload failed:", e));
  };

  // After a release write: the releases and their links at once (the views show them), the
  // rest of the catalogue after the usual short wait.
  readonly onReleasesChanged = async (): Promise<void> => {
    const db = this.state.db;
    if (db) {
      try {
        const [releases, releaseLinks] = await Promise.all([loadReleases(db), loadReleaseLinks(db)]);
        this.set({ releases, releaseLinks });
      } catch (e) {
        console.warn("releases reload failed:", e);
      }
    }
    this.reloadCatalogSoon();
  };

  readonly reloadCatalogSoon = (): void => {
    if (this.soonTimer !== null) clearTimeout(this.soonTimer);
    this.soonTimer = setTimeout(() => {
      this.soonTimer = null;
      this.reloadCatalog().catch((e) => console.warn("reload failed:", e));
    }, RELOAD_SOON_MS);
  };

  // Reads the touched times of in-progress tracks again (the board's untouched badges). A
  // reload or a newer refresh that starts meanwhile makes this one drop its result.
  readonly refreshTouched = async (ids: readonly string[]): Promise<void> => {
    const db = this.state.db;
    if (!db) return;
    const inProgress = new Set(this.state.tracks.filter((t) => t.stage === "in_progress").map((t) => t.id));
    for (const id of ids) if (inProgress.has(id)) this.pendingTouched.add(id);
    if (this.pendingTouched.size === 0) return;
    const token = ++this.reloadCounter;
    const wanted = [...this.pendingTouched];
    try {
      const times = new Map<string, string>();
      for (const slice of sliced(wanted, 500)) {
        const rows = await db.select<{ id: string; t: string | null }>(
          `SELECT id, COALESCE(touched_at, updated_at, added_at, created_at) AS t FROM tracks WHERE id IN (${placeholders(slice.length)})`,
          slice,
        );
        for (const r of rows) times.set(r.id, r.t ?? "");
      }
      if (token !== this.reloadCounter) return;
      this.pendingTouched.clear();
      let changed = false;
      const tracks = this.state.tracks.map((t) => {
        const at = times.get(t.id);
        if (at === undefined || at === t.touchedAt) return t;
        changed = true;
        return { ...t, touchedAt: at };
      });
      if (changed) this.set({ tracks });
    } catch {
      // The badges stay as they were; the next reload brings them up to date.
    }
  };

  readonly applyStatusPatch = (patch: StatusPatch): void => {
    const kind = statusSoundKind(this.state.tracks, patch);
    (this.deps.playSound ?? playStatusSound)(kind);
    this.set({ tracks: patchTracks(this.state.tracks, patch) });
    if (!patch.preview) void this.refreshTouched(patch.trackIds);
  };

  // From the table: a status patch, or a request for a full reload after a failure.
  readonly onBulkApplied = (patch?: StatusPatch): void => {
    if (patch) this.applyStatusPatch(patch);
    else this.reloadCatalog().catch((e) => console.warn("reload failed:", e));
  };

  readonly onChecksPatched = ({ trackIds, checkId, done }: { trackIds: string[]; checkId: string; done: boolean }): void => {
    const wanted = new Set(trackIds);
    const tracks = this.state.tracks.map((t) => {
      if (!wanted.has(t.id)) return t;
      const attributes = { ...t.attributes };
      if (done) attributes[checkId] = ["1"];
      else delete attributes[checkId];
      return { ...t, attributes };
    });
    this.set({ tracks });
    void this.refreshTouched(trackIds);
  };

  readonly onTouchedChanged = (ids: readonly string[]): void => {
    void this.refreshTouched(ids);
  };

  // ---- views and selection ----

  setView(view: ViewId): void {
    this.set({ view });
  }

  setActiveList(activeList: ActiveList): void {
    this.set({ activeList });
  }

  readonly onSelectTrack = (id: string): void => {
    const { panel, selectedTrackId } = this.state;
    if (panel.hidden) this.set({ panel: { ...panel, hidden: false }, selectedTrackId: id });
    else this.set({ selectedTrackId: selectedTrackId === id ? null : id });
  };

  // Deselects the selected track when it is among the ids (the details panel follows).
  deselectTracks(ids: readonly string[]): void {
    const { selectedTrackId } = this.state;
    if (selectedTrackId !== null && ids.includes(selectedTrackId)) this.set({ selectedTrackId: null });
  }

  // Selects one track, unhiding the details panel.
  selectOnly(id: string): void {
    this.set({ selectedTrackId: id, panel: { ...this.state.panel, hidden: false } });
  }

  // A new order or archived flag of the lists, shown before it is written.
  setLists(lists: CatalogData["lists"]): void {
    this.set({ lists });
  }

  readonly onSearchChange = (query: string): void => {
    if (query !== this.state.tableQuery) this.set({ tableQuery: query });
  };

  togglePanel(open: boolean): void {
    this.set({ panel: open ? { pinned: false, hidden: true } : { pinned: true, hidden: false } });
  }

  setLaunchError(on: boolean): void {
    this.set({ launchError: on });
  }

  openSetup(step: 1 | 2, again: boolean): void {
    this.set({ setupStep: step, setupAgain: again });
  }

  closeSetup(): void {
    this.set({ setupStep: 0 });
  }

  // Opens the track in the details panel (the hints' request).
  selectTrack(id: string): void {
    this.set({ selectedTrackId: id, panel: { ...this.state.panel, hidden: false } });
  }

  clearSelection(): void {
    this.set({ selectedTrackId: null });
  }

  // ---- notices and undo ----

  readonly toast = (text: string): void => {
    if (this.noticeTimer !== null) clearTimeout(this.noticeTimer);
    const id = ++this.noticeId;
    this.set({ notice: { id, text } });
    this.noticeTimer = setTimeout(() => {
      this.noticeTimer = null;
      if (this.state.notice?.id === id) this.set({ notice: null });
    }, NOTICE_MS);
  };

  readonly onScheduleUndo: ScheduleUndo = (msg, undo, kind, options) => this.undo.schedule(msg, undo, kind, options);

  // ---- side window ----

  setSideMode(sideMode: SideMode | null): void {
    this.set({ sideMode });
  }

  sideHello(): void {
    this.set({ hello: this.state.hello + 1 });
  }

  setFocusRequest(focusRequest: FocusRequest | null): void {
    this.set({ focusRequest });
  }

  // A status change asked for by the side window. No undo entry: the side window has none.
  async setStatusFromSide(change: SideStatusChange): Promise<void> {
    const db = this.state.db;
    if (!db) return this.sideHello();
    try {
      await setTrackStatus(db, change.trackId, change.platformId, change.status);
    } catch {
      this.toast(translate("Couldn’t set that status. Nothing was changed."));
      return this.sideHello();
    }
    this.applyStatusPatch({ trackIds: [change.trackId], platformIds: [change.platformId], status: change.status });
  }

  dispose(): void {
    this.disposed = true;
    if (this.soonTimer !== null) clearTimeout(this.soonTimer);
    if (this.noticeTimer !== null) clearTimeout(this.noticeTimer);
    this.undo.dispose();
    this.listeners.clear();
  }
}

export { errorText };
