// A scan's indexes turned into findings: names collected per index, each name's files
// found by the matching, then the passes over all of them.

import { findTrackFiles } from "../matching";
import { pathKey } from "../paths";
import type { MatchTrack, SizedPath, TrackFiles } from "../trackfolders";
import { Book } from "./book";
import { IndexCollector, type ProjectFolder } from "./collect";
import { completeName } from "./complete";
import { Passes } from "./passes";
import { findAuthorPrefixes, renameByPrefixes } from "./prefixes";
import { namesFromRenders, platformDeliveries, projectFoldersWithoutFiles } from "./refine";
import { FolderTree } from "./tree";
import type { Finding, FindingFiles, FindingIndex, ScanFindings } from "./types";

const built = new WeakMap<readonly FindingIndex[], { members: FindingIndex[]; findings: ScanFindings }>();

// Answers the same object for the same list of the same indexes, so the callers' passes
// over one scan (the model, the dialog, the settings) share one build.
export function buildFindings(indexes: readonly FindingIndex[]): ScanFindings {
  const known = built.get(indexes);
  if (known && known.members.length === indexes.length && known.members.every((m, i) => m === indexes[i])) return known.findings;
  const findings = buildWithPrefixes(indexes);
  built.set(indexes, { members: [...indexes], findings });
  return findings;
}

export function buildWithPrefixes(indexes: readonly FindingIndex[]): ScanFindings {
  const prefixes = findAuthorPrefixes(indexes);
  if (prefixes.size === 0) return buildDirect(indexes);
  const renamed = renameByPrefixes(indexes, prefixes);
  if (renamed.real.size === 0) return buildDirect(indexes);
  return mapBack(buildDirect(renamed.indexes), renamed.real);
}

export function buildDirect(indexes: readonly FindingIndex[]): ScanFindings {
  const book = new Book();
  for (const index of indexes) {
    const folders = new Map<string, ProjectFolder>();
    const collector = new IndexCollector(book, index, folders);
    collector.run();
    namesFromRenders(book, index.root);
    projectFoldersWithoutFiles(book, collector, [...folders.values()]);
    platformDeliveries(book, index.root);
    collector.collectArchives();
  }
  // Step 7.
  const removed = book.removed();
  const reduced: FindingIndex[] = indexes.map((index) => ({
    root: index.root,
    audio: index.audio.filter((f) => !removed.has(pathKey(f.path))),
    projects: index.projects.filter((p) => !removed.has(pathKey(p))),
    archives: index.archives ?? [],
  }));
  const names = [...book.names.values()].filter((n) => !n.dropped);
  const drafts: MatchTrack[] = names.map((n) => ({ id: `d:${n.key}`, title: n.title, names: [n.title], catalogNo: null, year: null, working: true }));
  const found = findTrackFiles(
    reduced.map((i) => ({ ...i, archives: i.archives ?? [] })),
    drafts,
  );
  // Step 8.
  const findings: Finding[] = [];
  for (const name of names) {
    const finding = completeName(book, name, found.get(`d:${name.key}`), removed);
    if (finding) findings.push(finding);
  }
  const passes = new Passes(book, findings, new FolderTree(reduced), removed);
  passes.songFolderVersions();
  passes.collectionFolders();
  passes.filesOfTwoSongs();
  passes.stemPrefixed();
  passes.dateProjects();
  const stray = passes.strayStems();
  const { pairs, unskipped } = passes.pairs();
  const shared = passes.shared();
  const out: ScanFindings = {
    findings,
    skipped: book.skipped.filter((s) => !unskipped.has(pathKey(s.path))),
    stray,
  };
  if (shared.length > 0) out.shared = shared;
  if (pairs.length > 0) out.pairs = pairs;
  return out;
}

function mapBack(scan: ScanFindings, real: ReadonlyMap<string, string>): ScanFindings {
  const path = (p: string) => real.get(p) ?? p;
  const sized = (list: SizedPath[]) => list.map((f) => ({ ...f, path: path(f.path) }));
  const files = (f: TrackFiles): FindingFiles => {
    const out: FindingFiles = { ...f, versions: sized(f.versions), stems: sized(f.stems) };
    if (f.masters) out.masters = sized(f.masters);
    const copies = (f as FindingFiles).copies;
    if (copies) out.copies = sized(copies);
    if (f.alternatives) out.alternatives = f.alternatives.map(files);
    return out;
  };
  const id = (text: string) => {
    for (const prefix of ["d:two:", "d:alone:"]) if (text.startsWith(prefix)) return prefix + path(text.slice(prefix.length));
    return text;
  };
  const out: ScanFindings = {
    findings: scan.findings.map((f) => ({
      ...f,
      id: id(f.id),
      files: files(f.files),
      unnamed: f.unnamed.map(path),
      duplicates: f.duplicates.map(path),
    })),
    skipped: scan.skipped.map((s) => ({ ...s, path: path(s.path) })),
    stray: scan.stray.map((s) => ({ ...s, files: sized(s.files) })),
  };
  if (scan.shared) out.shared = scan.shared.map((s) => ({ ...s, findings: s.findings.map(id) }));
  if (scan.pairs) out.pairs = scan.pairs.map((p) => ({ ...p, renders: p.renders.map(path) }));
  return out;
}
