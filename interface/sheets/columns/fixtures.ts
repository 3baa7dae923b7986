// Test helper: a MapContext like a fresh catalogue's, with the given extras.

import { builtinTrackFields, builtinVocabLists } from "../../catalogue/fields";
import type { MapContext } from "./targets";

export function mapContext(extra: Partial<MapContext> = {}): MapContext {
  return {
    platforms: [],
    vocabLists: builtinVocabLists.map((l) => ({ ...l })),
    textFields: builtinTrackFields.map((f) => ({ ...f })),
    checks: [],
    stageNames: ["Idea", "Writing", "Arrangement", "Mix", "Master", "Waiting for feedback"],
    ...extra,
  };
}
