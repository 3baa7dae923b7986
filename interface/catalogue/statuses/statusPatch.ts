// A status write reported to the main window, and what the main window makes of it without
// a reload: the sound to play and the loaded tracks with the new status.

import type { Status } from "./statuses";
import type { Track } from "../store";

export interface StatusPatch {
  trackIds: string[];
  platformIds: string[];
  status: Status;
  // A paint stroke still in progress: shown at once, written when the stroke ends.
  preview?: boolean;
}

export type StatusSoundKind = "live" | "tick";

// "live" when some cell of the patch really becomes uploaded, "tick" when some cell really
// changes to another status, none when every cell already had the status.
export function statusSoundKind(tracks: readonly Track[], patch: StatusPatch): StatusSoundKind | null {
  const wanted = new Set(patch.trackIds);
  const changes = tracks.some(
    (t) => wanted.has(t.id) && patch.platformIds.some((p) => (t.statusByPlatform[p] ?? "not_marked") !== patch.status),
  );
  if (!changes) return null;
  return patch.status === "uploaded" ? "live" : "tick";
}

// The tracks with every (track, platform) pair of the patch set to its status. Tracks the
// patch does not touch keep their identity, so memoised rows do not re-render.
export function patchTracks(tracks: readonly Track[], patch: StatusPatch): Track[] {
  const wanted = new Set(patch.trackIds);
  return tracks.map((t) => {
    if (!wanted.has(t.id)) return t;
    if (patch.platformIds.every((p) => t.statusByPlatform[p] === patch.status)) return t;
    const statusByPlatform = { ...t.statusByPlatform };
    for (const p of patch.platformIds) statusByPlatform[p] = patch.status;
    return { ...t, statusByPlatform };
  });
}
