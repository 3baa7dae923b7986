// Which of the paths the Files zone shows are there: missing files, drives not connected and
// files that are only cloud placeholders. Renewed when the paths change and after every
// disks-changed notice; a late answer for other paths, or for a zone gone away, is dropped.

import { useEffect, useRef, useState } from "react";
import { invoke } from "../../shell/host";
import { mountedVolumes, onDisksChanged, pathsExist } from "../disk";
import { pathKey } from "../paths";
import type { FilePresence } from "./model";

const MOUNT_ROOT = /^\/(?:media|run\/media|mnt)\//;
const trimEnd = (p: string) => (p.length > 1 ? p.replace(/[\\/]+$/, "") : p);

// Mounted drives are out only when no mounted volume has them (their empty mount folder may
// still exist); drive letters when their root is not there.
async function rootsOut(roots: readonly string[], exists: readonly unknown[]): Promise<Set<string>> {
  const out = new Set<string>();
  let volumes: string[] | null = null;
  if (roots.some((r) => MOUNT_ROOT.test(r))) {
    volumes = await mountedVolumes().then(
      (v) => v.map((x) => pathKey(trimEnd(x.root))),
      () => null,
    );
  }
  roots.forEach((root, i) => {
    if (MOUNT_ROOT.test(root) && volumes) {
      if (!volumes.includes(pathKey(trimEnd(root)))) out.add(root);
    } else if (exists[i] === false) out.add(root);
  });
  return out;
}

export async function checkPresence(paths: readonly string[], roots: readonly string[], away: boolean): Promise<FilePresence> {
  let answer: unknown;
  try {
    answer = await pathsExist([...paths, ...roots]);
  } catch {
    answer = null;
  }
  if (!Array.isArray(answer)) {
    return { gone: new Set(away ? paths : []), drivesOut: new Set(), cloud: new Set() };
  }
  const missing = paths.filter((_, i) => answer[i] === false);
  let cloudFlags: unknown = [];
  if (missing.length > 0) {
    try {
      cloudFlags = await invoke<unknown>("in_icloud", { paths: missing });
    } catch {
      cloudFlags = [];
    }
  }
  const isCloud = (i: number) => Array.isArray(cloudFlags) && cloudFlags[i] === true;
  const gone = new Set(missing.filter((_, i) => !isCloud(i)));
  const cloud = new Set(missing.filter((_, i) => isCloud(i)));
  const drivesOut = await rootsOut(roots, answer.slice(paths.length));
  return { gone, drivesOut, cloud };
}

// The result, or null while no result is known.
export function useFilePresence(paths: readonly string[], roots: readonly string[], away: boolean): FilePresence | null {
  const [result, setResult] = useState<FilePresence | null>(null);
  const [disks, setDisks] = useState(0);
  const key = JSON.stringify([paths, roots, away]);
  const current = useRef(key);
  current.current = key;
  const heard = useRef(false);

  useEffect(() => onDisksChanged(() => {
    heard.current = true;
    setDisks((n) => n + 1);
  }), []);

  useEffect(() => {
    let live = true;
    if (!heard.current) setResult(null);
    const asked = key;
    checkPresence(paths, roots, away).then((r) => {
      if (live && current.current === asked) setResult(r);
    });
    return () => {
      live = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key, disks]);

  return result;
}
