// Helpers the player, its bar and the files panel share: loops, lengths, drives, clocks,
// spoken lengths and the keys of every seek surface.

import { countText, translate } from "../../shell/texts";
import { volumeRootOf } from "../paths";
import type { PlayerItem } from "./types";

const LOOP_LABEL = /(^|[^\p{L}\p{N}])loop/iu;
const LOOP_PATH = /[ _-]loop *[0-9]*(\.[^./\\]*)?$/i;

export function isLoopVersion(item: Pick<PlayerItem, "label" | "path">): boolean {
  return LOOP_LABEL.test(item.label ?? "") || LOOP_PATH.test(item.path ?? "");
}

export function sameLength(a: number | null | undefined, b: number | null | undefined): boolean {
  return a != null && b != null && Math.abs(a - b) <= 1;
}

export function longestVersion(items: readonly Pick<PlayerItem, "secs">[]): number {
  let best = 0;
  let bestSecs = -1;
  items.forEach((item, i) => {
    const secs = item.secs ?? -1;
    if (secs > bestSecs) {
      best = i;
      bestSecs = secs;
    }
  });
  return best;
}

const SHARE = /^[\\/]{2}[^\\/]+[\\/][^\\/]+/;
const LETTER = /^([A-Za-z]):[\\/]/;
const MOUNT = /^\/(?:(?:run\/+)?media\/+[^/]+|mnt)\/+[^/]+/;

// The root of the drive a path lies on: a network share, a drive letter with its separator,
// or on Linux the removable mount (under /media/<user>, /run/media/<user> or /mnt) with its
// slash. Paths on the system drive have none: that drive cannot be unplugged.
export function driveRoot(path: string): string | null {
  const share = SHARE.exec(path);
  if (share) return share[0];
  if (LETTER.test(path)) return path.slice(0, 3);
  if (MOUNT.test(path)) {
    const root = volumeRootOf(path);
    if (root && root !== "/") return root;
  }
  return null;
}

export function driveLabel(path: string): string | null {
  const letter = LETTER.exec(path);
  if (letter) return `${letter[1].toUpperCase()}:`;
  const share = SHARE.exec(path);
  if (share) return share[0];
  const mount = MOUNT.exec(path);
  if (mount) return mount[0].slice(mount[0].lastIndexOf("/") + 1);
  return null;
}

function wholeSeconds(secs: number): number {
  return Math.max(0, Math.floor((Number.isFinite(secs) ? secs : 0) + 0.000001));
}

const two = (n: number) => String(n).padStart(2, "0");

export function formatClock(secs: number): string {
  const s = wholeSeconds(secs);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return h > 0 ? `${h}:${two(m)}:${two(s % 60)}` : `${m}:${two(s % 60)}`;
}

export function formatSpokenLength(secs: number): string {
  const s = wholeSeconds(secs);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  const rest = s % 60;
  const parts: string[] = [];
  if (h > 0) parts.push(countText(h, "hour", "hours"));
  if (m > 0) parts.push(countText(m, "minute", "minutes"));
  if (rest > 0 || parts.length === 0) parts.push(countText(rest, "second", "seconds"));
  return parts.join(" ");
}

export function versionOfCount(items: readonly Pick<PlayerItem, "label">[], index: number): string {
  const item = items[index];
  if (!item) return "";
  if (items.length === 1) return item.label;
  return translate("{label}, {i} of {n}", { label: item.label, i: index + 1, n: items.length });
}

export function volumeGain(volume: number): number {
  return volume <= 0 ? 0 : Math.min(1, Math.pow(volume, 1.66));
}

export interface SeekTarget {
  seek(position: number): void;
  skip(step: number): void;
}

export function seekKeysOn(target: SeekTarget, key: string, duration: number | null | undefined): boolean {
  if (!duration) return false;
  switch (key) {
    case "ArrowLeft":
    case "ArrowDown":
      target.skip(-5);
      return true;
    case "ArrowRight":
    case "ArrowUp":
      target.skip(5);
      return true;
    case "PageDown":
      target.skip(-15);
      return true;
    case "PageUp":
      target.skip(15);
      return true;
    case "Home":
      target.seek(0);
      return true;
    case "End":
      target.seek(Math.max(0, duration - 0.5));
      return true;
    default:
      return false;
  }
}

// The file name of a path: its last part after the last slash or backslash.
export function fileNameOf(path: string): string {
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  return path.slice(cut + 1);
}
