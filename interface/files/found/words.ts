// The names the found dialog shows: project kinds, the summary of a finding's files, the
// location of a path and the name of a catalogue track.

import { currentLanguage, currentLocale, translate, translatePlural } from "../../shell/texts";
import { CRUMB_SEPARATOR, pathCrumbs, type CrumbPlace } from "../crumbs";
import type { FindingFiles } from "../findings";
import { baseName, parentPath } from "../paths";

// The group of questions, as a tab or a heading: "Check" in English; the Russian dictionary
// keeps its own word for the group apart from the verb.
export const checkGroupLabel = () => (currentLanguage() === "en" ? translate("Check") : translate("Check group"));

const DAW: Record<string, string> = {
  als: "Ableton project",
  flp: "FL Studio project",
  cpr: "Cubase project",
  logicx: "Logic project",
  ptx: "Pro Tools session",
  rpp: "Reaper project",
  song: "Studio One song",
  bwproject: "Bitwig project",
  reason: "Reason song",
};

export function dawNames(projectFile: string): string {
  const name = baseName(projectFile);
  const dot = name.lastIndexOf(".");
  const key = dot >= 0 ? name.slice(dot + 1).toLowerCase() : "";
  return translate(DAW[key] ?? "Project");
}

export function trackName(title: string | undefined | null): string {
  return title && title.trim() !== "" ? title : translate("Untitled");
}

const number = (n: number) => n.toLocaleString(currentLocale());

export function filesSummary(files: Pick<FindingFiles, "projectFile" | "versions" | "stems">): string {
  const parts: string[] = [];
  if (files.projectFile !== null) parts.push(translate("Project"));
  if (files.versions.length > 0) parts.push(`${number(files.versions.length)} ${translatePlural(files.versions.length, "version", "versions")}`);
  if (files.stems.length > 0) parts.push(`${number(files.stems.length)} ${translatePlural(files.stems.length, "stem", "stems")}`);
  return parts.length > 0 ? parts.join(", ") : translate("Nothing but the name");
}

// Where the path's parent folder lies, as crumbs.
export function locationOf(path: string, places: readonly CrumbPlace[]): string {
  return pathCrumbs(parentPath(path), places);
}

// A project's folder as its location and name: "Music › Night Drive".
export function whereOf(projectFile: string, places: readonly CrumbPlace[]): string {
  return pathCrumbs(parentPath(projectFile), places) || baseName(parentPath(projectFile));
}

export { CRUMB_SEPARATOR };

export function formatCount(n: number): string {
  return number(n);
}
