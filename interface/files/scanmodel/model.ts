// The scan model: which findings are which tracks for sure, which need a question, which
// are new songs, which tracks found nothing, and which findings are projects alone.

import type { Finding, ScanFindings } from "../findings";
import { dateProjectPattern, displayTitle, normaliseName } from "../names";
import { baseName, isUnder, parentPath, pathKey, splitSegments, stemName } from "../paths";
import {
  LinkedFolders,
  findingFolder,
  findingKeys,
  holdsNumberAndYear,
  isLinkedTrack,
  oneFindingPerNumberedFolder,
  trackNames,
} from "./common";
import { matchFindingsToTracks } from "./match";
import type { Question, ReadyEntry, ScanMode, ScanModel, ScanTrack } from "./types";

const NUMBER_DOT = /^(\d{1,4})\. /;
const YEAR = /^\d+$/;

function isDateTitle(finding: Finding): boolean {
  return dateProjectPattern.test(findingKeys(finding).key);
}

// Both normalised, at least 5 characters, lengths within 1, not equal, and at most one
// character left in each once their common beginning and end are taken off.
export function oneLetterApart(a: string, b: string): boolean {
  if (a.length < 5 || b.length < 5 || a === b || Math.abs(a.length - b.length) > 1) return false;
  let start = 0;
  while (start < a.length && start < b.length && a[start] === b[start]) start++;
  let end = 0;
  while (end < a.length - start && end < b.length - start && a[a.length - 1 - end] === b[b.length - 1 - end]) end++;
  return a.length - start - end <= 1 && b.length - start - end <= 1;
}

// Every text one deletion away, and the text itself: two texts one letter apart share one.
function deletions(text: string): string[] {
  const out = [text];
  for (let i = 0; i < text.length; i++) out.push(text.slice(0, i) + text.slice(i + 1));
  return out;
}

const models = new WeakMap<ScanFindings, { tracks: readonly ScanTrack[]; mode: ScanMode; model: ScanModel }>();

// Answers the same model for the same findings, tracks and mode, so the dialog's renders
// never rebuild it.
export function buildScanModel(scan: ScanFindings, tracks: readonly ScanTrack[], mode: ScanMode): ScanModel {
  const known = models.get(scan);
  if (known && known.tracks === tracks && known.mode === mode) return known.model;
  const model = build(scan, tracks, mode);
  models.set(scan, { tracks, mode, model });
  return model;
}

