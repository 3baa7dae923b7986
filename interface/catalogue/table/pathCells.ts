// The path cells of the catalogue table (project folder, project file, versions folder): a
// button that opens the path with the system's file manager.

import { invoke } from "../../shell/host";
import { pathCell, type PathCell } from "../../files/crumbs";
import { lastLoadedPlaces } from "../../files/storage";
import type { Track } from "../store";

export type PathColumn = "projectFolder" | "projectFile" | "versionsFolder";

export function isPathColumn(key: string): key is PathColumn {
  return key === "projectFolder" || key === "projectFile" || key === "versionsFolder";
}

export type { PathCell };

// The cell for a track's path, with the drive names of the music folders the main window
// loaded last.
export function pathCellData(key: PathColumn, track: Track): PathCell | null {
  return pathCell(key, track, lastLoadedPlaces());
}

export async function openPath(path: string): Promise<void> {
  await invoke("open_path", { path });
}
