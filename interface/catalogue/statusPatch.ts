// A status write as the views report it to the main window, which patches its loaded tracks
// (and plays the status sound) without reading the catalogue again. A preview changes the
// loaded tracks and plays the sound but stands for nothing written yet (a paint stroke in
// progress).

import type { Status } from "./statuses";

export interface StatusPatch {
  trackIds: string[];
  platformIds: string[];
  status: Status;
  preview?: boolean;
}

export function cellPatch(trackId: string, platformId: string, status: Status, preview?: boolean): StatusPatch {
  return preview ? { trackIds: [trackId], platformIds: [platformId], status, preview } : { trackIds: [trackId], platformIds: [platformId], status };
}
