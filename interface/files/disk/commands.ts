// The interface's only road to the native track-file commands: each wrapper sends one
// command and reads its answer. A refused command rejects with the native sentence.

import { invoke } from "../../shell/host";
import { translate } from "../../shell/texts";
import type { VolumeInfo } from "../paths";

export interface FileEntry {
  path: string;
  size: number;
  mtime: number;
  cloud: boolean;
}

export interface PlaceIndex {
  root: string;
  audio: FileEntry[];
  projects: string[];
  archives: FileEntry[];
  cloud?: FileEntry[];
  unreadable?: string[];
  // Set when the scan stopped because the place's folder could no longer be read.
  incomplete?: string;
}

export interface AudioFacts {
  path: string;
  size: number;
  duration_secs: number;
  cloud: boolean;
}

export type { VolumeInfo };

// The last segment of the root, or the root itself when that is empty ("/", "D:" of "D:\").
function rootName(root: string): string {
  const trimmed = root.replace(/[\\/]+$/, "");
  const cut = Math.max(trimmed.lastIndexOf("/"), trimmed.lastIndexOf("\\"));
  const name = trimmed.slice(cut + 1);
  return name === "" ? root : name;
}

// A place that could not be read to the end (its drive went away during the scan).
export class ReadCut extends Error {
  readonly root: string;
  readonly partial: PlaceIndex;

  constructor(root: string, partial: PlaceIndex) {
    super(translate("Couldn’t finish reading “{name}”. Connect the drive and try again.", { name: rootName(root) }));
    this.name = "ReadCut";
    this.root = root;
    this.partial = partial;
  }
}

export function isReadCut(error: unknown): error is ReadCut {
  return error instanceof ReadCut;
}

export function readCutMessage(error: unknown): string | undefined {
  return isReadCut(error) ? error.message : undefined;
}

// Lets the player stream audio under these paths; the number admitted, 0 on any failure.
export async function allowMedia(paths: readonly string[]): Promise<number> {
  if (paths.length === 0) return 0;
  try {
    const n = await invoke<unknown>("allow_media", { paths });
    return typeof n === "number" ? n : 0;
  } catch {
    return 0;
  }
}

// The place's index; "place-index-progress" events arrive meanwhile.
export async function readPlaceIndex(path: string): Promise<PlaceIndex> {
  const index = await invoke<PlaceIndex>("index_place", { path });
  if (index.incomplete !== undefined && index.incomplete !== null) throw new ReadCut(path, index);
  return index;
}

// One call; callers split long lists into slices of 200 paths.
export async function readAudioFacts(paths: readonly string[]): Promise<AudioFacts[]> {
  return invoke<AudioFacts[]>("read_audio", { paths });
}

// Folders that could not be read are absent from the map.
export async function listFolders(paths: readonly string[]): Promise<Map<string, FileEntry[]>> {
  if (paths.length === 0) return new Map();
  const answer = await invoke<Record<string, FileEntry[]> | null>("list_folders", { paths });
  return new Map(Object.entries(answer ?? {}));
}

export async function mountedVolumes(): Promise<VolumeInfo[]> {
  return invoke<VolumeInfo[]>("mounted_volumes");
}

// The mounted volume holding the path.
export async function volumeOf(path: string): Promise<VolumeInfo | null> {
  return invoke<VolumeInfo | null>("volume_of", { path });
}

// One flag per path, in order.
export async function pathsExist(paths: readonly string[]): Promise<boolean[]> {
  if (paths.length === 0) return [];
  return invoke<boolean[]>("paths_exist", { paths });
}

// One last-write time per path (Unix seconds), null for a path that is no readable file; a
// failed job answers all null.
export async function pathsMtime(paths: readonly string[]): Promise<(number | null)[]> {
  if (paths.length === 0) return [];
  return invoke<(number | null)[]>("paths_mtime", { paths });
}
