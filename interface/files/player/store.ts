// The player: one file of one track at a time, straight from the user's disks. Every change
// publishes a new immutable snapshot. Before each start, resume and (with the element
// engine) seek it asks whether the file is still reachable, so a missing drive or a moved
// file becomes a problem the bar shows rather than a failure. Each start opens a
// generation; an asynchronous step that finds the generation changed stops silently.

import { translate } from "../../shell/texts";
import { driveLabel, fileNameOf, isLoopVersion, longestVersion, sameLength, volumeGain } from "./helpers";
import type {
  EngineFactory,
  PlayerConnection,
  PlayerEngine,
  PlayerItem,
  PlayerServices,
  PlayerState,
  Presence,
} from "./types";

export interface FrameClock {
  request(step: () => void): unknown;
  cancel(handle: unknown): void;
}

// Animation frames where the web view has them, else every 50 ms.
export const defaultFrames: FrameClock = {
  request: (step) =>
    typeof requestAnimationFrame === "function" ? { raf: requestAnimationFrame(step) } : { timer: setTimeout(step, 50) },
  cancel: (h) => {
    const handle = h as { raf?: number; timer?: ReturnType<typeof setTimeout> };
    if (handle.raf !== undefined) cancelAnimationFrame(handle.raf);
    if (handle.timer !== undefined) clearTimeout(handle.timer);
  },
};

interface Queue {
  ids: readonly string[];
  playable: (id: string) => boolean;
  titleOf: (id: string) => string | null;
}

const LOADING_DELAY_MS = 300;
const STEP_TRIES = 40;
const GAPLESS_MAX_SECS = 120;

const isAbort = (e: unknown) => (e as { name?: string } | null)?.name === "AbortError";

export type Player = ReturnType<typeof createPlayer>;

