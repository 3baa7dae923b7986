// What the folder rules read of one place's index, built once per index, and the names a
// track is matched by, built once per track. A scan runs several passes over the same
// index and the same tracks; these memos keep those passes from rebuilding either.

import type { FileEntry, PlaceIndex } from "../disk";
import { NameSet, cleanName, isInStems, nameSet, nameSetOfTitles, normaliseName } from "../names";
import { parentPath, pathKey, separatorOf } from "../paths";

// A track as the matching reads it. `names` are the title and former titles as the track
// holds them; `working` marks a draft track made from names seen in the folders.
export interface MatchTrack {
  id: string;
  title: string;
  names: readonly string[];
  catalogNo?: string | null;
  year?: number | null;
  working?: boolean;
}

// A place index carrying `names`, the match names of every track being matched.
export interface NamedIndex extends PlaceIndex {
  names: ReadonlySet<string>;
}

export interface PlaceIndexView {
  readonly root: string;
  readonly projects: readonly string[];
  readonly names: ReadonlySet<string>;
  // Keyed by the folder's path key; each entry keeps the folder's own text.
  readonly byDir: ReadonlyMap<string, { folder: string; files: FileEntry[] }>;
  readonly stemsUnder: ReadonlyMap<string, [string, FileEntry[]][]>;
  readonly projectsIn: ReadonlyMap<string, string[]>;
  normPath(folder: string): string;
  // The folders of `byDir` at or below the folder.
  foldersUnder(folder: string): readonly { folder: string; files: FileEntry[] }[];
  // The stems folders whose normalised path holds the word.
  stemsWithWord(word: string): readonly [string, FileEntry[]][];
}

interface ViewMemo {
  length: number;
  root: string;
  projects: readonly string[];
  names: ReadonlySet<string>;
  view: PlaceIndexView;
}

const views = new WeakMap<readonly FileEntry[], ViewMemo>();

export function filesIn(view: PlaceIndexView, folder: string): FileEntry[] {
  return view.byDir.get(pathKey(folder))?.files ?? [];
}

// The folder followed by a separator and a dummy name, so that name rules reading the
// folders between a root and a file take in the folder itself.
export function asFile(folder: string): string {
  return `${folder}${separatorOf(folder)}_`;
}

export function placeIndexView(index: NamedIndex): PlaceIndexView {
  const known = views.get(index.audio);
  if (
    known &&
    known.length === index.audio.length &&
    known.root === index.root &&
    known.projects === index.projects &&
    known.names === index.names
  ) {
    return known.view;
  }
  const view = buildView(index);
  views.set(index.audio, { length: index.audio.length, root: index.root, projects: index.projects, names: index.names, view });
  return view;
}

function buildView(index: NamedIndex): PlaceIndexView {
  const byDir = new Map<string, { folder: string; files: FileEntry[] }>();
  for (const entry of index.audio) {
    const folder = parentPath(entry.path);
    const key = pathKey(folder);
    const group = byDir.get(key);
    if (group) group.files.push(entry);
    else byDir.set(key, { folder, files: [entry] });
  }
  const stemsUnder = new Map<string, [string, FileEntry[]][]>();
  for (const { folder, files } of byDir.values()) {
    if (!isInStems(asFile(folder), index.root, index.names)) continue;
    // The pair belongs to the folder and to every folder above it.
    let at = folder;
    for (;;) {
      const key = pathKey(at);
      const list = stemsUnder.get(key);
      if (list) list.push([folder, files]);
      else stemsUnder.set(key, [[folder, files]]);
      const up = parentPath(at);
      if (up === "" || up === at) break;
      at = up;
    }
  }
  const projectsIn = new Map<string, string[]>();
  for (const project of index.projects) {
    const key = pathKey(parentPath(project));
    const list = projectsIn.get(key);
    if (list) list.push(project);
    else projectsIn.set(key, [project]);
  }
  const normalised = new Map<string, string>();
  const normPath = (folder: string): string => {
    let known = normalised.get(folder);
    if (known === undefined) {
      known = normaliseName(folder);
      normalised.set(folder, known);
    }
    return known;
  };
  // Built on first use: a scan of one track never needs them, a scan of thousands does.
  let under: Map<string, { folder: string; files: FileEntry[] }[]> | null = null;
  let stemsWords: Map<string, [string, FileEntry[]][]> | null = null;
  return {
    root: index.root,
    projects: index.projects,
    names: index.names,
    byDir,
    stemsUnder,
    projectsIn,
    normPath,
    foldersUnder(folder: string) {
      if (under === null) {
        under = new Map();
        for (const group of byDir.values()) {
          for (let at = group.folder; ; ) {
            const key = pathKey(at);
            const list = under.get(key);
            if (list) list.push(group);
            else under.set(key, [group]);
            const up = parentPath(at);
            if (up === "" || up === at) break;
            at = up;
          }
        }
      }
      return under.get(pathKey(folder)) ?? [];
    },
    stemsWithWord(word: string) {
      if (stemsWords === null) {
        stemsWords = new Map();
        for (const pair of allStemsFolders(stemsUnder)) {
          for (const w of new Set(normPath(pair[0]).split(" "))) {
            const list = stemsWords.get(w);
            if (list) list.push(pair);
            else stemsWords.set(w, [pair]);
          }
        }
      }
      return stemsWords.get(word) ?? [];
    },
  };
}

// Every stems folder once: each is listed under its own folder key.
function* allStemsFolders(stemsUnder: ReadonlyMap<string, [string, FileEntry[]][]>): Generator<[string, FileEntry[]]> {
  for (const [key, pairs] of stemsUnder) for (const pair of pairs) if (pathKey(pair[0]) === key) yield pair;
}

interface NamesMemo {
  names: readonly string[];
  match: string[];
  set: NameSet;
  titles: NameSet | null;
}

const trackNames = new WeakMap<MatchTrack, NamesMemo>();

const DIGITS_ONLY = /^\d{3,}$/;

function namesOf(track: MatchTrack): NamesMemo {
  const known = trackNames.get(track);
  if (known && known.names === track.names) return known;
  const match: string[] = [];
  for (const raw of track.names) {
    const name = cleanName(raw);
    if (match.includes(name)) continue;
    if (name.length >= 4 || (track.working === true && DIGITS_ONLY.test(name))) match.push(name);
  }
  const memo = { names: track.names, match, set: nameSet(match), titles: null };
  trackNames.set(track, memo);
  return memo;
}

// The distinct clean names of the track that are long enough to match files by.
export function matchNames(track: MatchTrack): readonly string[] {
  return namesOf(track).match;
}

const titleNames = new WeakMap<MatchTrack, { title: string; name: string }>();

// The clean name of the track's current title.
export function trackTitleName(track: MatchTrack): string {
  const known = titleNames.get(track);
  if (known && known.title === track.title) return known.name;
  const name = cleanName(track.title);
  titleNames.set(track, { title: track.title, name });
  return name;
}

// The name set of the track's match names.
export function trackNameSet(track: MatchTrack): NameSet {
  return namesOf(track).set;
}

// The name set version labels read the track's names with (all its clean names, short ones
// included), so each track's labels are remembered with the track.
export function trackTitleSet(track: MatchTrack): NameSet {
  const memo = namesOf(track);
  memo.titles ??= nameSetOfTitles(track.names);
  return memo.titles;
}
