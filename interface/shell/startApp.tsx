// What runs when the interface document loads, in both windows: the stored appearance, the
// document-wide behaviours, the catalogue open, and the window's root view.

import { createRoot } from "react-dom/client";
import { mirrorAppState, openCatalog } from "../catalogue/store";
import { SideWindow, type SideMode } from "../side/window";
import "../side/fill";
import { addWindowsFonts, applyAppearance, setZoom, stepZoom, installContextMenuBlock, installLinkStatus, installPixelSnapping } from "./frame";
import { ConfirmProvider, MainWindow, installSideErrorStrip } from "./main/index";
import { invoke } from "./host";
import { isWindows } from "../lib/platform";
import { matchShortcut, throttleCommand } from "./shortcuts";
import { watchLanguage, installHoverTips } from "./texts";

export interface WindowKind {
  side: boolean;
  mode: SideMode;
}

// The side window loads index.html?window=side&mode=<mode>; anything else is the main one.
export function windowKind(search: string = location.search): WindowKind {
  const params = new URLSearchParams(search);
  return { side: params.get("window") === "side", mode: params.get("mode") === "fill" ? "fill" : "focus" };
}

export function installZoomKeys(): void {
  window.addEventListener("keydown", (e) => {
    const id = matchShortcut(e, ["zoom-in", "zoom-out", "zoom-reset"]);
    if (!id) return;
    e.preventDefault();
    throttleCommand(id, () => {
      if (id === "zoom-in") stepZoom(1);
      else if (id === "zoom-out") stepZoom(-1);
      else setZoom(100);
    });
  });
}

export async function startApp(): Promise<void> {
  const kind = windowKind();
  // Only the Mac form may be asked to move the program; elsewhere the answer changes
  // nothing, and a failure counts as no answer. Nothing waits on it, so the catalogue's
  // open is asked for at once rather than after it.
  const placed = kind.side ? Promise.resolve(null) : invoke("install_place").catch(() => null);
  // A failed open is not reported here: the main window reports it itself.
  const open = openCatalog()
    .then((db) => mirrorAppState(db))
    .then(
      () => true,
      () => false,
    );
  const [, opened] = await Promise.all([placed, open]);
  // The main window marks the document once its view shows the catalogue; the side window
  // has nothing more to wait for.
  if (kind.side) document.documentElement.dataset.catalog = opened ? "open" : "failed";
  if (kind.side) {
    document.body.classList.add("is-side-window");
    installSideErrorStrip();
  }
  const root = document.getElementById("root");
  if (!root) return;
  createRoot(root).render(
    <ConfirmProvider>{kind.side ? <SideWindow mode={kind.mode} /> : <MainWindow />}</ConfirmProvider>,
  );
}

// The whole load order of the document.
export async function loadInterface(): Promise<void> {
  applyAppearance();
  if (isWindows()) {
    document.documentElement.classList.add("os-windows");
    addWindowsFonts();
  }
  watchLanguage();
  installZoomKeys();
  installHoverTips();
  installPixelSnapping();
  installLinkStatus();
  installContextMenuBlock();
  await startApp();
}
