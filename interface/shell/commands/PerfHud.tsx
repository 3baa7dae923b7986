// The performance display, for the maker's own measurements: on when the address has the
// parameter `perf` or kt.perf is "1". It shows the shown rows, the document's element
// count (every 2 s), the shown view's last commit time and the last full reload's time
// with the rows it read (tracks, status cells and name-index entries).

import { useEffect, useLayoutEffect, useState } from "react";
import "./commands.css";
import { readStored } from "../../lib/storedValues";
import type { MainStore } from "../main/mainStore";

export const NODE_COUNT_MS = 2000;

export function perfOn(search: string = location.search): boolean {
  return new URLSearchParams(search).has("perf") || readStored("kt.perf") === "1";
}

export interface LoadMeasure {
  ms: number;
  rows: number;
}

// Times every full read of the catalogue by the store while mounted, the one at start
// included: it wraps the read before the window's start reaches it (a layout effect, and
// the start first waits for the catalogue's handle).
export function useReloadMeasure(store: MainStore, on: boolean): LoadMeasure | null {
  const [load, setLoad] = useState<LoadMeasure | null>(null);
  useLayoutEffect(() => {
    if (!on) return;
    const original = store.catalogPatch;
    store.catalogPatch = async function measured(this: MainStore, db) {
      const started = performance.now();
      const patch = await original.call(store, db);
      const tracks = patch.tracks ?? [];
      const cells = tracks.reduce((n, t) => n + Object.keys(t.statusByPlatform).length, 0);
      setLoad({ ms: performance.now() - started, rows: tracks.length + cells + (patch.nameIndex?.length ?? 0) });
      return patch;
    };
    return () => {
      store.catalogPatch = original;
    };
  }, [store, on]);
  return load;
}

// The view's last commit time is read at each count: setting state on every commit would
// make the window render again, and so commit again.
export function PerfHud({ rows, commitMs, load }: { rows: number; commitMs: () => number | null; load: LoadMeasure | null }) {
  const sample = () => ({ nodes: document.getElementsByTagName("*").length, commit: commitMs() });
  const [{ nodes, commit }, setSample] = useState(sample);
  useEffect(() => {
    const timer = setInterval(() => setSample(sample()), NODE_COUNT_MS);
    return () => clearInterval(timer);
  }, []);
  // A developer's gauge, not part of the translated interface: its labels stay as written.
  return (
    <div className="perf-hud" aria-hidden="true">
      <span>rows {rows}</span>
      <span>nodes {nodes}</span>
      {commit !== null && <span>commit {commit.toFixed(1)}ms</span>}
      {load && (
        <span>
          load {Math.round(load.ms)}ms / {load.rows} rows
        </span>
      )}
    </div>
  );
}
