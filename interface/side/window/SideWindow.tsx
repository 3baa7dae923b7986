// The side window's root: it listens for the main window's snapshots and, once listening,
// says hello so the main window sends one. The snapshot's mode (or the address's, until one
// arrives) picks the panel: fill mode draws the fill assistant's panel, anything else focus
// mode.

import { useCallback, useEffect, useState } from "react";
import { listen } from "../../shell/host";
import { emitTo } from "../../shell/frame";
import { SideHeader } from "../header";
import { FocusPanel, patchStatus } from "../focus";
import { fillPanelRenderer } from "./fillSeam";
import "./sideWindow.css";
import { unpackSideData, type PackedSideData, type SideData, type SideMode, type SideStatusChange } from "./sideData";

export function SideWindow({ mode }: { mode: SideMode }) {
  const [data, setData] = useState<SideData | null>(null);
  useEffect(() => {
    const stop = listen<PackedSideData>("side:data", ({ payload }) => setData(unpackSideData(payload)));
    emitTo("main", "side:hello").catch(() => {});
    return stop;
  }, []);

  const setStatus = useCallback((change: SideStatusChange) => {
    setData((now) => (now ? patchStatus(now, change) : now));
    emitTo("main", "side:set", change).catch(() => {});
  }, []);

  const shownMode = data?.mode ?? mode;
  const fill = fillPanelRenderer();
  return (
    <div className="side-window" data-mode={shownMode}>
      {shownMode === "fill" ? (
        fill ? (
          <div className="side-fill-seam">{fill(data)}</div>
        ) : (
          <>
            <SideHeader />
            <div className="side-fill-seam" />
          </>
        )
      ) : (
        <FocusPanel data={data} onSetStatus={setStatus} />
      )}
    </div>
  );
}