function build(scan: ScanFindings, tracks: readonly ScanTrack[], mode: ScanMode): ScanModel {
  const match = matchFindingsToTracks(scan, tracks);
  const byId = new Map(tracks.map((t) => [t.id, t]));
  const linkedFolders = new LinkedFolders(tracks.filter(isLinkedTrack));
  const touches = (f: Finding) => linkedFolders.touches(findingFolder(f));
  const trackFiles = new Set(tracks.flatMap((t) => t.files.map(pathKey)));
  const ready: ReadyEntry[] = [];
  const questions: Question[] = [];
  const none = new Set<string>();
  const asked = new Set<string>();
  const twins = new Map<string, Extract<Question, { kind: "twins" }>>();
  const candidateIds = new Set<string>();

  // Step 2.
  for (const entry of match.tracks) {
    const track = byId.get(entry.trackId)!;
    for (const o of entry.options) candidateIds.add(o.id);
    const finding = entry.finding;
    if (isLinkedTrack(track) && finding) {
      const own = new Set(track.files.map(pathKey));
      const files = finding.unnamed.filter((p) => !own.has(pathKey(p)));
      if (files.length > 0) questions.push({ kind: "unnamed", key: `unnamed:${finding.id}`, findingId: finding.id, title: track.title, files, trackId: track.id });
      continue;
    }
    if (finding) {
      const alternatives = finding.files.alternatives ?? [];
      if (alternatives.length > 0) {
        const options = [finding, ...alternatives.map((files, i) => ({ ...finding, id: `${finding.id}~${i + 1}`, files }))];
        const why = (finding.files.why ?? []).some((w) => w.kind === "twoPlaces") ? "copies" : "folders";
        questions.push({ kind: "folders", key: `folders:${track.id}`, trackId: track.id, options, why });
        asked.add(track.id);
      } else ready.push({ trackId: track.id, finding });
      continue;
    }
    if (!entry.asked) {
      if (mode === "all") none.add(track.id);
      continue;
    }
    const kept = entry.options.filter((o) => !touches(o));
    if (kept.length === 0) {
      if (mode === "all") none.add(track.id);
    } else if (kept.length > 1) {
      questions.push({ kind: "folders", key: `folders:${track.id}`, trackId: track.id, options: kept, why: "folders" });
      asked.add(track.id);
    } else {
      const held = twins.get(kept[0].id);
      if (held) held.trackIds.push(track.id);
      else {
        const q: Extract<Question, { kind: "twins" }> = { kind: "twins", key: `twins:${kept[0].id}`, trackIds: [track.id], finding: kept[0] };
        twins.set(kept[0].id, q);
        questions.push(q);
      }
      asked.add(track.id);
    }
  }

  // Step 3.
  const holdsTrackFile = (f: Finding) =>
    (f.files.projectFile !== null && trackFiles.has(pathKey(f.files.projectFile))) || f.files.versions.some((v) => trackFiles.has(pathKey(v.path)));
  let fresh = match.fresh.filter((f) => !touches(f) && !holdsTrackFile(f));
  const readyIds = new Set(ready.map((r) => r.trackId));

  // Step 4. A folder can only hold a track's year as one of its segments, so the new songs
  // are looked up by the years their folders hold.
  const byYear = new Map<string, Finding[]>();
  for (const f of fresh) {
    const folder = findingFolder(f);
    if (folder === null) continue;
    for (const segment of new Set(splitSegments(folder).filter((s) => YEAR.test(s)))) {
      const list = byYear.get(segment);
      if (list) list.push(f);
      else byYear.set(segment, [f]);
    }
  }
  for (const track of tracks) {
    if (track.folder !== null || readyIds.has(track.id) || asked.has(track.id)) continue;
    if (track.year === null || track.year === undefined || !track.catalogNo) continue;
    const options = oneFindingPerNumberedFolder((byYear.get(String(track.year)) ?? []).filter((f) => holdsNumberAndYear(track, findingFolder(f)!)));
    if (options.length === 0) continue;
    questions.push({ kind: "folders", key: `renamed:${track.id}`, trackId: track.id, options, why: "renamed" });
    none.delete(track.id);
  }

  // Step 5.
  const used = new Set<string>();
  const unclaimedDrafts = scan.findings.filter((f) => f.draft && !candidateIds.has(f.id));
  const offered = [...fresh, ...unclaimedDrafts];
  const projectAsked = new Set<string>();
  for (const d of offered) {
    const project = d.files.projectFile;
    if (project === null || d.files.versions.length > 0 || !isDateTitle(d) || used.has(d.id)) continue;
    const dir = parentPath(project);
    const entry = ready.find((r) => r.finding.files.projectFile === null && r.finding.files.versions.some((v) => isUnder(v.path, dir)));
    if (!entry) continue;
    questions.push({ kind: "project", key: `project:${entry.trackId}`, trackId: entry.trackId, file: project, why: "date", has: false, findingId: d.id });
    projectAsked.add(entry.trackId);
    used.add(d.id);
  }
  for (const entry of ready) {
    const project = entry.finding.files.projectFile;
    if (project === null || projectAsked.has(entry.trackId)) continue;
    const n = NUMBER_DOT.exec(stemName(project));
    const m = NUMBER_DOT.exec(baseName(entry.finding.files.projectFolder ?? parentPath(project)));
    if (!n || !m || Number(n[1]) === Number(m[1])) continue;
    entry.finding = { ...entry.finding, files: { ...entry.finding.files, projectFile: null } };
    questions.push({ kind: "project", key: `project:${entry.trackId}`, trackId: entry.trackId, file: project, why: "number", has: false, findingId: entry.finding.id });
    projectAsked.add(entry.trackId);
  }
  const unlinked = tracks.filter((t) => !isLinkedTrack(t));
  const letterIndex = new Map<string, ScanTrack[]>();
  for (const t of unlinked) {
    for (const n of trackNames(t)) {
      if (n.length < 5) continue;
      for (const d of deletions(n)) {
        const list = letterIndex.get(d);
        if (!list) letterIndex.set(d, [t]);
        else if (!list.includes(t)) list.push(t);
      }
    }
  }
  const readyOf = new Map(ready.map((r) => [r.trackId, r]));
  for (const d of offered) {
    const project = d.files.projectFile;
    if (project === null || d.files.versions.length > 0 || used.has(d.id)) continue;
    const key = findingKeys(d).key;
    if (key.length < 5) continue;
    const near = new Set<ScanTrack>();
    for (const x of deletions(key)) for (const t of letterIndex.get(x) ?? []) near.add(t);
    const track = [...near].find((t) => trackNames(t).some((n) => oneLetterApart(n, key)));
    if (!track || projectAsked.has(track.id)) continue;
    const has = (readyOf.get(track.id)?.finding.files.projectFile ?? null) !== null;
    questions.push({ kind: "project", key: `project:${track.id}`, trackId: track.id, file: project, why: "letter", has, findingId: d.id });
    projectAsked.add(track.id);
    used.add(d.id);
  }

  // Step 6.
  const namesOfTracks = new Map<string, string[]>();
  let longest = 0;
  for (const t of tracks) {
    for (const n of trackNames(t)) {
      if (n.length < 4) continue;
      const list = namesOfTracks.get(n);
      if (list) list.push(t.id);
      else namesOfTracks.set(n, [t.id]);
      longest = Math.max(longest, n.split(" ").length);
    }
  }
  for (const f of fresh) {
    if (f.files.versions.length === 0 || used.has(f.id)) continue;
    const words = findingKeys(f).key.split(" ");
    const ids = new Set<string>();
    for (let i = 0; i < words.length; i++) {
      let run = "";
      for (let j = i; j < Math.min(words.length, i + longest); j++) {
        run = j === i ? words[i] : `${run} ${words[j]}`;
        for (const id of namesOfTracks.get(run) ?? []) ids.add(id);
      }
    }
    if (ids.size < 2) continue;
    questions.push({ kind: "mashup", key: `mashup:${f.id}`, finding: f, trackIds: [...ids] });
    used.add(f.id);
  }

  // Step 7.
  const unlinkedByName = new Map<string, ScanTrack>();
  for (const t of unlinked) for (const n of trackNames(t)) if (n.length >= 4 && !unlinkedByName.has(n)) unlinkedByName.set(n, t);
  for (const stray of scan.stray) {
    let track: ScanTrack | undefined;
    for (let at = parentPath(stray.dir); at !== ""; ) {
      track = unlinkedByName.get(normaliseName(baseName(at)));
      if (track) break;
      const up = parentPath(at);
      if (up === at) break;
      at = up;
    }
    if (!track) continue;
    const parentName = normaliseName(baseName(parentPath(stray.dir)));
    const named = trackNames(track).some((n) => n.length >= 4 && (parentName === n || parentName.startsWith(`${n} `)));
    if (named) {
      const entry = readyOf.get(track.id);
      if (entry && entry.finding.files.stems.length === 0) {
        entry.finding = { ...entry.finding, files: { ...entry.finding.files, stemsFolder: stray.dir, stems: stray.files } };
      } else {
        const finding: Finding = {
          id: `stems:${stray.dir}`,
          title: track.title,
          from: "renders",
          files: { versionsFolder: null, versions: [], stemsFolder: stray.dir, stems: stray.files, projectFile: null, projectFolder: null, masters: [], sure: true },
          unnamed: [],
          duplicates: [],
          draft: false,
        };
        const added = { trackId: track.id, finding };
        ready.push(added);
        if (!entry) readyOf.set(track.id, added);
      }
    } else {
      questions.push({ kind: "stems", key: `stems:${stray.dir}`, trackId: track.id, folder: stray.dir, files: stray.files });
    }
    none.delete(track.id);
  }

  // Step 8.
  fresh = fresh.filter((f) => !used.has(f.id));

  // Step 9.
  const keys = new Set(questions.map((q) => q.key));
  for (const f of [...ready.map((r) => r.finding), ...fresh]) {
    if (f.unnamed.length === 0 || keys.has(`unnamed:${f.id}`)) continue;
    keys.add(`unnamed:${f.id}`);
    questions.push({ kind: "unnamed", key: `unnamed:${f.id}`, findingId: f.id, title: f.title, files: [...f.unnamed] });
  }

  // Step 10.
  const titleOfReady = new Map(ready.map((r) => [r.finding.id, byId.get(r.trackId)?.title ?? r.finding.title]));
  const present = new Map([...ready.map((r) => [r.finding.id, r.finding] as const), ...fresh.map((f) => [f.id, f] as const)]);
  for (const s of scan.shared ?? []) {
    const findings = s.findings.map((id) => present.get(id)).filter((f): f is Finding => f !== undefined);
    if (!findings.some((f) => f.files.projectFile === null)) continue;
    questions.push({
      kind: "shared",
      key: `shared:${s.file}`,
      file: s.file,
      findingIds: findings.map((f) => f.id),
      titles: findings.map((f) => titleOfReady.get(f.id) ?? f.title),
    });
  }

  // Step 11.
  const proposedProjects = new Set<string>();
  for (const p of scan.pairs ?? []) {
    const keep = p.renders.map((r, i) => (trackFiles.has(pathKey(r)) ? -1 : i)).filter((i) => i >= 0);
    for (const project of p.proposed) if (project) proposedProjects.add(pathKey(project));
    if (keep.length === 0) continue;
    const renders = keep.map((i) => p.renders[i]);
    const titles = renders.map((r) => displayTitle(stemName(r)));
    questions.push({
      kind: "pairs",
      key: `pairs:${p.dir}`,
      dir: p.dir,
      renders,
      projects: [...p.projects],
      proposed: keep.map((i) => p.proposed[i] ?? ""),
      titles,
      trackIds: titles.map((t) => unlinkedByName.get(normaliseName(t))?.id ?? null),
    });
  }

  // Step 12.
  const usedIds = new Set<string>([...used, ...ready.map((r) => r.finding.id)]);
  for (const q of questions) {
    if (q.kind === "folders") for (const o of q.options) usedIds.add(o.id);
    if (q.kind === "twins" || q.kind === "mashup") usedIds.add(q.finding.id);
    if (q.kind === "unnamed") usedIds.add(q.findingId);
  }
  const drafts = scan.findings.filter(
    (f) =>
      f.draft &&
      f.files.projectFile !== null &&
      !usedIds.has(f.id) &&
      !proposedProjects.has(pathKey(f.files.projectFile)) &&
      !trackFiles.has(pathKey(f.files.projectFile)) &&
      !touches(f) &&
      !candidateIds.has(f.id),
  );

  // Step 13.
  const notMusic: Record<string, number> = {};
  for (const s of scan.skipped) notMusic[s.why] = (notMusic[s.why] ?? 0) + 1;
  const duplicates = scan.findings.reduce((n, f) => n + f.duplicates.length, 0);

  return {
    ready,
    questions,
    fresh,
    none: tracks.filter((t) => none.has(t.id)).map((t) => t.id),
    linked: tracks.filter(isLinkedTrack).length,
    notMusic,
    drafts,
    duplicates,
  };
}

