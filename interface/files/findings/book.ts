// The builder's working state: the names seen so far and the lists the passes read.

import type { FileEntry } from "../disk";
import { normaliseName } from "../names";
import { pathKey, samePath } from "../paths";
import type { SizedPath } from "../trackfolders";
import type { FindingSource, SkipReason } from "./types";

export interface NameRecord {
  key: string;
  title: string;
  from: FindingSource;
  dirs: string[];
  files: string[];
  dropped: boolean;
}

export interface Delivery {
  file: FileEntry;
  root: string;
  // The folder just above the platform folder.
  above: string | null;
}

export class Book {
  readonly names = new Map<string, NameRecord>();
  readonly skipped: { path: string; why: SkipReason }[] = [];
  readonly unnamed = new Map<string, string[]>();
  readonly duplicates = new Map<string, string[]>();
  readonly folderRenders = new Map<string, string[]>();
  readonly stemPrefixed: FileEntry[] = [];
  readonly stemsFolderFiles: { file: FileEntry; root: string }[] = [];
  // Folder key → date project paths.
  readonly dateProjects = new Map<string, string[]>();
  readonly mastersByKey = new Map<string, SizedPath[]>();
  readonly projectOverride = new Map<string, string>();
  // Name key → the first project that gave the name.
  readonly projectOf = new Map<string, string>();
  // Project folder → its renders set aside as samples.
  readonly samples = new Map<string, { dir: string; root: string; renders: string[] }>();
  readonly sharedProjects: { file: string; keys: string[] }[] = [];
  // Every file that gave a name.
  readonly nameFiles: string[] = [];
  readonly deliveries: Delivery[] = [];
  readonly sizes = new Map<string, number>();
  // Folder key → the names seen there.
  readonly byDir = new Map<string, NameRecord[]>();

  // Adds a name; a project turns an existing name into a project name.
  add(title: string, from: FindingSource, folder: string, file?: string): NameRecord | null {
    const key = normaliseName(title);
    if (key === "") return null;
    let record = this.names.get(key);
    if (!record) {
      record = { key, title, from, dirs: [], files: [], dropped: false };
      this.names.set(key, record);
    } else if (from === "project" && record.from !== "project") {
      record.from = "project";
      record.title = title;
    }
    if (record.dropped) record.dropped = false;
    if (!record.dirs.some((d) => samePath(d, folder))) {
      record.dirs.push(folder);
      this.push(this.byDir, pathKey(folder), record);
    }
    if (file !== undefined && !record.files.includes(file)) {
      record.files.push(file);
      this.nameFiles.push(file);
    }
    return record;
  }

  live(key: string): NameRecord | undefined {
    const record = this.names.get(key);
    return record && !record.dropped ? record : undefined;
  }

  skip(path: string, why: SkipReason): void {
    this.skipped.push({ path, why });
  }

  push<V>(map: Map<string, V[]>, key: string, value: V): void {
    const list = map.get(key);
    if (list) list.push(value);
    else map.set(key, [value]);
  }

  // Paths removed from the indexes before the files are matched.
  removed(): Set<string> {
    const out = new Set<string>();
    for (const s of this.skipped) out.add(pathKey(s.path));
    for (const list of this.duplicates.values()) for (const p of list) out.add(pathKey(p));
    for (const list of this.unnamed.values()) for (const p of list) out.add(pathKey(p));
    return out;
  }
}