export function createPlayer(services: PlayerServices, makeEngine: EngineFactory, frames: FrameClock = defaultFrames) {
  const saved = services.loadVolume();
  let state: PlayerState = {
    shown: false,
    hidden: false,
    trackId: null,
    title: "",
    items: [],
    index: 0,
    playing: false,
    loading: false,
    position: 0,
    duration: 0,
    volume: saved.volume,
    muted: saved.muted,
    loop: false,
    problem: null,
    peaks: null,
  };
  let listeners: (() => void)[] = [];
  let queueListeners: (() => void)[] = [];
  let engine: PlayerEngine | null = null;
  let generation = 0;
  let busy = 0;
  let loadingTimer: ReturnType<typeof setTimeout> | null = null;
  let loaded = false;
  let pendingSeek: number | null = null;
  let seekCheckInFlight = false;
  let frame: unknown = null;
  let connection: PlayerConnection | null = null;
  let queue: Queue = { ids: [], playable: () => false, titleOf: () => null };
  let queueIndex: number | null = null;
  let memory: { trackId: string | null; entries: { secs: number; at: number }[] } = { trackId: null, entries: [] };

  function publish(patch: Partial<PlayerState>): void {
    state = { ...state, ...patch };
    for (const listener of [...listeners]) listener();
  }

  // Changes the snapshot without telling anyone (a new object all the same).
  function quietly(patch: Partial<PlayerState>): void {
    state = { ...state, ...patch };
  }

  const currentItem = (): PlayerItem | undefined => state.items[state.index];
  const gain = () => (state.muted ? 0 : volumeGain(state.volume));
  const startInFlight = () => busy !== 0 && busy === generation;

  function theEngine(): PlayerEngine {
    engine ??= makeEngine({ onEnded, onError: engineError, onState });
    return engine;
  }

  function clearLoadingTimer(): void {
    if (loadingTimer !== null) clearTimeout(loadingTimer);
    loadingTimer = null;
  }

  function stopLoop(): void {
    if (frame !== null) frames.cancel(frame);
    frame = null;
  }

  function startLoop(): void {
    if (frame !== null) return;
    const tick = () => {
      frame = null;
      if (!loaded || !state.playing || !engine) return;
      const d = engine.duration();
      publish({ position: pendingSeek ?? engine.position(), ...(d ? { duration: d } : {}) });
      frame = frames.request(tick);
    };
    frame = frames.request(tick);
  }

  function currentPosition(): number {
    if (loaded && engine) return pendingSeek ?? engine.position();
    return state.position;
  }

  // Loaded file let go: the element engine no longer holds it open.
  function freeFile(): void {
    loaded = false;
    pendingSeek = null;
    stopLoop();
    engine?.stop();
  }

  function cancelStart(): void {
    generation++;
    clearLoadingTimer();
    freeFile();
  }

  async function presenceOf(path: string): Promise<Presence> {
    try {
      return await services.presence(path);
    } catch {
      return "here";
    }
  }

  function fail(item: PlayerItem): void {
    loaded = false;
    engine?.stop();
    const file = fileNameOf(item.path);
    publish({ playing: false, loading: false, problem: { kind: "failed", file } });
    connection?.toast(translate("Can’t play “{file}”.", { file }));
  }

  function unreachable(where: Exclude<Presence, "here">, at: number): void {
    freeFile();
    const item = currentItem();
    const problem =
      where === "drive"
        ? { kind: "drive" as const, drive: (item && driveLabel(item.path)) || translate("the drive") }
        : { kind: "moved" as const };
    publish({ playing: false, loading: false, position: at, problem });
  }

  function engineError(): void {
    const item = currentItem();
    if (!item) return;
    const g = generation;
    const p = currentPosition();
    freeFile();
    void presenceOf(item.path).then((where) => {
      if (generation !== g) return;
      if (where === "here") fail(item);
      else unreachable(where, p);
    });
  }

  function onState(playing: boolean): void {
    if (state.playing !== playing) publish({ playing });
    if (playing) startLoop();
    else if (loaded) {
      stopLoop();
      publish({ position: currentPosition() });
      freeFile();
    }
  }

  function onEnded(): void {
    stopLoop();
    pendingSeek = null;
    if (engine?.holdsFile()) freeFile();
    else {
      engine?.pause();
      engine?.seek(0);
    }
    publish({ playing: false, position: 0 });
  }

  function rememberQueueIndex(trackId: string): void {
    const at = queue.ids.indexOf(trackId);
    if (at >= 0) queueIndex = at;
  }

  async function start(trackId: string, title: string, items: readonly PlayerItem[], index: number, at: number, resume: boolean) {
    const item = items[index];
    if (!item) return;
    const g = ++generation;
    busy = g;
    clearLoadingTimer();
    freeFile();
    const sameFile = currentItem()?.path === item.path;
    const loop = resume ? state.loop : isLoopVersion(item);
    publish({
      shown: true,
      trackId,
      title,
      items,
      index,
      playing: true,
      loading: !resume,
      position: at,
      duration: item.secs ?? (sameFile ? state.duration : 0),
      problem: sameFile ? state.problem : null,
      peaks: sameFile ? state.peaks : null,
      loop,
    });
    if (resume) {
      loadingTimer = setTimeout(() => {
        loadingTimer = null;
        if (busy === g && generation === g && !loaded) publish({ loading: true });
      }, LOADING_DELAY_MS);
    }
    rememberQueueIndex(trackId);
    if (!sameFile || !state.peaks) {
      services.peaks(item.path).then(
        (bytes) => {
          if (generation === g && bytes) publish({ peaks: bytes });
        },
        () => {},
      );
    }
    try {
      const where = await presenceOf(item.path);
      if (generation !== g) return;
      if (where !== "here") return unreachable(where, at);
      if (state.problem) publish({ problem: null });
      let url: string | null;
      try {
        url = await services.source(item.path);
      } catch {
        url = null;
      }
      if (generation !== g) return;
      if (!url) return fail(item);
      const eng = theEngine();
      try {
        await eng.load(url, {
          gapless: isLoopVersion(item) && (item.secs === null || item.secs <= GAPLESS_MAX_SECS),
          loop,
          at,
          gain: gain(),
        });
      } catch (e) {
        if (generation === g && !isAbort(e)) engineError();
        return;
      }
      if (generation !== g) return;
      loaded = true;
      if (state.position !== at) eng.seek(state.position);
      const d = eng.duration();
      publish({ loading: false, playing: !eng.paused(), ...(d ? { duration: d } : {}) });
      startLoop();
    } finally {
      if (busy === g) {
        busy = 0;
        clearLoadingTimer();
      }
    }
  }

  function toggle(): boolean {
    const item = currentItem();
    if (!state.trackId || !item) return false;
    const trackId = state.trackId;
    if (state.loading || startInFlight()) {
      cancelStart();
      publish({ loading: false, playing: false });
    } else if (state.problem) {
      void start(trackId, state.title, state.items, state.index, state.position, false);
    } else if (!loaded) {
      void start(trackId, state.title, state.items, state.index, state.position, true);
    } else if (state.playing) {
      const p = currentPosition();
      engine?.pause();
      stopLoop();
      publish({ playing: false, position: p });
      if (engine?.holdsFile()) freeFile();
    } else {
      publish({ playing: true });
      const g = generation;
      void presenceOf(item.path).then((where) => {
        if (generation !== g || !loaded || !state.playing || !engine) return;
        if (where !== "here") return unreachable(where, currentPosition());
        engine.play().then(startLoop, engineError);
      });
    }
    return true;
  }

  function checkSeek(): void {
    const item = currentItem();
    if (!item) return;
    seekCheckInFlight = true;
    const g = generation;
    void presenceOf(item.path).then((where) => {
      seekCheckInFlight = false;
      if (pendingSeek === null || !loaded) return;
      if (generation !== g) return checkSeek();
      const at = pendingSeek;
      pendingSeek = null;
      if (where !== "here") unreachable(where, at);
      else engine?.seek(at);
    });
  }

  function seek(t: number): void {
    if (!state.trackId) return;
    const limit = state.duration || currentItem()?.secs || 0;
    const position = limit > 0 ? Math.min(Math.max(0, t), limit) : Math.max(0, t);
    publish({ position });
    if (!loaded || !engine) return;
    if (engine.mode === "ring") engine.seek(position);
    else {
      pendingSeek = position;
      if (!seekCheckInFlight) checkSeek();
    }
  }

  function resumePosition(target: PlayerItem): number {
    const fit = (at: number) => Math.max(0, Math.min(at, (target.secs ?? 0) - 0.25));
    const current = currentItem();
    if (current && sameLength(current.secs, target.secs)) return fit(currentPosition());
    if (memory.trackId !== null && memory.trackId === state.trackId) {
      const entry = memory.entries.find((e) => sameLength(e.secs, target.secs));
      if (entry) return fit(entry.at);
    }
    return 0;
  }

  function rememberPosition(trackId: string): void {
    if (memory.trackId !== trackId || state.trackId !== trackId) memory = { trackId, entries: [] };
    const current = currentItem();
    if (state.trackId !== trackId || !current || current.secs === null) return;
    const secs = current.secs;
    memory.entries = memory.entries.filter((e) => !sameLength(e.secs, secs));
    memory.entries.push({ secs, at: currentPosition() });
  }

  function playItem(trackId: string, title: string, items: readonly PlayerItem[], index: number): void {
    const item = items[index];
    if (!item) return;
    if (state.trackId === trackId && currentItem()?.path === item.path) {
      quietly({ items, index });
      toggle();
      return;
    }
    const at = state.trackId === trackId ? resumePosition(item) : 0;
    rememberPosition(trackId);
    void start(trackId, title, items, index, at, false);
  }

  function playItemAt(trackId: string, title: string, items: readonly PlayerItem[], index: number, at: number): void {
    const item = items[index];
    if (!item) return;
    if (state.trackId === trackId && currentItem()?.path === item.path) {
      quietly({ items, index });
      seek(at);
      if (!state.playing) toggle();
      return;
    }
    rememberPosition(trackId);
    void start(trackId, title, items, index, at, false);
  }

  function pickVersion(i: number): boolean {
    const trackId = state.trackId;
    const item = state.items[i];
    if (!trackId || !item || i === state.index) return false;
    const at = resumePosition(item);
    rememberPosition(trackId);
    void start(trackId, state.title, state.items, i, at, false);
    return true;
  }

  function stepVersion(d: number): boolean {
    const i = state.index + d;
    if (!state.trackId || i < 0 || i >= state.items.length) return false;
    return pickVersion(i);
  }

  async function playTrack(trackId: string): Promise<boolean> {
    if (state.trackId === trackId && state.items.length > 0) {
      toggle();
      return true;
    }
    const conn = connection;
    if (!conn) return false;
    const got = await conn.load(trackId);
    if (!got || got.versions.length === 0) {
      conn.toast(translate("This track has no versions to play."));
      return false;
    }
    rememberPosition(trackId);
    void start(trackId, got.title, got.versions, longestVersion(got.versions), 0, false);
    return true;
  }

  function neighbourOf(current: string | null, remembered: number | null, d: number): string | null {
    const ids = queue.ids;
    if (ids.length === 0) return null;
    const at = current === null ? -1 : ids.indexOf(current);
    let i: number;
    if (at >= 0) i = at + d;
    else if (remembered !== null) i = d > 0 ? Math.min(remembered, ids.length) : Math.min(remembered, ids.length) - 1;
    else i = d > 0 ? 0 : ids.length - 1;
    for (; i >= 0 && i < ids.length; i += d) {
      if (ids[i] !== current && queue.playable(ids[i])) return ids[i];
    }
    return null;
  }

  async function stepTrack(d: number): Promise<boolean> {
    let from = state.trackId;
    let fromIndex = queueIndex;
    for (let tries = 0; tries < STEP_TRIES; tries++) {
      const id = neighbourOf(from, fromIndex, d);
      if (id === null || !connection) return false;
      const got = await connection.load(id);
      if (got && got.versions.length > 0) {
        rememberPosition(id);
        void start(id, got.title, got.versions, longestVersion(got.versions), 0, false);
        return true;
      }
      from = id;
      fromIndex = queue.ids.indexOf(id);
    }
    return false;
  }

  async function recheck(): Promise<void> {
    const item = currentItem();
    if (!item || !state.trackId || state.problem?.kind === "failed" || state.loading || startInFlight()) return;
    const g = generation;
    const where = await presenceOf(item.path);
    if (generation !== g || startInFlight() || currentItem()?.path !== item.path) return;
    const problem = state.problem;
    if (!problem) {
      if (where !== "here") unreachable(where, currentPosition());
      return;
    }
    if (where === "here") publish({ problem: null });
    else if (where === "drive" && problem.kind !== "drive") {
      publish({ problem: { kind: "drive", drive: driveLabel(item.path) || translate("the drive") } });
    } else if (where === "moved" && problem.kind !== "moved") publish({ problem: { kind: "moved" } });
  }

  async function filesChanged(trackId: string): Promise<void> {
    if (state.trackId !== trackId || !connection) return;
    const got = await connection.load(trackId);
    if (!got || state.trackId !== trackId) return;
    const current = currentItem();
    if (current?.kind === "stem" || got.versions.length === 0) return recheck();
    let index = got.versions.findIndex((v) => v.id === current?.id);
    if (index < 0) index = got.versions.findIndex((v) => v.label === current?.label);
    if (index < 0) index = 0;
    quietly({ items: got.versions, index, title: got.title });
    if (got.versions[index].path !== current?.path) {
      cancelStart();
      publish({ playing: false, loading: false });
    }
    return recheck();
  }

  const emptied = {
    trackId: null,
    title: "",
    items: [],
    index: 0,
    playing: false,
    loading: false,
    position: 0,
    duration: 0,
    problem: null,
    peaks: null,
  } satisfies Partial<PlayerState>;

  function close(): void {
    cancelStart();
    busy = 0;
    engine?.close();
    engine = null;
    queueIndex = null;
    publish({ ...emptied, shown: false, hidden: false });
  }

  function forget(ids: readonly string[]): void {
    if (state.trackId === null || !ids.includes(state.trackId)) return;
    cancelStart();
    busy = 0;
    queueIndex = null;
    publish(emptied);
  }

  function saveVolume(): void {
    services.saveVolume({ volume: state.volume, muted: state.muted });
  }

  return {
    get: (): PlayerState => state,
    subscribe(listener: () => void): () => void {
      listeners = [...listeners, listener];
      return () => {
        listeners = listeners.filter((l) => l !== listener);
      };
    },
    connect(next: PlayerConnection | null): void {
      connection = next;
    },
    setQueue(ids: readonly string[], playable: (id: string) => boolean, titleOf: (id: string) => string | null = () => null) {
      queue = { ids: [...ids], playable, titleOf };
      if (state.trackId !== null) rememberQueueIndex(state.trackId);
      for (const listener of [...queueListeners]) listener();
    },
    // Called after each new queue: the neighbours may have changed with the state unchanged.
    subscribeQueue(listener: () => void): () => void {
      queueListeners = [...queueListeners, listener];
      return () => {
        queueListeners = queueListeners.filter((l) => l !== listener);
      };
    },
    playTrack,
    playItem,
    playItemAt,
    toggle,
    seek,
    skip: (step: number) => seek(currentPosition() + step),
    pickVersion,
    stepVersion,
    stepTrack,
    neighbour: (d: number) => neighbourOf(state.trackId, queueIndex, d),
    neighbourTitle(d: number): string | null {
      const id = neighbourOf(state.trackId, queueIndex, d);
      return id === null ? null : queue.titleOf(id) || null;
    },
    setVolume(v: number): void {
      const volume = Math.min(1, Math.max(0, Number.isFinite(v) ? v : 0));
      publish({ volume, muted: volume === 0 ? state.muted : false });
      engine?.setGain(gain());
      saveVolume();
    },
    toggleMute(): void {
      publish({ muted: !state.muted });
      engine?.setGain(gain());
      saveVolume();
    },
    toggleLoop(): void {
      publish({ loop: !state.loop });
      if (loaded) engine?.setLoop(state.loop);
    },
    recheck,
    filesChanged,
    toggleHidden(): void {
      if (state.shown) publish({ hidden: !state.hidden });
    },
    close,
    detached(trackId: string): void {
      if (state.trackId === trackId) close();
    },
    forget,
  };
}
