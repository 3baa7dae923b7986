// The two ways a file plays: `RingPlayback` decodes the whole file and plays it through the
// Web Audio API (short loops, so the loop seam has no gap), `ElementPlayback` streams it
// through an audio element that lets go of the file when stopped. `createEngine` puts them
// behind one `PlayerEngine`.

import type { EngineCallbacks, EngineMode, LoadOptions, PlayerEngine } from "./types";

type AudioContextClass = typeof AudioContext;

function audioContextClass(): AudioContextClass | null {
  const w = window as unknown as { AudioContext?: AudioContextClass; webkitAudioContext?: AudioContextClass };
  return w.AudioContext ?? w.webkitAudioContext ?? null;
}

export class RingPlayback {
  private ctx: AudioContext | null = null;
  private gainNode: GainNode | null = null;
  private buffer: AudioBuffer | null = null;
  private source: AudioBufferSourceNode | null = null;
  private t0 = 0;
  private off = 0;
  private loop = false;
  going = false;

  constructor(private readonly onEnded: () => void) {}

  async load(url: string, { gain, loop, at }: Pick<LoadOptions, "gain" | "loop" | "at">): Promise<void> {
    const Ctx = audioContextClass();
    if (!Ctx) throw new Error("no web audio");
    const answer = await fetch(url);
    if (!answer.ok) throw new Error(`read ${answer.status}`);
    const body = await answer.arrayBuffer();
    this.ctx ??= new Ctx();
    this.buffer = await this.ctx.decodeAudioData(body);
    this.gainNode = this.ctx.createGain();
    this.gainNode.gain.value = gain;
    this.gainNode.connect(this.ctx.destination);
    this.loop = loop;
    this.off = Math.min(at, this.buffer.duration);
    await this.play();
  }

  async play(): Promise<void> {
    if (!this.ctx || !this.buffer) return;
    if (this.ctx.state === "suspended") await this.ctx.resume();
    if (!this.going) {
      this.going = true;
      this.startSource();
    }
  }

  private startSource(): void {
    const ctx = this.ctx!;
    const buffer = this.buffer!;
    const source = ctx.createBufferSource();
    source.buffer = buffer;
    source.loop = this.loop;
    source.connect(this.gainNode!);
    this.t0 = ctx.currentTime;
    source.onended = () => {
      if (this.source !== source || !this.going) return;
      this.going = false;
      this.source = null;
      this.off = 0;
      this.onEnded();
    };
    this.source = source;
    source.start(0, this.off % (buffer.duration || 1));
  }

  position(): number {
    if (!this.buffer || !this.ctx) return 0;
    if (!this.going) return this.off;
    const t = this.off + (this.ctx.currentTime - this.t0);
    const length = this.buffer.duration;
    return this.loop ? (length > 0 ? t % length : 0) : Math.min(t, length);
  }

  duration(): number | null {
    return this.buffer ? this.buffer.duration : null;
  }

  pause(): void {
    if (!this.going) return;
    this.off = this.position();
    this.going = false;
    const source = this.source;
    this.source = null;
    try {
      source?.stop();
    } catch {
      // already stopped
    }
  }

  seek(t: number): void {
    const was = this.going;
    this.pause();
    this.off = Math.min(Math.max(0, t), this.buffer?.duration ?? 0);
    if (was && this.buffer) {
      this.going = true;
      this.startSource();
    }
  }

  setLoop(loop: boolean): void {
    const p = this.position();
    this.loop = loop;
    if (this.source) this.source.loop = loop;
    if (this.going && !loop) this.seek(p);
  }

  setGain(gain: number): void {
    if (this.gainNode) this.gainNode.gain.value = gain;
  }

  stop(): void {
    this.pause();
    this.buffer = null;
    this.off = 0;
    try {
      this.gainNode?.disconnect();
    } catch {
      // not connected
    }
    this.gainNode = null;
  }

  close(): void {
    this.stop();
    const ctx = this.ctx;
    this.ctx = null;
    ctx?.close().catch(() => {});
  }
}

export class ElementPlayback {
  el: HTMLAudioElement | null = null;
  private detach: (() => void) | null = null;

