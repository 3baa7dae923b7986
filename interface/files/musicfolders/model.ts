// What the Files tab shows, decided from what a refresh read: each music folder's state and
// lines, the counts over the linked tracks, the groups of folders that were moved or
// renamed, and the one status the card names. Pure functions of their arguments.

import { countText, currentLocale, translate, translatePlural } from "../../shell/texts";
import { CRUMB_SEPARATOR, driveName, folderDisplayName, type PlacePresence } from "../crumbs";
import { isUnder, joinPath, relativeRest, samePath, splitSegments, type VolumeInfo } from "../paths";
import { cantOpenLine, foundFoldersLine, movedFoldersLine } from "../moved";
import type { LinkedTrack, Place } from "../storage";

export interface FolderRow {
  place: Place;
  state: PlacePresence;
  tracks: number;
  // The root the folder's drive now has, when that puts it where another music folder is.
  takenAt: string | null;
  // Gone folders: the highest missing folder above it (itself when its parent exists).
  goneRoot: string | null;
}

export interface FilesCounts {
  total: number;
  inWork: number;
  loose: number;
  lost: number;
  offline: number;
  projects: number;
  versions: number;
  stems: number;
  waiting: number;
  missing: number;
}

export interface GoneGroup {
  root: string;
  places: Place[];
  tracks: number;
}

export function filesSummary(tracks: readonly LinkedTrack[], inProgress: ReadonlySet<string>): FilesCounts {
  const c: FilesCounts = { total: 0, inWork: 0, loose: 0, lost: 0, offline: 0, projects: 0, versions: 0, stems: 0, waiting: 0, missing: 0 };
  for (const t of tracks) {
    c.total++;
    const inWork = inProgress.has(t.id);
    if (inWork) c.inWork++;
    const anyPath = t.files.some((f) => f.path);
    if (!t.folderPath && !t.projectFile && !anyPath) c.loose++;
    if (t.filesState === "moved") {
      c.lost++;
      continue;
    }
    if (t.filesState === "offline") {
      c.offline++;
      continue;
    }
    const project = !!t.projectFile;
    const versions = t.files.some((f) => f.kind === "version" && f.path);
    const stems = !!t.stemsFolder || t.files.some((f) => f.kind === "stem" && f.path);
    if (project) c.projects++;
    if (versions) c.versions++;
    if (stems) c.stems++;
    if (!project && !versions && !stems && !t.folderPath) {
      if (inWork) c.waiting++;
      else c.missing++;
    }
  }
  return c;
}

// The root the folder's drive now has, when the folder moved with it onto another music
// folder's path (at, inside or above it); else null.
export function takenAtOf(place: Place, places: readonly Place[], volumes: readonly VolumeInfo[]): string | null {
  if (!place.volumeUuid || !place.volumeRoot) return null;
  const volume = volumes.find((v) => v.uuid === place.volumeUuid);
  if (!volume || samePath(volume.root, place.volumeRoot)) return null;
  const moved = joinPath(volume.root, relativeRest(place.path, place.volumeRoot));
  const taken = places.some((o) => o.id !== place.id && (isUnder(o.path, moved) || isUnder(moved, o.path)));
  return taken ? volume.root : null;
}

// Folders that were moved or renamed, grouped by their highest missing folder; copies and
// folders whose drive letter went to another music folder stay out. Most tracks first.
export function goneGroups(rows: readonly FolderRow[]): GoneGroup[] {
  const groups: GoneGroup[] = [];
  for (const row of rows) {
    if (row.state !== "gone" || row.place.backupOf || row.takenAt || !row.goneRoot) continue;
    const group = groups.find((g) => samePath(g.root, row.goneRoot as string));
    if (group) {
      group.places.push(row.place);
      group.tracks += row.tracks;
    } else groups.push({ root: row.goneRoot, places: [row.place], tracks: row.tracks });
  }
  return groups.sort((a, b) => b.tracks - a.tracks);
}

const quoted = (name: string) => translate("“{name}”", { name });
const tracksText = (n: number) => countText(n, "track", "tracks");

export type CardAction =
  | { kind: "add" }
  | { kind: "locate"; group: GoneGroup }
  | { kind: "review" }
  | { kind: "findMoved" }
  | { kind: "link" };

export interface StatusCard {
  tone: "ring" | "gone" | "off" | "ok";
  title: string;
  lines: string[];
  quiet?: string;
  action?: { label: string; act: CardAction };
  // The line about tracks without files ends with "Show them".
  showMissing?: boolean;
}

export interface CardInput {
  rows: readonly FolderRow[];
  counts: FilesCounts | null;
  findable: number | null;
  counting: boolean;
  checking: boolean;
  progress: string | null;
  groups: readonly GoneGroup[];
  // How many lost tracks the finder placed in the cached indexes (0 or none: no finding).
  lostFound: number | null;
}

