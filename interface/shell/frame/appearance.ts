// The stored look of the interface, per computer (local storage, shared by both windows):
// interface size, row density, reduced motion and status sounds. The script only sets
// document state (classes, attributes, custom properties); the style sheet does the rest.
// Where storage refuses a write, the document still shows the new value for this run.

import { isWindows } from "../../lib/platform";
import { readStored as read, removeStored as remove, writeStored as write } from "../../lib/storedValues";

export const ZOOM_MIN = 80;
export const ZOOM_MAX = 150;
export const ZOOM_DEFAULT = 100;
export const ZOOM_STEP = 10;

const ZOOM_KEY = "kt.zoom";
const DENSITY_KEY = "kt.density";
const MOTION_KEY = "kt.reduceMotion";
const SOUNDS_KEY = "kt.statusSounds";
const OBSOLETE_KEYS = ["kt.stageLook"];

export const ZOOM_EVENT = "kt:zoomchange";

const clampZoom = (n: number) => Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, Math.round(n)));

// The stored interface size: "104.6" reads as 104, text that does not parse as 100.
export function storedZoom(): number {
  const n = parseInt(read(ZOOM_KEY) ?? "", 10);
  return Number.isFinite(n) ? clampZoom(n) : ZOOM_DEFAULT;
}

function applyZoom(percent: number): void {
  const root = document.documentElement;
  if (percent === ZOOM_DEFAULT) root.style.removeProperty("--app-zoom");
  else root.style.setProperty("--app-zoom", String(percent / 100));
}

export function setZoom(percent: number): number {
  const next = Number.isFinite(percent) ? clampZoom(percent) : ZOOM_DEFAULT;
  write(ZOOM_KEY, String(next));
  applyZoom(next);
  window.dispatchEvent(new CustomEvent(ZOOM_EVENT, { detail: next }));
  return next;
}

export function stepZoom(steps: number): number {
  return setZoom(storedZoom() + steps * ZOOM_STEP);
}

export function systemReducedMotion(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia("(prefers-reduced-motion: reduce)").matches;
}

export function reducedMotion(): boolean {
  return read(MOTION_KEY) === "1" || systemReducedMotion();
}

export function applyMotion(): void {
  const root = document.documentElement;
  if (reducedMotion()) root.setAttribute("data-motion", "reduced");
  else root.removeAttribute("data-motion");
}

export function setReduceMotion(on: boolean): void {
  write(MOTION_KEY, on ? "1" : "0");
  applyMotion();
}

export function compactRows(): boolean {
  return read(DENSITY_KEY) === "compact";
}

function applyDensity(compact: boolean): void {
  const root = document.documentElement;
  if (compact) root.setAttribute("data-density", "compact");
  else root.removeAttribute("data-density");
}

export function setCompactRows(on: boolean): void {
  write(DENSITY_KEY, on ? "compact" : "cozy");
  applyDensity(on);
}

export function statusSoundsOn(): boolean {
  return read(SOUNDS_KEY) !== "0";
}

export function setStatusSounds(on: boolean): void {
  write(SOUNDS_KEY, on ? "1" : "0");
}

// Sets --dpr and keeps it right when the window moves to a screen of another resolution:
// a resolution query matches only the ratio it was made for, so each change re-arms it.
function watchPixelRatio(): void {
  const root = document.documentElement;
  const arm = () => {
    const ratio = window.devicePixelRatio || 1;
    root.style.setProperty("--dpr", String(ratio));
    if (typeof window.matchMedia !== "function") return;
    const query = window.matchMedia(`(resolution: ${ratio}dppx)`);
    const onChange = () => {
      query.removeEventListener?.("change", onChange);
      arm();
    };
    query.addEventListener?.("change", onChange);
  };
  arm();
}

export function applyAppearance(): void {
  applyMotion();
  applyDensity(compactRows());
  for (const key of OBSOLETE_KEYS) remove(key);
  applyZoom(storedZoom());
  watchPixelRatio();
}

// The two static faces that take weights 400 and 500 in the Windows form of the interface;
// declared after the sheet's variable face, so they win for those weights.
export function addWindowsFonts(): void {
  if (!isWindows() || document.head.querySelector('style[data-fonts="windows"]')) return;
  const style = document.createElement("style");
  style.dataset.fonts = "windows";
  style.textContent = [400, 500]
    .map(
      (w) =>
        `@font-face{font-family:"Montserrat";font-style:normal;font-weight:${w};font-display:swap;` +
        `src:url("/montserrat-${w}.woff2") format("woff2");}`,
    )
    .join("\n");
  document.head.appendChild(style);
}
