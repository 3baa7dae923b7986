// The writes a scan's answers lead to: links of findings to tracks, new tracks, and extra
// versions for tracks that already had files; the answers a dialog starts with; and the
// file rows a link writes.

import type { Finding, FindingFiles } from "../findings";
import type { TrackFile } from "../storage";
import { displayTitle } from "../names";
import { parentPath, pathKey, samePath } from "../paths";
import type { SizedPath } from "../trackfolders";
import { findingFolder, isLinkedFinding } from "./common";
import type { AddWrite, Answers, ApplyResult, LinkWrite, Question, ScanMode, ScanModel } from "./types";

function emptySure(): FindingFiles {
  return { versionsFolder: null, versions: [], stemsFolder: null, stems: [], projectFile: null, projectFolder: null, masters: [], sure: true };
}

function withVersions(files: FindingFiles, extra: readonly SizedPath[]): FindingFiles {
  const versions = [...files.versions];
  for (const e of extra) if (!versions.some((v) => samePath(v.path, e.path))) versions.push(e);
  return { ...files, versions };
}

// The user's changed choice per render of a pair, or null when the text is not a JSON list
// of one project path, "" or null per render.
function pairChoice(answer: string, renders: number): (string | null)[] | null {
  try {
    const list: unknown = JSON.parse(answer.slice("yes:".length));
    if (!Array.isArray(list) || list.length !== renders) return null;
    if (!list.every((x) => x === null || typeof x === "string")) return null;
    return list as (string | null)[];
  } catch {
    return null;
  }
}

