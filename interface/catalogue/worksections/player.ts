// Playing a track from a time, for the fix notes' time buttons and the board card's play
// button. The player itself belongs to the music-files part of the program; until it
// registers through `setWorkPlayer` there is no player and the time buttons stay disabled.

import { useSyncExternalStore } from "react";
import { translate } from "../../shell/texts";
import { formatDuration } from "../todos";

export interface PlayerItem {
  path: string;
  label: string;
  // The known length in seconds, or none.
  secs: number | null;
}

export interface PlayerState {
  trackId: string | null;
  title: string;
  items: readonly PlayerItem[];
  index: number;
  playing: boolean;
  loading: boolean;
  // Seconds; 0 while unknown.
  position: number;
  duration: number;
  problem: unknown;
}

// What these sections use of the player.
export interface WorkPlayer {
  get(): PlayerState;
  subscribe(listener: () => void): () => void;
  playItemAt(trackId: string, title: string, items: readonly PlayerItem[], index: number, start: number): void;
}

export interface PlayDeps {
  player: WorkPlayer;
  // The main window's loader: the track's title and playable versions.
  loadTrack(trackId: string): Promise<{ title: string; versions: PlayerItem[] } | null>;
  // One modification time per path (Unix seconds), null for a path that is no readable file.
  pathsMtime(paths: string[]): Promise<(number | null)[]>;
}

export type PlayAnswer =
  | { kind: "nothing" }
  | { kind: "overtaken" }
  | { kind: "played" }
  | { kind: "past-end"; at: number; version: string; length: number };

// ---- the seam the player fills ----

let registered: PlayDeps | null = null;
const seamListeners = new Set<() => void>();

export function setWorkPlayer(deps: PlayDeps | null): void {
  registered = deps;
  for (const l of seamListeners) l();
}

export function workPlayer(): PlayDeps | null {
  return registered;
}

const subscribeSeam = (l: () => void) => {
  seamListeners.add(l);
  return () => seamListeners.delete(l);
};

// The registered player (or null) and its state, following both.
export function useWorkPlayer(): { deps: PlayDeps | null; state: PlayerState | null } {
  const deps = useSyncExternalStore(subscribeSeam, workPlayer);
  const state = useSyncExternalStore(
    (l) => (deps ? deps.player.subscribe(l) : () => {}),
    () => (deps ? deps.player.get() : null),
  );
  return { deps, state };
}

// ---- play from a time ----

export const DURATION_WAIT_MS = 4000;
export const RESTART_WAIT_MS = 600;

let requests = 0;

// Waits until the test holds for the player's state, or the time runs out (answers false).
function waitFor(player: WorkPlayer, test: (s: PlayerState) => boolean, ms: number): Promise<boolean> {
  return new Promise((resolve) => {
    if (test(player.get())) return resolve(true);
    let done = false;
    const finish = (v: boolean) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      off();
      resolve(v);
    };
    const off = player.subscribe(() => test(player.get()) && finish(true));
    const timer = setTimeout(() => finish(false), ms);
  });
}

export async function playFromTime(deps: PlayDeps, trackId: string, seconds: number): Promise<PlayAnswer> {
  const me = ++requests;
  const { player } = deps;
  const start = player.get();
  const startItem = start.trackId === trackId ? start.items[start.index]?.path : undefined;
  const overtaken = (path?: string) => {
    if (me !== requests) return true;
    const s = player.get();
    if (start.trackId !== s.trackId) return true;
    return path !== undefined && startItem !== undefined && s.items[s.index]?.path !== startItem;
  };

  let title: string;
  let items: readonly PlayerItem[];
  let index: number;
  if (start.trackId === trackId && start.items.length > 0) {
    title = start.title;
    items = start.items;
    index = Math.max(0, Math.min(start.index, items.length - 1));
  } else {
    const loaded = await deps.loadTrack(trackId);
    if (overtaken()) return { kind: "overtaken" };
    if (!loaded || loaded.versions.length === 0) return { kind: "nothing" };
    const times = await deps.pathsMtime(loaded.versions.map((v) => v.path));
    if (overtaken()) return { kind: "overtaken" };
    // The newest file wins; the first of equal ones; versions without a time are skipped.
    index = -1;
    times.forEach((t, i) => {
      if (t !== null && t !== undefined && (index < 0 || t > (times[index] as number))) index = i;
    });
    if (index < 0) return { kind: "nothing" };
    title = loaded.title;
    items = loaded.versions;
  }
  const item = items[index];
  const now = player.get();
  const onItem = now.trackId === trackId && now.items[now.index]?.path === item.path;
  let length: number | null = onItem && now.duration > 0 ? now.duration : item.secs && item.secs > 0 ? item.secs : null;

  if (length !== null && seconds >= length) {
    player.playItemAt(trackId, title, items, index, 0);
    return { kind: "past-end", at: seconds, version: item.label, length };
  }
  player.playItemAt(trackId, title, items, index, seconds);
  if (length === null && seconds > 0) {
    const onThis = (s: PlayerState) => s.trackId === trackId && s.items[s.index]?.path === item.path;
    await waitFor(player, (s) => !onThis(s) || Boolean(s.problem) || s.duration > 0, DURATION_WAIT_MS);
    const s = player.get();
    length = onThis(s) && !s.problem ? s.duration : 0;
    if (length > 0 && seconds >= length && me === requests && onThis(s)) {
      const stoppedAtStart = (x: PlayerState) => !x.playing && x.position === 0;
      const ended = (x: PlayerState) => x.position >= length! || stoppedAtStart(x);
      if (ended(s) || (await waitFor(player, (x) => onThis(x) && stoppedAtStart(x), RESTART_WAIT_MS))) {
        if (me === requests && onThis(player.get())) player.playItemAt(trackId, title, items, index, 0);
      }
      return { kind: "past-end", at: seconds, version: item.label, length };
    }
  }
  return { kind: "played" };
}

// The notice of an answer, or null when there is nothing to say.
export function playMessage(answer: PlayAnswer): string | null {
  if (answer.kind === "nothing") return translate("Nothing to play yet. Link a render in Files.");
  if (answer.kind === "past-end") {
    return translate("{at} is past the end of {version} ({length}).", {
      at: formatDuration(answer.at),
      version: answer.version,
      length: formatDuration(answer.length),
    });
  }
  return null;
}