function goneLine(group: GoneGroup): string {
  if (group.tracks === 0) return translate("No track of your catalog is linked to it.");
  const tracks = tracksText(group.tracks);
  const names = group.places.filter((p) => !samePath(p.path, group.root)).map((p) => folderDisplayName(p.path));
  if (names.length > 2) {
    const n = names.length - 2;
    return translatePlural(
      n,
      "{tracks} in {first}, {second} and {n} other folder can’t be opened.",
      "{tracks} in {first}, {second} and {n} other folders can’t be opened.",
      { tracks, first: names[0], second: names[1] },
    );
  }
  if (names.length > 0) {
    const where = names.length === 1 ? names[0] : translate("{a} and {b}", { a: names[0], b: names[1] });
    return translate("{tracks} in {where} can’t be opened.", { tracks, where });
  }
  return translate("{tracks} in it can’t be opened.", { tracks });
}

function foundTitle(c: FilesCounts, findable: number): string {
  if (c.total - c.loose > 0) {
    return translatePlural(findable, "tunewell found files for {n} more track.", "tunewell found files for {n} more tracks.");
  }
  const all = findable >= c.loose;
  if (c.inWork > 0) {
    const n = c.total - c.inWork;
    return all
      ? translatePlural(n, "tunewell found files for all {n} track and {w} in progress.", "tunewell found files for all {n} tracks and {w} in progress.", { w: c.inWork })
      : translatePlural(
          n,
          "tunewell found files for {c} of your {n} track and {w} in progress.",
          "tunewell found files for {c} of your {n} tracks and {w} in progress.",
          { w: c.inWork, c: findable },
        );
  }
  return all
    ? translatePlural(c.total, "tunewell found files for all {n} track.", "tunewell found files for all {n} tracks.")
    : translatePlural(c.total, "tunewell found files for {c} of your {n} track.", "tunewell found files for {c} of your {n} tracks.", { c: findable });
}

function offCard(rows: readonly FolderRow[], c: FilesCounts): StatusCard | null {
  const names: string[] = [];
  for (const row of rows) {
    if (row.state !== "off" || row.place.backupOf) continue;
    const name = row.place.volumeName || folderDisplayName(row.place.path);
    if (!names.includes(name)) names.push(name);
  }
  if (names.length === 0) return null;
  const one = names.length === 1;
  const title = one
    ? translate("{name} is not connected.", { name: quoted(names[0]) })
    : translatePlural(names.length, "{n} drive is not connected.", "{n} drives are not connected.");
  const lines =
    c.offline > 0
      ? [one ? translate("tunewell can’t check the {tracks} on it.", { tracks: tracksText(c.offline) }) : translate("tunewell can’t check the {tracks} on them.", { tracks: tracksText(c.offline) })]
      : [];
  const quiet = one
    ? c.offline > 0
      ? translate("Nothing is lost. Connect the drive and tunewell checks them again.")
      : translate("Nothing is lost. Connect the drive and tunewell checks it again.")
    : c.offline > 0
      ? translate("Nothing is lost. Connect the drives and tunewell checks them again.")
      : translate("Nothing is lost. Connect the drives and tunewell checks it again.");
  return { tone: "off", title, lines, quiet };
}

// The first status that applies, in the order of what is most worth doing.
export function statusCard(input: CardInput): StatusCard {
  const { rows, findable } = input;
  const c = input.counts;
  if (rows.length === 0) {
    return {
      tone: "ring",
      title: translate("tunewell doesn’t know where your music is yet."),
      lines: [translate("Add the folder where you keep your tracks. A folder high up is best: everything inside it is read.")],
      action: { label: translate("Add folder…"), act: { kind: "add" } },
    };
  }
  if (input.checking || !c || (input.counting && c.loose > 0 && findable === null)) {
    return { tone: "ring", title: translate("Checking your music folders…"), lines: input.progress ? [input.progress] : [] };
  }
  const group = input.groups[0];
  if (group) {
    const name = quoted(folderDisplayName(group.root));
    return {
      tone: "gone",
      title: translate("{name} was moved or renamed.", { name }),
      lines: [goneLine(group)],
      quiet: translate("Your files and catalog are not changed."),
      action: { label: translate("Locate {name}…", { name }), act: { kind: "locate", group } },
    };
  }
  if (c.lost > 0 && input.lostFound) {
    const n = Math.min(input.lostFound, c.lost);
    return {
      tone: "ring",
      title: foundFoldersLine(n),
      lines: [translate("Nothing is relinked until you review them.")],
      action: { label: translate("Review…"), act: { kind: "review" } },
    };
  }
  if (c.lost > 0) {
    return {
      tone: "gone",
      title: movedFoldersLine(c.lost),
      lines: [cantOpenLine(c.lost)],
      action: { label: translate("Find them…"), act: { kind: "findMoved" } },
    };
  }
  if (c.loose > 0 && findable !== null && findable > 0) {
    return {
      tone: "ring",
      title: foundTitle(c, findable),
      lines: [translate("Nothing is linked yet. You check the list first.")],
      action: { label: translatePlural(findable, "Link files for {n} track…", "Link files for {n} tracks…"), act: { kind: "link" } },
    };
  }
  const off = offCard(rows, c);
  if (off) return off;
  const h = c.total - c.loose;
  const title =
    c.total > 0 && c.loose === 0
      ? translatePlural(c.total, "All {n} track has its files.", "All {n} tracks have their files.")
      : h === 1
        ? translatePlural(c.total, "{h} of your {n} track has its files.", "{h} of your {n} tracks has its files.", { h })
        : translatePlural(c.total, "{h} of your {n} track have their files.", "{h} of your {n} tracks have their files.", { h });
  const card: StatusCard = {
    tone: "ok",
    title,
    lines: [
      c.missing > 0
        ? translatePlural(c.missing, "{n} track has no files in these folders.", "{n} tracks have no files in these folders.")
        : translate("Everything in your music folders is in place."),
    ],
    showMissing: c.missing > 0,
  };
  if (c.loose > 0 && findable === null && c.missing > 0) card.action = { label: translate("Link files…"), act: { kind: "link" } };
  return card;
}

