// Loaded-track records for the table's tests, built without a catalogue: only the fields a
// case names differ from a plain catalogue track.

import type { Database } from "../shell/host";
import type { CatalogTableProps } from "../catalogue/table";
import { foldText } from "../lib/fold";
import type { List } from "../catalogue/lists";
import type { Platform } from "../catalogue/platforms";
import type { SearchSource, Track } from "../catalogue/store";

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

export const platform = (id: string, name: string, groupId = "g"): Platform => ({
  id,
  name,
  code: name.slice(0, 3).toUpperCase(),
  sortOrder: 0,
  groupId,
  listId: null,
  hidden: false,
});
const lists: List[] = [
  { id: "l1", name: "Stocks", sortOrder: 1, archived: false, color: null },
  { id: "l2", name: "Empty", sortOrder: 2, archived: false, color: null },
];

export function tableProps(over: Partial<CatalogTableProps> = {}): CatalogTableProps {
  const tracks = over.tracks ?? [];
  return {
    db: null as unknown as Database,
    listId: "l1",
    lists,
    tracks,
    allTrackIds: tracks.map((t) => t.id),
    platforms: [platform("p1", "Pond5"), platform("p2", "Envato")],
    nameEntries: [],
    keptDupIds: [],
    selectedTrackId: null,
    releases: [],
    briefOf: () => undefined,
    sideMode: null,
    draggingIds: null,
    pendingFacet: null,
    hydrated: true,
    catalogEmpty: tracks.length === 0,
    hasPlatforms: true,
    onSelectTrack: vi.fn(),
    onBulkApplied: vi.fn(),
    onChecksPatched: vi.fn(),
    onTouchedChanged: vi.fn(),
    onScheduleUndo: vi.fn(),
    onMoveTracks: vi.fn(),
    onAddToRelease: vi.fn(),
    onDeleteTracks: vi.fn(),
    onDuplicateTracks: vi.fn(),
    onSetStage: vi.fn(),
    onShowDuplicates: vi.fn(),
    onSearchChange: vi.fn(),
    onActiveChecksChange: vi.fn(),
    onPendingFacetConsumed: vi.fn(),
    onAddTrack: vi.fn(),
    onStartWriting: vi.fn(),
    onImportFile: vi.fn(),
    onScanFolder: vi.fn(),
    onRunSetup: vi.fn(),
    onOpenSettings: vi.fn(),
    onEditList: vi.fn(),
    onToggleSide: vi.fn(),
    onExportTracks: vi.fn(),
    onToast: vi.fn(),
    ...over,
  };
}

