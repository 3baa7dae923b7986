// What the Files zone shows of a track, decided from the track and its rows alone: the home
// folder, the project, the groups, which of them are missing or present, and the small tests
// the card and the zone share. Pure and synchronous.

import type { TrackDetail, TrackVersionRow } from "../../catalogue/store";
import { translate } from "../../shell/texts";
import { commonFolder } from "../crumbs";
import { projectAppName } from "../names";
import { baseName, isDeepEnough, isUnder, parentPath } from "../paths";
import { driveRoot, orderByDurations } from "../player";

export type FilesTrack = Pick<
  TrackDetail,
  "id" | "title" | "durations" | "folderPath" | "projectFolder" | "projectFile" | "projectFileManual" | "stemsFolder" | "filesState" | "stems"
>;
export type FileRow = TrackVersionRow;

export type GroupKind = "versions" | "stems" | "masters";

export interface FilesGroup {
  kind: GroupKind;
  files: FileRow[];
  folder: string | null;
  archive: string | null;
  away: string | null;
}

export interface FilesTreeModel {
  top: string | null;
  project: { file: string; name: string; daw: string } | null;
  versions: FilesGroup | null;
  stems: FilesGroup;
  masters: FilesGroup | null;
}

export type MissingKind = "project" | GroupKind;

export interface MissingGroup {
  kind: MissingKind;
  count: number;
  path: string;
}

export interface RemovalRequest {
  what: string;
  paths: string[] | null;
  versionsFolder: boolean;
  stemsFolder: boolean;
  project: boolean;
  last: boolean;
}

export const groupLabels: Record<MissingKind, string> = {
  project: "Project",
  versions: "Versions",
  stems: "Stems",
  masters: "Upload masters",
};

const filled = (s: string | null | undefined): string | null => (s && s.trim() !== "" ? s : null);
const ARCHIVE = /\.(zip|rar|7z)$/i;

export const isArchivePath = (path: string | null | undefined): boolean => !!path && ARCHIVE.test(path);

export function hasLinkedFiles(t: Pick<FilesTrack, "folderPath" | "projectFile" | "projectFolder" | "stemsFolder">): boolean {
  return !!(filled(t.folderPath) || filled(t.projectFile) || filled(t.projectFolder) || filled(t.stemsFolder));
}

export function filesAway(t: Pick<FilesTrack, "filesState" | "folderPath" | "projectFile" | "projectFolder" | "stemsFolder">): boolean {
  return (t.filesState === "offline" || t.filesState === "moved") && hasLinkedFiles(t);
}

export function lengthsEditable(t: Pick<FilesTrack, "folderPath">, rows: readonly FileRow[]): boolean {
  return !filled(t.folderPath) || !rows.some((r) => r.kind === "version" && filled(r.path));
}

export function lengthsCopyLine(durations: string | null | undefined, rows: readonly FileRow[]): string {
  const versions = rows.filter((r) => r.kind === "version");
  const line = orderByDurations(durations, versions)
    .map((r) => (r.duration ?? "").trim())
    .filter((d) => d !== "")
    .join(", ");
  return line || (durations ?? "").trim();
}

function group(kind: GroupKind, files: FileRow[], folder: string | null, archive: string | null, top: string | null): FilesGroup {
  const away = folder && top && !isUnder(folder, top) ? folder : null;
  return { kind, files, folder, archive, away };
}

export function filesTreeModel(t: FilesTrack, rows: readonly FileRow[]): FilesTreeModel {
  const withPath = rows.filter((r) => filled(r.path));
  const of = (kind: string) => withPath.filter((r) => r.kind === kind);
  const versions = of("version");
  const stems = of("stem");
  const masters = of("master");

  const projectFile = filled(t.projectFile);
  const project = projectFile ? { file: projectFile, name: baseName(projectFile), daw: projectAppName(projectFile) } : null;

  const archive = stems.length === 1 && isArchivePath(stems[0].path) && !filled(t.stemsFolder) ? baseName(stems[0].path!) : null;
  const versionsFolder = filled(t.folderPath);
  const stemsFolder = filled(t.stemsFolder) ?? (stems.length > 0 ? parentPath(stems[0].path!) : null);
  const mastersFolder = masters.length > 0 ? commonFolder(masters.map((m) => parentPath(m.path!))) : null;

  const candidates = [versionsFolder, stemsFolder, mastersFolder].filter((f): f is string => !!f);
  const common = candidates.length > 0 ? commonFolder(candidates) : null;
  const top =
    filled(t.projectFolder) ??
    (projectFile ? parentPath(projectFile) : null) ??
    (common && isDeepEnough(common) ? common : null) ??
    versionsFolder ??
    candidates[0] ??
    null;

  return {
    top,
    project,
    versions: versionsFolder || versions.length > 0 ? group("versions", versions, versionsFolder, null, top) : null,
    stems: group("stems", stems, stemsFolder, archive, top),
    masters: masters.length > 0 ? group("masters", masters, mastersFolder, null, top) : null,
  };
}

