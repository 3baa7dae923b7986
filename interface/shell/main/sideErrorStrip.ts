// The side window's error strip: an uncaught error or unhandled rejection shows for six
// seconds at the bottom edge and goes to the program log; the window stays usable.

import { uiLog } from "../host";
import { translate } from "../texts";

const SHOW_MS = 6000;

function show(text: string): void {
  let strip = document.getElementById("side-error");
  if (!strip) {
    strip = document.createElement("p");
    strip.id = "side-error";
    strip.className = "fw-note";
    strip.setAttribute("role", "status");
    strip.style.cssText = "position:fixed;left:0;right:0;bottom:0;z-index:99;margin:0";
    document.body.prepend(strip);
  }
  strip.textContent = translate("Something went wrong: {error}", { error: text });
  setTimeout(() => document.getElementById("side-error")?.remove(), SHOW_MS);
}

export function installSideErrorStrip(): void {
  window.addEventListener("error", (e) => {
    const message = e.error instanceof Error ? e.error.message : e.message;
    show(message);
    uiLog("error", `${message} — ${e.filename || "?"}:${e.lineno || "?"}`);
  });
  window.addEventListener("unhandledrejection", (e) => {
    const reason = e.reason instanceof Error ? e.reason.message : String(e.reason);
    show(reason);
    uiLog("error", `unhandled rejection: ${reason}`);
  });
}
