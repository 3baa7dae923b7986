// What the moved-folders dialog shows, decided from the finder's matches alone: its groups,
// each row's role lines, the check rows' radios, the not-found line and the count of tracks
// a relink would change.

import { translate } from "../../shell/texts";
import { groupMovedMatches, type MovedMatch, type MoveOption } from "../finder";
import { isUnder, parentPath } from "../paths";
import { displayName, placesText } from "./texts";

export type MovedGroup = "found" | "check" | "none";
export const GROUP_ORDER: readonly MovedGroup[] = ["found", "check", "none"];
export const ROWS_SHOWN = 50;
export const SKIP = -1;

export interface RoleLine {
  role: "project" | "versions" | "stems";
  found: boolean;
  count?: number;
  // A folder shown as crumbs, with the stored one it differs from.
  path?: string;
  was?: string | null;
  // A quiet text instead of a path, with its tooltip.
  quiet?: string;
  tooltip?: string;
  // After a quiet text: "in {name}".
  place?: string;
  // Offers "Find…" (versions nowhere on the drives).
  find?: boolean;
}

export function groupsOf(matches: readonly MovedMatch[]): Record<MovedGroup, MovedMatch[]> {
  return groupMovedMatches(matches);
}

export function tabsOf(groups: Record<MovedGroup, MovedMatch[]>): MovedGroup[] {
  return GROUP_ORDER.filter((g) => groups[g].length > 0);
}

// The option a row relinks with: a found row's only one, a check row's chosen one.
export function chosenOption(m: MovedMatch, choices: Readonly<Record<string, number>>): MoveOption | null {
  if (m.status === "found") return m.options[0] ?? null;
  if (m.status !== "check") return null;
  const k = choices[m.id] ?? SKIP;
  return k >= 0 ? (m.options[k] ?? null) : null;
}

// The options to relink, in group order.
export function chosenOptions(matches: readonly MovedMatch[], choices: Readonly<Record<string, number>>): MoveOption[] {
  const groups = groupsOf(matches);
  const out: MoveOption[] = [];
  for (const g of GROUP_ORDER) {
    for (const m of groups[g]) {
      const o = chosenOption(m, choices);
      if (o) out.push(o);
    }
  }
  return out;
}

const stemsAbsent = (m: MovedMatch) => m.here.stems === null && !m.was.stemsFolder;

function fallback(here: boolean | null, none: boolean): Pick<RoleLine, "quiet"> {
  if (here === true) return { quiet: translate("In place") };
  if (none) return { quiet: translate("None") };
  return { quiet: translate("Not found") };
}

export function projectLine(m: MovedMatch, o: MoveOption | null): RoleLine {
  const line: RoleLine = { role: "project", found: false };
  if (o?.projectFound && o.projectFile) {
    return { ...line, found: true, path: parentPath(o.projectFile), was: m.was.projectFile ? parentPath(m.was.projectFile) : null };
  }
  const archive = o?.zips?.project ?? m.zips?.project ?? null;
  if (archive) return { ...line, quiet: translate("In {name}", { name: displayName(archive) }), tooltip: archive };
  if (m.project.state === "several") return { ...line, quiet: placesText(m.project.candidates.length).replace(/\.$/, ""), tooltip: m.project.candidates.join("\n") };
  return { ...line, ...fallback(m.here.project, !m.was.projectFile) };
}

export function versionsLine(m: MovedMatch, o: MoveOption | null): RoleLine {
  const line: RoleLine = { role: "versions", found: false };
  const zips = o?.zipOnly ? o.zips : !o && m.here.versions !== true ? m.zips : null;
  if (o && !o.zipOnly) return { ...line, found: o.versions > 0, count: o.versions, path: o.to, was: m.from };
  if (zips && zips.versions.length > 0) {
    return {
      ...line,
      quiet: translate("Only zip archives ({n})", { n: zips.versions.length }),
      tooltip: zips.versions.join("\n"),
      place: translate("in {name}", { name: displayName(zips.dir) }),
    };
  }
  if (m.here.versions === true) return { ...line, quiet: translate("In place") };
  return { ...line, quiet: translate("Nothing found on your drives."), tooltip: m.from, find: true };
}

export function stemsLine(m: MovedMatch, o: MoveOption | null): RoleLine {
  const line: RoleLine = { role: "stems", found: false };
  if (o?.stemsFound && o.stemsFolder) return { ...line, found: true, count: o.stems, path: o.stemsFolder, was: m.was.stemsFolder };
  const archive = o?.zips?.stems ?? m.zips?.stems ?? null;
  if (archive) return { ...line, quiet: translate("In {name}", { name: displayName(archive) }), tooltip: archive };
  return { ...line, ...fallback(m.here.stems, stemsAbsent(m)) };
}

const projectInside = (o: MoveOption) => !!o.projectFile && isUnder(o.projectFile, o.to);

// A check row: which role line stands above its radios, and how each radio is marked.
export function checkRowShape(m: MovedMatch): { line: "versions" | "project" | null; byProject: boolean } {
  const inside = m.options.length > 0 && m.options.every(projectInside);
  if (m.pick === "project") return { line: "versions", byProject: true };
  return { line: inside ? null : "project", byProject: inside };
}

// The folder a radio names: the project's folder when projects are picked.
export function radioFolder(m: MovedMatch, o: MoveOption): string {
  return m.pick === "project" && o.projectFile ? parentPath(o.projectFile) : o.to;
}

// Every folder the dialog shows as crumbs, so that their short forms are told apart.
export function crumbPaths(matches: readonly MovedMatch[]): string[] {
  const out: string[] = [];
  for (const m of matches) {
    for (const o of m.options) {
      out.push(o.to);
      if (o.projectFound && o.projectFile) out.push(parentPath(o.projectFile));
      if (o.stemsFound && o.stemsFolder) out.push(o.stemsFolder);
    }
    for (const c of m.project.candidates) out.push(parentPath(c));
  }
  return [...new Set(out)];
}

// The line of the not-found group: what is missing, in one sentence for all its rows.
export function notFoundLine(rows: readonly MovedMatch[]): string {
  const one = rows.length === 1;
  const versionsHere = rows.every((m) => m.here.versions === true);
  if (versionsHere) {
    const projects = rows.some((m) => m.here.project === false);
    const stems = rows.some((m) => m.here.stems === false);
    if (projects && stems) return one ? translate("Its project and stems are not on your drives.") : translate("Their projects and stems are not on your drives.");
    if (projects) return one ? translate("Its project is not on your drives.") : translate("Their projects are not on your drives.");
    if (stems) return one ? translate("Its stems are not on your drives.") : translate("Their stems are not on your drives.");
    return one ? translate("Its files are not on your drives.") : translate("Their files are not on your drives.");
  }
  const found = rows.filter((m) => m.project.state === "found" || m.here.project === true).length;
  if (found === rows.length) return translate("Their projects are here. Their versions are not on your drives as audio.");
  if (found > 0) return translate("Some of their projects are here. Their versions are not on your drives as audio.");
  return translate("Their projects and versions are not on your drives.");
}
