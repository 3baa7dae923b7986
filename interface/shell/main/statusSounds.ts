// The two status sounds: "live" when a status becomes uploaded, "tick" for any other
// change. One audio context serves the window; each file is fetched and decoded once (a
// failed load is forgotten so the next play tries again). Sounds closer than 120 ms are
// dropped, not queued; a sound still playing fades out over 15 ms when the next starts.

import liveUrl from "../../assets/status-live.wav";
import tickUrl from "../../assets/status-tick.wav";
import { statusSoundsOn } from "../frame";
import { uiLog } from "../host";
import type { StatusSoundKind } from "../../catalogue/statuses";

const GAP_MS = 120;
const FADE_S = 0.015;

const urls: Record<StatusSoundKind, string> = { live: liveUrl, tick: tickUrl };

let context: AudioContext | null = null;
const buffers = new Map<StatusSoundKind, Promise<AudioBuffer>>();
let lastStart = -Infinity;
let playing: { source: AudioBufferSourceNode; gain: GainNode } | null = null;

function audio(): AudioContext {
  if (!context) context = new AudioContext();
  return context;
}

function load(kind: StatusSoundKind): Promise<AudioBuffer> {
  let pending = buffers.get(kind);
  if (!pending) {
    pending = fetch(urls[kind])
      .then((r) => {
        if (!r.ok) throw new Error(`${urls[kind]}: ${r.status}`);
        return r.arrayBuffer();
      })
      .then((bytes) => audio().decodeAudioData(bytes));
    pending.catch((e: unknown) => {
      buffers.delete(kind);
      uiLog("warn", `status sound failed to load: ${e instanceof Error ? e.message : String(e)}`);
    });
    buffers.set(kind, pending);
  }
  return pending;
}

// Whether a sound may start now (sounds on, none started in the last 120 ms); marks the
// start when it may.
export function claimSoundSlot(now: number = performance.now()): boolean {
  if (!statusSoundsOn()) return false;
  if (now - lastStart < GAP_MS) return false;
  lastStart = now;
  return true;
}

export function playStatusSound(kind: StatusSoundKind | null): void {
  if (!kind || !claimSoundSlot()) return;
  void (async () => {
    // A failed load is reported by load() itself.
    const buffer = await load(kind).catch(() => null);
    if (!buffer) return;
    try {
      const ctx = audio();
      if (ctx.state === "suspended") await ctx.resume();
      if (playing) {
        const { source, gain } = playing;
        gain.gain.setValueAtTime(gain.gain.value, ctx.currentTime);
        gain.gain.linearRampToValueAtTime(0, ctx.currentTime + FADE_S);
        source.stop(ctx.currentTime + FADE_S);
      }
      const source = ctx.createBufferSource();
      const gain = ctx.createGain();
      source.buffer = buffer;
      source.connect(gain).connect(ctx.destination);
      const mine = { source, gain };
      source.onended = () => {
        if (playing === mine) playing = null;
      };
      playing = mine;
      source.start();
    } catch (e) {
      uiLog("warn", `status sound failed: ${e instanceof Error ? e.message : String(e)}`);
    }
  })();
}

export function resetStatusSoundsForTests(): void {
  lastStart = -Infinity;
  buffers.clear();
  playing = null;
}
