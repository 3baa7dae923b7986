// Opening and closing the side window from the main window. One window labelled "side" at
// most; a request for an existing one focuses it and leaves its address alone (the next
// snapshot carries the mode it should show).

import { recordUsage } from "../../services/usage";
import { invoke } from "../../shell/host";
import { closeWindow, focusWindow, windowLabels } from "../../shell/frame";
import type { SideMode } from "./sideData";

export const SIDE_LABEL = "side";

export async function sideWindowExists(): Promise<boolean> {
  const labels = await windowLabels();
  return Array.isArray(labels) && labels.includes(SIDE_LABEL);
}

export async function openSideWindow(mode: SideMode): Promise<void> {
  recordUsage("side_window", { mode });
  if (await sideWindowExists()) {
    await focusWindow(SIDE_LABEL);
    return;
  }
  await invoke("plugin:webview|create_webview_window", {
    label: SIDE_LABEL,
    url: `index.html?window=side&mode=${mode}`,
    title: "Tunewell",
    width: 360,
    height: 640,
    minWidth: 280,
    minHeight: 280,
    alwaysOnTop: true,
    visible: false,
    backgroundColor: "#0a0a09",
  });
}

export async function closeSideWindow(): Promise<void> {
  if (await sideWindowExists()) await closeWindow(SIDE_LABEL);
}
