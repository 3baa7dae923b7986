// The side window's root: it listens for the main window's snapshots and, once listening,
// says hello so the main window sends one. Focus mode and fill mode arrive with their own
// parts; until then the window shows that it is waiting for them.

import { useEffect, useState } from "react";
import { listen } from "../../shell/host";
import { translate } from "../../shell/texts";
import { emitTo } from "../../shell/frame";
import { unpackSideData, type PackedSideData, type SideData, type SideMode } from "./sideData";

export function SideWindow({ mode }: { mode: SideMode }) {
  const [data, setData] = useState<SideData | null>(null);
  useEffect(() => {
    const stop = listen<PackedSideData>("side:data", ({ payload }) => setData(unpackSideData(payload)));
    emitTo("main", "side:hello").catch(() => {});
    return stop;
  }, []);
  const shownMode = data?.mode ?? mode;
  return (
    <div className="side-window" data-mode={shownMode}>
      {data === null && <p className="side-opening">{translate("Opening…")}</p>}
    </div>
  );
}