// ---- a row of the list ----

// The drive's name and the folders below its root (else every folder of the path).
export function breadcrumbParts(place: Place): string[] {
  if (place.volumeName && place.volumeRoot && isUnder(place.path, place.volumeRoot)) {
    return [place.volumeName, ...splitSegments(place.path).slice(splitSegments(place.volumeRoot).length)];
  }
  return splitSegments(place.path);
}

// The forms to try, widest first: each later one puts one more part after the first into "…".
export function breadcrumbForms(parts: readonly string[]): string[][] {
  const forms = [[...parts]];
  for (let k = 1; k < parts.length - 1; k++) forms.push([parts[0], "…", ...parts.slice(k + 1)]);
  return forms;
}

export const breadcrumbText = (parts: readonly string[]) => parts.join(CRUMB_SEPARATOR);

export interface RowLines {
  lines: string[];
  locate: boolean;
  notCopy: boolean;
  count: string;
}

const withoutTrailing = (root: string) => root.replace(/[\\/]+$/, "") || root;

export function rowLines(row: FolderRow, rows: readonly FolderRow[], toLink: number, firstGroupRoot: string | null): RowLines {
  const { place } = row;
  const lines: string[] = [];
  let locate = false;
  if (row.takenAt) {
    lines.push(translate("Its drive is now {path}. Another music folder has that path.", { path: withoutTrailing(row.takenAt) }));
  } else if (row.state === "off") {
    lines.push(translate("Drive not connected."));
    const drive = place.volumeName || driveName(place.path, []);
    lines.push(drive ? translate("Connect “{name}” to check it.", { name: drive }) : translate("Connect “the drive” to check it."));
  } else if (row.state === "gone") {
    lines.push(translate("Folder not found."));
    const above = row.goneRoot !== null && !samePath(row.goneRoot, place.path);
    lines.push(
      above ? translate("The folder above it, “{name}”, was moved or renamed.", { name: folderDisplayName(row.goneRoot as string) }) : translate("It was moved or renamed."),
    );
    locate = !place.backupOf && row.goneRoot !== null && (firstGroupRoot === null || !samePath(row.goneRoot, firstGroupRoot));
  }
  const copyOf = place.backupOf ? rows.find((r) => r.place.id === place.backupOf)?.place : undefined;
  if (place.backupOf) {
    lines.push(translate("A copy of “{name}”. Nothing is linked to it.", { name: copyOf ? folderDisplayName(copyOf.path) : "" }));
  }
  let count = "";
  if (place.backupOf && row.tracks === 0) count = "";
  else if (row.tracks > 0 && toLink > 0) count = translatePlural(row.tracks, "{n} track, {l} to link", "{n} tracks, {l} to link", { l: toLink });
  else if (row.tracks === 0 && toLink > 0) count = translatePlural(toLink, "{n} track to link", "{n} tracks to link");
  else if (row.state === "here" || row.tracks > 0) count = tracksText(row.tracks);
  return { lines, locate, notCopy: !!place.backupOf, count };
}

// ---- the footer's time ----

// "just now", "{n} minutes ago", else the clock time with 24 hours.
export function checkedAgo(at: number, now: number): string {
  const age = Math.max(0, now - at);
  if (age < 60_000) return translate("just now");
  if (age < 3_600_000) {
    const n = Math.floor(age / 60_000);
    return translatePlural(n, "{n} minute ago", "{n} minutes ago");
  }
  const locale = currentLocale() === "en-US" ? "en-GB" : currentLocale();
  const time = new Date(at).toLocaleTimeString(locale, { hour: "2-digit", minute: "2-digit", hour12: false });
  return translate("at {time}", { time });
}