export function applyAnswers(model: ScanModel, answers: Answers, sizeOf: (path: string) => number): ApplyResult {
  const answer = (q: Question) => answers.questions[q.key];
  const more: ApplyResult["more"] = [];
  const extraVersions = new Map<string, SizedPath[]>();
  const sharedProject = new Map<string, string>();

  // Step 1.
  for (const q of model.questions) {
    if (q.kind === "unnamed" && answer(q) === "add") {
      const files = q.files.map((path) => ({ path, size: sizeOf(path) }));
      if (q.trackId !== undefined) more.push({ trackId: q.trackId, files });
      else extraVersions.set(q.findingId, [...(extraVersions.get(q.findingId) ?? []), ...files]);
    }
    if (q.kind === "shared" && answer(q) === "use") for (const id of q.findingIds) if (!sharedProject.has(id)) sharedProject.set(id, q.file);
  }
  const amended = (f: Finding): FindingFiles => {
    let files = f.files;
    const extra = extraVersions.get(f.id);
    if (extra) files = withVersions(files, extra);
    const project = sharedProject.get(f.id);
    if (project !== undefined && files.projectFile === null) {
      files = { ...files, projectFile: project, projectFolder: files.projectFolder ?? parentPath(project) };
    }
    return files;
  };

  // Step 2.
  const link: LinkWrite[] = [];
  for (const r of model.ready) link.push({ trackId: r.trackId, findingId: r.finding.id, files: amended(r.finding) });
  for (const q of model.questions) {
    const a = answer(q);
    if (a === undefined) continue;
    if (q.kind === "folders") {
      const option = q.options.find((o) => o.id === a);
      if (option) link.push({ trackId: q.trackId, findingId: option.id, files: amended(option) });
    }
    if (q.kind === "twins" && q.trackIds.includes(a)) link.push({ trackId: a, findingId: q.finding.id, files: amended(q.finding) });
  }
  for (const [trackId, finding] of Object.entries(answers.chosen)) link.push({ trackId, findingId: finding.id, files: finding.files });

  // Step 3.
  const patch = (trackId: string, id: string, change: (files: FindingFiles) => FindingFiles) => {
    const at = link.findIndex((l) => l.trackId === trackId);
    if (at >= 0) link[at] = { ...link[at], files: change(link[at].files) };
    else link.push({ trackId, findingId: id, files: change(emptySure()) });
  };
  const add: AddWrite[] = [];
  for (const q of model.questions) {
    const a = answer(q);
    if (q.kind === "project" && a === "use" && !q.has) {
      patch(q.trackId, q.findingId, (f) => ({ ...f, projectFile: q.file, projectFolder: parentPath(q.file) }));
    }
    if (q.kind === "stems" && a === "add") patch(q.trackId, `stems:${q.folder}`, (f) => ({ ...f, stemsFolder: q.folder, stems: q.files }));
    if (q.kind === "mashup" && a !== undefined && q.trackIds.includes(a)) patch(a, q.finding.id, (f) => withVersions(f, q.finding.files.versions));
    // Step 4.
    if (q.kind === "mashup" && a === "new") {
      const folder = findingFolder(q.finding) ?? (q.finding.files.versions[0] ? parentPath(q.finding.files.versions[0].path) : null);
      add.push({ findingId: q.finding.id, title: q.finding.title, folder, files: amended(q.finding) });
    }
  }

  // Step 5.
  const seen = new Set<string>();
  const kept = link.filter((l) => {
    if (l.files.projectFile === null && l.files.versions.length === 0) return true;
    const key = `${pathKey(l.files.projectFile ?? "")}\n${l.files.versions.map((v) => pathKey(v.path)).sort().join("\n")}`;
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });

  // Step 6.
  for (const q of model.questions) {
    if (q.kind !== "pairs") continue;
    const a = answer(q);
    if (a === undefined) continue;
    const choice = a === "yes" ? q.proposed : a.startsWith("yes:") ? pairChoice(a, q.renders.length) : null;
    if (choice === null) continue;
    q.renders.forEach((render, i) => {
      const chosen = choice[i];
      if (chosen === null || chosen === undefined) return;
      const project = chosen === "" ? null : chosen;
      const files: FindingFiles = {
        versionsFolder: q.dir,
        versions: [{ path: render, size: sizeOf(render) }],
        stemsFolder: null,
        stems: [],
        projectFile: project,
        projectFolder: project !== null ? parentPath(project) : null,
        masters: [],
        sure: true,
      };
      const trackId = q.trackIds[i];
      if (trackId !== null && trackId !== undefined && !kept.some((l) => l.trackId === trackId)) {
        kept.push({ trackId, findingId: `pair:${render}`, files });
      } else add.push({ findingId: `pair:${render}`, title: q.titles[i], folder: q.dir, files });
    });
  }

  // Step 7.
  const usedProjects = new Set([...kept, ...add].map((w) => w.files.projectFile).filter((p): p is string => p !== null).map(pathKey));
  for (const d of model.drafts) {
    const tick = answers.fresh[d.id];
    const project = d.files.projectFile;
    if (!tick?.on || project === null || usedProjects.has(pathKey(project))) continue;
    const folder = findingFolder(d);
    const title = tick.title.trim() === "" ? displayTitle(d.title) : tick.title.trim();
    add.push({ findingId: d.id, title, folder, files: { ...d.files, projectFolder: d.files.projectFolder ?? folder } });
  }

  // Step 8.
  for (const f of model.fresh) {
    const tick = answers.fresh[f.id];
    const folder = findingFolder(f);
    if (!tick?.on || folder === null || isLinkedFinding(f, kept)) continue;
    let files = amended(f);
    if (files.versions.length === 0 && files.projectFile === null && files.stemsFolder === null) files = { ...files, projectFolder: folder };
    add.push({ findingId: f.id, title: tick.title.trim() === "" ? f.title : tick.title.trim(), folder, files });
  }
  return { link: kept, add, more };
}

export function initialAnswers(model: ScanModel, mode: ScanMode): Answers {
  const renamedOptions = new Set<string>();
  for (const q of model.questions) if (q.kind === "folders" && q.why === "renamed") for (const o of q.options) renamedOptions.add(o.id);
  const fresh: Answers["fresh"] = {};
  for (const f of model.fresh) fresh[f.id] = { on: mode === "folder" && !renamedOptions.has(f.id), title: f.title };
  for (const d of model.drafts) fresh[d.id] = { on: false, title: displayTitle(d.title) };
  return { questions: {}, fresh, chosen: {} };
}

// The rows `writeTrackFiles` takes. A duration of null marks a cloud placeholder.
export function fileRows(files: FindingFiles, durations: ReadonlyMap<string, number | null>): TrackFile[] {
  const timed = (f: SizedPath, kind: string): TrackFile => {
    const secs = durations.get(f.path);
    return { path: f.path, size: f.size, durationSecs: secs ?? null, kind, cloud: secs === null };
  };
  return [
    ...files.versions.map((f) => timed(f, "version")),
    ...files.stems.map((f) => timed(f, "stem")),
    ...(files.masters ?? []).map((f): TrackFile => ({ path: f.path, size: f.size, durationSecs: null, kind: "master" })),
    ...(files.copies ?? []).map((f): TrackFile => ({ path: f.path, size: f.size, durationSecs: null, kind: "duplicate" })),
  ];
}
