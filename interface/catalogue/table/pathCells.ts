// The path cells of the catalogue table (project folder, project file, versions folder): a
// button that opens the path with the system's file manager.

import { invoke } from "../../shell/host";
import { translate } from "../../shell/texts";
import { lastPathPart } from "../../lib/helpers";
import type { Track } from "../store";

export type PathColumn = "projectFolder" | "projectFile" | "versionsFolder";

export function isPathColumn(key: string): key is PathColumn {
  return key === "projectFolder" || key === "projectFile" || key === "versionsFolder";
}

export interface PathCell {
  path: string;
  name: string;
  file: boolean;
  label: string;
  hover: string;
  // Why it can't open, when it can't.
  off: string | null;
}

// The cell for a track's path. Folders of a track whose files moved can't open; whether a
// drive is connected is the music folders' knowledge, which they add when they know it.
export function pathCellData(key: PathColumn, track: Track): PathCell | null {
  const path = (key === "projectFolder" ? track.projectFolder : key === "projectFile" ? track.projectFile : track.folderPath)?.trim();
  if (!path) return null;
  const name = lastPathPart(path);
  return {
    path,
    name,
    file: key === "projectFile",
    label: name,
    hover: path,
    off: track.filesState === "moved" ? translate("The files have moved.") : null,
  };
}

export async function openPath(path: string): Promise<void> {
  await invoke("open_path", { path });
}
