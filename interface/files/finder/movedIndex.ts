// The index of wherever moved files may be now: audio by name and size, the folders that
// hold anything, projects by name and by title, and archives.

import type { FileEntry, PlaceIndex } from "../disk";
import { normaliseName } from "../names";
import { baseName, parentPath, pathKey, samePath, stemName, volumeRootOf } from "../paths";
import { splitLeadingNumber } from "./names";

export interface TitledProject {
  path: string;
  no: string | null;
}

export interface MovedIndex {
  sizeAt: Map<string, number>;
  byNameSize: Map<string, string[]>;
  dirs: Set<string>;
  projects: Set<string>;
  projectsByName: Map<string, string[]>;
  projectsByTitle: Map<string, TitledProject[]>;
  archives: FileEntry[];
  archiveSize: Map<string, number>;
  readAs: Map<string, string>;
}

export function nameSizeKey(path: string, size: number): string {
  return `${pathKey(baseName(path))}\0${size}`;
}

function push<K, V>(map: Map<K, V[]>, key: K, value: V): void {
  const list = map.get(key);
  if (list) list.push(value);
  else map.set(key, [value]);
}

function isDriveRoot(folder: string): boolean {
  const root = volumeRootOf(folder);
  return parentPath(folder) === folder || (root !== null && samePath(root.replace(/[\\/]+$/, ""), folder.replace(/[\\/]+$/, "")));
}

const NOT_MAIN = new Set(["short", "shorts", "copy", "stems", "bu", "backup"]);

export function buildMovedIndex(indexes: readonly PlaceIndex[]): MovedIndex {
  const index: MovedIndex = {
    sizeAt: new Map(),
    byNameSize: new Map(),
    dirs: new Set(),
    projects: new Set(),
    projectsByName: new Map(),
    projectsByTitle: new Map(),
    archives: [],
    archiveSize: new Map(),
    readAs: new Map(),
  };
  const remember = (path: string): string => {
    const key = pathKey(path);
    if (key !== path) index.readAs.set(key, path);
    return key;
  };
  const climb = (path: string, root: string) => {
    let at = parentPath(path);
    while (at !== "" && at.length >= root.length) {
      const key = pathKey(at);
      if (index.dirs.has(key)) return;
      index.dirs.add(key);
      remember(at);
      if (samePath(at, root) || isDriveRoot(at)) return;
      const up = parentPath(at);
      if (up === at) return;
      at = up;
    }
  };
  const projectsIn = new Map<string, string[]>();
  for (const place of indexes) {
    for (const file of place.audio) {
      const key = pathKey(file.path);
      if (index.sizeAt.has(key)) continue;
      index.sizeAt.set(key, file.size);
      remember(file.path);
      push(index.byNameSize, nameSizeKey(file.path, file.size), file.path);
      climb(file.path, place.root);
    }
    for (const project of place.projects) {
      const key = pathKey(project);
      if (index.projects.has(key)) continue;
      index.projects.add(key);
      remember(project);
      push(index.projectsByName, pathKey(baseName(project)), project);
      climb(project, place.root);
      push(projectsIn, parentPath(project), project);
    }
    for (const archive of place.archives) {
      const key = pathKey(archive.path);
      if (index.archiveSize.has(key)) continue;
      index.archives.push(archive);
      index.archiveSize.set(key, archive.size);
    }
  }
  const enter = (title: string, path: string, no: string | null) => {
    if (title === "") return;
    const list = index.projectsByTitle.get(title) ?? [];
    if (list.some((e) => e.path === path)) return;
    list.push({ path, no });
    index.projectsByTitle.set(title, list);
  };
  for (const [folder, projects] of projectsIn) {
    for (const project of projects) {
      const { title, no } = splitLeadingNumber(stemName(project));
      enter(title, project, no);
    }
    const main = projects.filter((p) => !normaliseName(stemName(p)).split(" ").some((w) => NOT_MAIN.has(w)));
    if (main.length === 1) {
      const { title, no } = splitLeadingNumber(baseName(folder));
      enter(title, main[0], no);
    }
  }
  return index;
}

// The path with the letter case an index spelled it in, when the index knows it.
export function restoreCase(index: MovedIndex, path: string): string {
  const key = pathKey(path);
  if (index.sizeAt.has(key) || index.projects.has(key) || index.dirs.has(key)) return index.readAs.get(key) ?? key;
  return path;
}
