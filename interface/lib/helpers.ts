// Small helpers many views share: device-pixel rounding, shortcut labels, path splitting.

import { isWindows, usesBackslashPaths } from "./platform";
import { lastSeparator, splitSegments } from "../files/paths";

function ratio(): number {
  const r = typeof window !== "undefined" ? window.devicePixelRatio : 1;
  return r && Number.isFinite(r) && r > 0 ? r : 1;
}

// Rounds halves upward, as Math.round does.
export function snapToDevicePixel(v: number): number {
  const r = ratio();
  return Math.round(v * r) / r;
}

export function snapRect(box: { x: number; y: number; w: number; h: number }) {
  const left = snapToDevicePixel(box.x);
  const top = snapToDevicePixel(box.y);
  return {
    left,
    top,
    width: snapToDevicePixel(box.x + box.w) - left,
    height: snapToDevicePixel(box.y + box.h) - top,
  };
}

export function keyLabel(text: string): string {
  if (!isWindows()) return text;
  return text
    .replace(/⌘ ?\+/g, "Ctrl+Plus")
    .replace(/⌘ ?\u2212/g, "Ctrl+Minus")
    .replace(/⌘ ?/g, "Ctrl+")
    .replace(/⇧/g, "Shift+")
    .replace(/⌫/g, "Backspace")
    .replace(/↵/g, "Enter");
}

export function pathSeparator(): string {
  return usesBackslashPaths() ? "\\" : "/";
}

// Paths split as the music files compare them: at either separator, on every system.
// Empty pieces stay: a leading "/" gives an empty first piece.
export function splitPath(path: string): string[] {
  return path.split(/[\\/]/);
}

export function lastSeparatorIndex(path: string): number {
  return lastSeparator(path);
}

export function shortenPath(path: string, max = 46): string {
  if (path.length <= max) return path;
  const parts = splitPath(path);
  const sep = pathSeparator();
  return [...parts.slice(0, 2), "…", ...parts.slice(-2)].join(sep);
}

export function lastPathPart(path: string): string {
  const parts = splitSegments(path);
  return parts.length ? parts[parts.length - 1] : path;
}
