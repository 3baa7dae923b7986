// The last index of every music folder read in this window, and the notice that the disks
// changed. Both live as long as the window; nothing persists them.

import { uiLog } from "../../shell/host";
import type { PlaceIndex } from "./commands";

const indexes = new Map<string, PlaceIndex>();
const subscribers = new Set<() => void>();

function notify(): void {
  for (const cb of [...subscribers]) cb();
}

export const placeIndexCache = {
  // Stores each index under its root; with roots to keep, first drops every other root.
  update(fresh: readonly PlaceIndex[], keep?: readonly string[]): void {
    let changed = false;
    if (keep) {
      const kept = new Set(keep);
      for (const root of [...indexes.keys()]) {
        if (!kept.has(root)) {
          indexes.delete(root);
          changed = true;
        }
      }
    }
    for (const index of fresh) {
      indexes.set(index.root, index);
      changed = true;
    }
    if (changed) notify();
  },
  subscribe(cb: () => void): () => void {
    subscribers.add(cb);
    return () => {
      subscribers.delete(cb);
    };
  },
  entries(): ReadonlyMap<string, PlaceIndex> {
    return indexes;
  },
  forget(root: string): void {
    indexes.delete(root);
    notify();
  },
};

const diskListeners = new Set<() => void>();

export function onDisksChanged(cb: () => void): () => void {
  diskListeners.add(cb);
  return () => {
    diskListeners.delete(cb);
  };
}

// A listener that throws is logged; the others still run.
export function notifyDisksChanged(): void {
  for (const cb of [...diskListeners]) {
    try {
      cb();
    } catch (e) {
      uiLog("warn", `disks changed: ${e instanceof Error ? e.message : String(e)}`);
    }
  }
}

// Empties the cache and the listeners (tests start each case with none).
export function resetDiskCacheForTests(): void {
  indexes.clear();
  subscribers.clear();
  diskListeners.clear();
}