  constructor(private readonly callbacks: EngineCallbacks) {}

  async load(url: string, { loop, gain, at }: Pick<LoadOptions, "gain" | "loop" | "at">): Promise<void> {
    const el = new Audio();
    el.preload = "auto";
    el.loop = loop;
    el.volume = gain;
    const current = () => this.el === el;
    const ended = () => current() && this.callbacks.onEnded();
    const error = () => current() && this.callbacks.onError();
    const play = () => current() && this.callbacks.onState(true);
    const pause = () => current() && !el.ended && this.callbacks.onState(false);
    el.addEventListener("ended", ended);
    el.addEventListener("error", error);
    el.addEventListener("play", play);
    el.addEventListener("pause", pause);
    this.detach = () => {
      el.removeEventListener("ended", ended);
      el.removeEventListener("error", error);
      el.removeEventListener("play", play);
      el.removeEventListener("pause", pause);
    };
    this.el = el;
    el.src = url;
    if (at > 0) {
      if (el.readyState < 1) {
        await new Promise<void>((resolve) => {
          const done = () => {
            el.removeEventListener("loadedmetadata", done);
            el.removeEventListener("error", done);
            resolve();
          };
          el.addEventListener("loadedmetadata", done);
          el.addEventListener("error", done);
        });
      }
      try {
        el.currentTime = at;
      } catch {
        // not seekable yet: it starts at 0
      }
    }
    await el.play();
  }

  stop(): void {
    const el = this.el;
    if (!el) return;
    this.detach?.();
    this.detach = null;
    this.el = null;
    el.pause();
    el.removeAttribute("src");
    el.load();
  }
}

class TwoWayEngine implements PlayerEngine {
  mode: EngineMode = null;
  private readonly ring: RingPlayback;
  private readonly element: ElementPlayback;

  constructor(callbacks: EngineCallbacks) {
    this.ring = new RingPlayback(() => callbacks.onEnded());
    this.element = new ElementPlayback(callbacks);
  }

  async load(url: string, options: LoadOptions): Promise<void> {
    this.ring.stop();
    this.element.stop();
    this.mode = null;
    if (options.gapless) {
      this.mode = "ring";
      try {
        await this.ring.load(url, options);
        return;
      } catch {
        this.ring.stop();
      }
    }
    this.mode = "html";
    await this.element.load(url, options);
  }

  async play(): Promise<void> {
    if (this.mode === "ring") await this.ring.play();
    else if (this.mode === "html" && this.element.el) await this.element.el.play();
  }

  pause(): void {
    if (this.mode === "ring") this.ring.pause();
    else this.element.el?.pause();
  }

  seek(secs: number): void {
    if (this.mode === "ring") this.ring.seek(secs);
    else if (this.element.el) {
      try {
        this.element.el.currentTime = secs;
      } catch {
        // not seekable
      }
    }
  }

  setGain(gain: number): void {
    this.ring.setGain(gain);
    if (this.element.el) this.element.el.volume = gain;
  }

  setLoop(loop: boolean): void {
    if (this.mode === "ring") this.ring.setLoop(loop);
    else if (this.element.el) this.element.el.loop = loop;
  }

  position(): number {
    if (this.mode === "ring") return this.ring.position();
    return this.element.el?.currentTime ?? 0;
  }

  duration(): number | null {
    if (this.mode === "ring") return this.ring.duration();
    const d = this.element.el?.duration;
    return d !== undefined && Number.isFinite(d) && d !== 0 ? d : null;
  }

  paused(): boolean {
    if (this.mode === "ring") return !this.ring.going;
    if (this.mode === "html") return this.element.el?.paused ?? true;
    return true;
  }

  holdsFile(): boolean {
    return this.mode === "html" && this.element.el !== null;
  }

  stop(): void {
    this.ring.stop();
    this.element.stop();
    this.mode = null;
  }

  close(): void {
    this.element.stop();
    this.ring.close();
    this.mode = null;
  }
}

export function createEngine(callbacks: EngineCallbacks): PlayerEngine {
  return new TwoWayEngine(callbacks);
}
