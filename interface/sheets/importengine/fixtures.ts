// Plans and sheets for the engine's tests: targets by short name and a plan with defaults.

import type { ImportTarget, TrackKey } from "../columns";
import type { ImportPlan } from "./types";

export const t = (key: TrackKey): ImportTarget => ({ kind: "track", key });

export function planOf(targets: readonly (ImportTarget | undefined)[], over: Partial<ImportPlan> = {}): ImportPlan {
  return { targets, listId: "stocks", onDuplicate: "skip", onNumberCollision: "keep", headerRow: 0, ...over };
}
