// What a path column of the catalogue table shows for a track, the texts for opening a
// project, and opening a path with the system.

import { invoke } from "../../shell/host";
import { translate } from "../../shell/texts";
import { projectAppName } from "../names";
import { baseName, isUnder, parentPath, samePath, volumeRootOf } from "../paths";
import { driveName, pathCrumbs, type CrumbPlace } from "./crumbs";

export type PathColumn = "projectFolder" | "projectFile" | "versionsFolder";

export interface PathCell {
  path: string;
  name: string;
  // A project file, not a folder.
  file: boolean;
  label: string;
  hover: string;
  // Why it can't open, when it can't.
  off: string | null;
}

export interface PathCellTrack {
  title?: string | null;
  folderPath?: string | null;
  projectFolder?: string | null;
  projectFile?: string | null;
  filesState?: string | null;
}

const SHORT_APP_NAMES: Record<string, string> = { "Ableton Live": "Ableton", "Bitwig Studio": "Bitwig" };

export function shortAppNames(app: string): string {
  return SHORT_APP_NAMES[app] ?? app;
}

const isPlainProject = (app: string) => app === "Project" || app === "DAW project";

export function openLabel(app: string): string {
  return isPlainProject(app) ? translate("Open project") : translate("Open in {app}", { app: shortAppNames(app) });
}

export function openHint(app: string | null | undefined): string {
  if (!app) return translate("Click to show in File Explorer.");
  return isPlainProject(app) ? translate("Click to open the project.") : translate("Click to open in {app}.", { app: shortAppNames(app) });
}

const filled = (p: string | null | undefined): string | null => (p && p.trim() !== "" ? p : null);

function sameDrive(path: string, folder: string): boolean {
  const a = volumeRootOf(path);
  const b = volumeRootOf(folder);
  if (a === null || b === null) return a === b;
  return samePath(a, b);
}

export function pathCell(key: PathColumn, track: PathCellTrack, places: readonly CrumbPlace[]): PathCell | null {
  const projectFile = filled(track.projectFile);
  const path =
    key === "projectFolder"
      ? (filled(track.projectFolder) ?? (projectFile ? filled(parentPath(projectFile)) : null))
      : key === "projectFile"
        ? projectFile
        : filled(track.folderPath);
  if (!path) return null;
  const name = baseName(path) || path;
  const file = key === "projectFile";
  const app = file ? projectAppName(path) : null;

  const versions = filled(track.folderPath);
  let off: string | null = null;
  if (versions && track.filesState === "moved" && isUnder(path, versions)) {
    off = translate("The files have moved.");
  } else if (versions && track.filesState === "offline" && sameDrive(path, versions)) {
    const drive = driveName(path, places);
    off = drive ? translate("“{name}” is not connected.", { name: drive }) : translate("The drive is not connected.");
  }

  const title = track.title?.trim();
  let label: string;
  if (app !== null) {
    label = isPlainProject(app) ? translate("Open {name}", { name }) : translate("Open {name} in {app}", { name, app: shortAppNames(app) });
  } else if (key === "projectFolder") {
    label = title
      ? translate("Show the project folder of {title} in File Explorer", { title })
      : translate("Show the project folder of this track in File Explorer");
  } else {
    label = title
      ? translate("Show the versions folder of {title} in File Explorer", { title })
      : translate("Show the versions folder of this track in File Explorer");
  }
  return { path, name, file, label, hover: `${pathCrumbs(path, places)}\n${openHint(app)}`, off };
}

// Opens the path with the system; a notice when it can't.
export async function openWithToast(path: string, toast: (text: string) => void): Promise<void> {
  try {
    await invoke("open_path", { path });
  } catch {
    toast(translate("That file or folder has moved, or the drive is not connected."));
  }
}
