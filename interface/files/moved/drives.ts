// Which drives a search for moved folders reads: the drives of music folders that are gone
// and of the moved tracks' folders, never the system drive.

import { isUnder, pathKey, samePath, type VolumeInfo } from "../paths";

export interface SearchDrive {
  root: string;
  name: string;
}

const C_ROOT = /^[Cc]:[\\/]?$/;

const trimmed = (root: string) => root.replace(/[\\/]+$/, "");

function isSystemRoot(root: string): boolean {
  return C_ROOT.test(root) || (root !== "" && trimmed(root) === "");
}

function holder(path: string, volumes: readonly VolumeInfo[]): VolumeInfo | null {
  let best: VolumeInfo | null = null;
  for (const v of volumes) {
    if (v.root !== "" && isUnder(path, v.root) && (best === null || trimmed(v.root).length > trimmed(best.root).length)) best = v;
  }
  return best;
}

function nameOf(v: VolumeInfo): string {
  if (v.name) return v.name;
  const t = trimmed(v.root);
  const cut = Math.max(t.lastIndexOf("/"), t.lastIndexOf("\\"));
  const last = t.slice(cut + 1);
  return last !== "" ? last : v.root;
}

export function drivesToSearch(
  gone: readonly { path: string; volumeUuid?: string | null }[],
  volumes: readonly VolumeInfo[],
  extra: readonly string[],
): SearchDrive[] {
  const picked: VolumeInfo[] = [];
  for (const place of gone) {
    const bySerial = place.volumeUuid ? volumes.find((v) => v.uuid === place.volumeUuid) : undefined;
    const v = bySerial ?? holder(place.path, volumes);
    if (v) picked.push(v);
  }
  for (const path of extra) {
    const v = holder(path, volumes);
    if (v) picked.push(v);
  }
  const out: SearchDrive[] = [];
  const seen = new Set<string>();
  for (const v of picked) {
    if (isSystemRoot(v.root)) continue;
    const key = pathKey(trimmed(v.root));
    if (seen.has(key) || out.some((d) => samePath(trimmed(d.root), trimmed(v.root)))) continue;
    seen.add(key);
    out.push({ root: v.root, name: nameOf(v) });
  }
  return out;
}
