// Test support: the player on fake services, a fake engine and a hand-driven frame clock.

import { createPlayer, type FrameClock } from "./store";
import type { EngineCallbacks, EngineMode, LoadOptions, PlayerEngine, PlayerItem, PlayerServices, Presence, VolumeSetting } from "./types";

export class FakeEngine implements PlayerEngine {
  mode: EngineMode = null;
  at = 0;
  length: number | null = null;
  isPaused = true;
  loop = false;
  gain = 1;
  loads: { url: string; options: LoadOptions }[] = [];
  seeks: number[] = [];
  stops = 0;
  closed = false;
  // Set to make the next load wait until `release` is called, or fail.
  hold = false;
  failNext: Error | null = null;
  private release: (() => void) | null = null;

  constructor(readonly callbacks: EngineCallbacks) {}

  async load(url: string, options: LoadOptions): Promise<void> {
    this.loads.push({ url, options });
    this.mode = options.gapless ? "ring" : "html";
    this.at = options.at;
    this.loop = options.loop;
    this.gain = options.gain;
    if (this.hold) await new Promise<void>((resolve) => (this.release = resolve));
    if (this.failNext) {
      const e = this.failNext;
      this.failNext = null;
      throw e;
    }
    this.isPaused = false;
  }
  finishLoad(): void {
    this.hold = false;
    this.release?.();
  }
  async play(): Promise<void> {
    this.isPaused = false;
  }
  pause(): void {
    this.isPaused = true;
  }
  seek(secs: number): void {
    this.seeks.push(secs);
    this.at = secs;
  }
  setGain(gain: number): void {
    this.gain = gain;
  }
  setLoop(loop: boolean): void {
    this.loop = loop;
  }
  position(): number {
    return this.at;
  }
  duration(): number | null {
    return this.length;
  }
  paused(): boolean {
    return this.mode === null || this.isPaused;
  }
  holdsFile(): boolean {
    return this.mode === "html";
  }
  stop(): void {
    this.stops++;
    if (this.mode === "html") this.mode = null;
    this.isPaused = true;
  }
  close(): void {
    this.closed = true;
    this.mode = null;
  }
}

export function item(id: string, secs: number | null, extra: Partial<PlayerItem> = {}): PlayerItem {
  return { id, path: `/media/u/Studio/Song/${id}.wav`, label: id, secs, kind: "version", ...extra };
}

export function makeTestPlayer(volume: VolumeSetting = { volume: 0.8, muted: false }) {
  const where = new Map<string, Presence>();
  const presenceAsked: string[] = [];
  let presenceGate: Promise<void> | null = null;
  const saved: VolumeSetting[] = [];
  const refused = new Set<string>();
  const services: PlayerServices = {
    async presence(path) {
      presenceAsked.push(path);
      if (presenceGate) await presenceGate;
      return where.get(path) ?? "here";
    },
    async source(path) {
      return refused.has(path) ? null : `http://media.test${path}`;
    },
    async peaks() {
      return null;
    },
    loadVolume: () => volume,
    saveVolume: (s) => void saved.push(s),
  };
  const engines: FakeEngine[] = [];
  const frameSteps = new Map<number, () => void>();
  let nextFrame = 0;
  const frames: FrameClock = {
    request: (step) => {
      frameSteps.set(++nextFrame, step);
      return nextFrame;
    },
    cancel: (h) => void frameSteps.delete(h as number),
  };
  const player = createPlayer(
    services,
    (callbacks) => {
      const e = new FakeEngine(callbacks);
      engines.push(e);
      return e;
    },
    frames,
  );
  const toasts: string[] = [];
  const tracks = new Map<string, { title: string; versions: PlayerItem[] }>();
  player.connect({ load: async (id) => tracks.get(id) ?? null, toast: (t) => void toasts.push(t) });
  return {
    player,
    where,
    presenceAsked,
    refused,
    saved,
    toasts,
    tracks,
    engine: () => engines[engines.length - 1],
    engines,
    gatePresence(): () => void {
      let open = () => {};
      presenceGate = new Promise<void>((resolve) => (open = resolve));
      return () => {
        presenceGate = null;
        open();
      };
    },
    // Runs the frames scheduled so far.
    frame(): void {
      const steps = [...frameSteps.values()];
      frameSteps.clear();
      for (const s of steps) s();
    },
  };
}
