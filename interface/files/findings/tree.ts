// The folders of the indexes as a tree, for the passes that walk what lies below a folder,
// and a lookup of the finding titles a file name carries.

import type { FileEntry } from "../disk";
import { endsCleanly, nameStarts, normaliseName, splitWords } from "../names";
import { isUnder, parentPath, pathKey, samePath } from "../paths";
import type { FindingIndex } from "./types";

export class FolderTree {
  private readonly files = new Map<string, { folder: string; files: FileEntry[] }>();
  private readonly children = new Map<string, string[]>();
  private readonly linked = new Set<string>();
  readonly roots: string[];

  constructor(indexes: readonly FindingIndex[]) {
    this.roots = indexes.map((i) => i.root);
    for (const index of indexes) {
      for (const file of index.audio) {
        const folder = parentPath(file.path);
        const key = pathKey(folder);
        const group = this.files.get(key);
        if (group) {
          group.files.push(file);
          continue;
        }
        this.files.set(key, { folder, files: [file] });
        // Link the folder to its parents up to the root, once each.
        for (let at = folder; !samePath(at, index.root); ) {
          const up = parentPath(at);
          if (up === at || up === "" || !isUnder(up, index.root)) break;
          const atKey = pathKey(at);
          if (this.linked.has(atKey)) break;
          this.linked.add(atKey);
          const list = this.children.get(pathKey(up));
          if (list) list.push(at);
          else this.children.set(pathKey(up), [at]);
          at = up;
        }
      }
    }
  }

  folders(): IterableIterator<{ folder: string; files: FileEntry[] }> {
    return this.files.values();
  }

  filesIn(folder: string): FileEntry[] {
    return this.files.get(pathKey(folder))?.files ?? [];
  }

  // Every audio file strictly under the folder, with the folder it lies in.
  *below(folder: string): Generator<FileEntry> {
    const stack = [folder];
    while (stack.length > 0) {
      const at = stack.pop()!;
      if (at !== folder) yield* this.filesIn(at);
      stack.push(...(this.children.get(pathKey(at)) ?? []));
    }
    yield* this.filesIn(folder);
  }

  // The deepest root holding the path.
  rootOf(path: string): string | null {
    let best: string | null = null;
    for (const root of this.roots) if (isUnder(path, root) && (best === null || root.length > best.length)) best = root;
    return best;
  }
}

// The finding titles a stem carries: runs of its words from each name start that are a
// title and end cleanly there.
export class TitleLookup {
  private readonly keys = new Set<string>();
  private longest = 0;

  add(key: string): void {
    if (key === "") return;
    this.keys.add(key);
    this.longest = Math.max(this.longest, key.split(" ").length);
  }

  carried(stem: string): string[] {
    const split = splitWords(stem);
    const out: string[] = [];
    for (const start of nameStarts(split.words)) {
      let run = "";
      for (let end = start + 1; end <= Math.min(split.words.length, start + this.longest); end++) {
        run = end === start + 1 ? split.words[start] : `${run} ${split.words[end - 1]}`;
        if (this.keys.has(run) && endsCleanly(split, start, end) && !out.includes(run)) out.push(run);
      }
    }
    return out;
  }
}

export function titleKey(title: string): string {
  return normaliseName(title);
}
