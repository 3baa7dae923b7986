// Loaded-track records for the table's tests, built without a catalogue: only the fields a
// case names differ from a plain catalogue track.

import { foldText } from "./fold";
import type { SearchSource, Track } from "./tracks";

export function source(label: string, value: string, kind: SearchSource["kind"], group: SearchSource["group"]): SearchSource {
  return { label, value, lower: foldText(value), kind, group };
}

export function fakeTrack(id: string, over: Partial<Track> = {}, extra: SearchSource[] = []): Track {
  const title = over.title ?? id;
  const sources = [source("title", title, "title", "titles"), ...extra];
  if (over.catalogNo?.trim()) sources.push(source("number", `#${over.catalogNo.trim()}`, "number", "codes"));
  return {
    id,
    listId: null,
    stage: "catalog",
    catalogNo: null,
    title,
    year: null,
    catalogDate: null,
    datePrecision: null,
    genre: null,
    subgenre: null,
    mood: null,
    theme: null,
    bpm: null,
    musicalKey: null,
    wipStageId: null,
    wipSort: null,
    touchedAt: "",
    todoDone: 0,
    todoTotal: 0,
    nextTodo: null,
    isrc: null,
    iswc: null,
    duplicateFlag: null,
    tagCount: 0,
    versionCount: 0,
    lengthSec: null,
    hasNotes: false,
    hasDescription: false,
    stems: false,
    folderPath: null,
    projectFile: null,
    projectFolder: null,
    filesState: null,
    playable: false,
    statusByPlatform: {},
    attributes: {},
    searchSources: sources,
    searchText: sources.map((s) => s.lower).join("\u0001"),
    ...over,
  };
}