// The path whose presence stands for a group: an archive's file, else its folder.
export function checkPath(g: FilesGroup | null): string | null {
  if (!g) return null;
  if (g.archive) return g.files[0]?.path ?? null;
  return g.folder;
}

// The paths the presence check asks about, without repeats, and their drive roots.
export function presencePaths(m: FilesTreeModel): { paths: string[]; roots: string[] } {
  const list: (string | null)[] = [m.top, m.project?.file ?? null, checkPath(m.versions)];
  if (m.stems.files.length > 0) list.push(checkPath(m.stems));
  for (const r of m.masters?.files ?? []) list.push(r.path);
  const paths = [...new Set(list.filter((p): p is string => !!p))];
  const roots = [...new Set(paths.map(driveRoot).filter((r): r is string => !!r))];
  return { paths, roots };
}

export interface FilePresence {
  gone: ReadonlySet<string>;
  drivesOut: ReadonlySet<string>;
  cloud: ReadonlySet<string>;
}

// Whether a path or its drive counts as missing, with the rules for a check still running.
export interface PresenceView {
  isGone(path: string | null | undefined): boolean;
  driveOut(path: string | null | undefined): boolean;
  isCloud(path: string | null | undefined): boolean;
}

export function presenceView(p: FilePresence | null, t: FilesTrack): PresenceView {
  const away = filesAway(t);
  return {
    isGone: (path) => !!path && (p ? p.gone.has(path) : away),
    driveOut: (path) => {
      if (!path) return false;
      if (!p) return t.filesState === "offline";
      const root = driveRoot(path);
      return !!root && p.drivesOut.has(root);
    },
    isCloud: (path) => !!path && !!p?.cloud.has(path),
  };
}

export function missingGroups(m: FilesTreeModel, v: PresenceView): MissingGroup[] {
  const out: MissingGroup[] = [];
  if (m.project && v.isGone(m.project.file)) out.push({ kind: "project", count: 1, path: m.project.file });
  const vp = checkPath(m.versions);
  if (m.versions && vp && v.isGone(vp)) out.push({ kind: "versions", count: Math.max(1, m.versions.files.length), path: vp });
  const sp = checkPath(m.stems);
  if (m.stems.files.length > 0 && sp && v.isGone(sp)) out.push({ kind: "stems", count: Math.max(1, m.stems.files.length), path: sp });
  const masters = m.masters?.files ?? [];
  if (masters.length > 0 && masters.every((r) => v.isGone(r.path))) out.push({ kind: "masters", count: masters.length, path: masters[0].path! });
  return out;
}

export function removalRequest(g: MissingGroup, m: FilesTreeModel, t: FilesTrack, all: readonly MissingGroup[]): RemovalRequest {
  const files = g.kind === "project" ? null : (m[g.kind]?.files ?? []);
  return {
    what: groupLabels[g.kind],
    paths: files ? files.map((r) => r.path!) : null,
    versionsFolder: g.kind === "versions" && !!filled(t.folderPath),
    stemsFolder: g.kind === "stems" && !!filled(t.stemsFolder),
    project: g.kind === "project",
    last: all.length === 1,
  };
}

export interface PresentGroups {
  project: boolean;
  versions: boolean;
  stems: boolean;
  masters: boolean;
}

export function presentGroups(m: FilesTreeModel, missing: readonly MissingGroup[], shownRows: number): PresentGroups {
  const miss = (k: MissingKind) => missing.some((g) => g.kind === k);
  return {
    project: !!m.project && !miss("project"),
    versions: !!m.versions && !miss("versions") && shownRows > 0,
    stems: m.stems.files.length > 0 && !miss("stems"),
    masters: !!m.masters && !miss("masters"),
  };
}

// "All {n}" or "{n} of {total}"; null when no group is present.
export function inPlaceText(present: PresentGroups, missing: readonly MissingGroup[]): string | null {
  const n = Object.values(present).filter(Boolean).length;
  if (n === 0) return null;
  if (missing.length === 0) return translate("All {n}", { n });
  return translate("{n} of {total}", { n, total: n + missing.length });
}

// The word a kind goes by inside a sentence: "project", else the group label in lower case.
export function kindWord(kind: MissingKind): string {
  return kind === "project" ? translate("project") : translate(groupLabels[kind]).toLowerCase();
}

// A name cut in the middle to `keep` characters: start and end around "…", the end taking
// 55 % of the kept characters (rounded up).
export function middleCut(name: string, keep: number): string {
  if (keep >= name.length) return name;
  const k = Math.max(2, keep);
  const end = Math.ceil(k * 0.55);
  const start = k - end;
  return `${name.slice(0, start)}…${name.slice(name.length - end)}`;
}

// The longest cut that fits, found by halving between 4 characters and the whole name.
export function fitMiddle(name: string, fits: (text: string) => boolean): string {
  if (fits(name)) return name;
  let lo = 4;
  let hi = name.length - 1;
  let best = middleCut(name, lo);
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    const text = middleCut(name, mid);
    if (fits(text)) {
      best = text;
      lo = mid + 1;
    } else hi = mid - 1;
  }
  return best;
}
