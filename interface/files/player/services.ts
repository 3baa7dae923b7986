// The player's outside services in their real form: presence of a file and its drive, the
// address the web view plays it from, its waveform overview and the volume setting.

import { invoke } from "../../shell/host";
import { allowMedia, mountedVolumes, pathsExist } from "../disk";
import { samePath } from "../paths";
import { driveRoot } from "./helpers";
import type { PlayerServices, Presence, VolumeSetting } from "./types";

const UNRESERVED = /[A-Za-z0-9\-._~/]/;

// The local audio server's address of a file, built exactly as the server decodes it: its
// base (origin and token), then every UTF-8 byte of the path outside the unreserved set
// percent-encoded. Null when the host gave no server.
export function mediaAddress(path: string, base = mediaBase()): string | null {
  if (!base) return null;
  let out = base.replace(/\/+$/, "");
  if (!path.startsWith("/")) out += "/";
  for (const byte of new TextEncoder().encode(path)) {
    const c = String.fromCharCode(byte);
    out += byte < 0x80 && UNRESERVED.test(c) ? c : `%${byte.toString(16).toUpperCase().padStart(2, "0")}`;
  }
  return out;
}

function mediaBase(): string {
  const base = typeof window !== "undefined" ? window.__TUNEWELL__?.mediaBase : undefined;
  return typeof base === "string" ? base : "";
}

const MOUNT_ROOT = /^\/(?:(?:run\/+)?media\/+[^/]+|mnt)\/+[^/]+\/?$/;
const trim = (p: string) => p.replace(/[\\/]+$/, "");

// A Linux mount-point folder stays behind when its drive goes: it counts as there only
// while a mounted volume has it as its root.
async function mountGone(root: string): Promise<boolean> {
  if (!MOUNT_ROOT.test(root)) return false;
  try {
    const volumes = await mountedVolumes();
    return !volumes.some((v) => samePath(trim(v.root), trim(root)));
  } catch {
    return false;
  }
}

export async function presence(path: string): Promise<Presence> {
  const root = driveRoot(path);
  let answer: unknown;
  try {
    answer = await pathsExist(root ? [path, root] : [path]);
  } catch {
    return "here";
  }
  if (!Array.isArray(answer) || answer[0] === true) return "here";
  try {
    const cloud = await invoke<unknown>("in_icloud", { paths: [path] });
    if (Array.isArray(cloud) && cloud[0] === true) return "here";
  } catch {
    // no answer: not a placeholder
  }
  if (root && (answer[1] === false || (await mountGone(root)))) return "drive";
  return "moved";
}

function folderOf(path: string): string {
  const sep = path.includes("\\") ? "\\" : "/";
  const cut = path.lastIndexOf(sep);
  return cut <= 0 ? sep : path.slice(0, cut);
}

export async function source(path: string): Promise<string | null> {
  const address = mediaAddress(path);
  if (!address) return null;
  if ((await allowMedia([folderOf(path)])) > 0) return address;
  // The server never admits "/" or a home folder whole; the file alone it may.
  if ((await allowMedia([path])) > 0) return address;
  return null;
}

export async function peaks(path: string): Promise<Uint8Array | null> {
  try {
    const answer = await invoke<unknown>("waveform_peaks", { path });
    return Array.isArray(answer) && answer.length > 0 ? Uint8Array.from(answer as number[]) : null;
  } catch {
    return null;
  }
}

const VOLUME_KEY = "kt.playerVolume";

export function loadVolume(): VolumeSetting {
  try {
    const parsed: unknown = JSON.parse(localStorage.getItem(VOLUME_KEY) ?? "");
    if (parsed && typeof parsed === "object") {
      const { volume, muted } = parsed as { volume?: unknown; muted?: unknown };
      if (typeof volume === "number" && !Number.isNaN(volume)) {
        return { volume: Math.min(1, Math.max(0, volume)), muted: Boolean(muted) };
      }
    }
  } catch {
    // unreadable: the defaults
  }
  return { volume: 0.8, muted: false };
}

export function saveVolume(setting: VolumeSetting): void {
  try {
    localStorage.setItem(VOLUME_KEY, JSON.stringify({ volume: setting.volume, muted: setting.muted }));
  } catch {
    // not kept this time
  }
}

export const playerServices: PlayerServices = { presence, source, peaks, loadVolume, saveVolume };
