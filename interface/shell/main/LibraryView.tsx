// The view `lib`: the catalogue table with its status matrix, given what the main window
// holds and the callbacks through which it reports its writes. Actions that belong to later
// parts of the program (track and list actions, settings, import, setup) go through the
// main window's seams.

import { useCallback, useMemo, useRef } from "react";
import { CatalogTable, setTableSeams, tableSeams, type SearchView, type TableCommands, type TableView } from "../../catalogue/table";
import { ColumnsChooser, requestColumnsChooser } from "../../catalogue/columns";
import { FilterBar, ScopeChips, barFacets, filterFacets, type PendingFacet } from "../../catalogue/search";
import { openDuplicatesInCatalogue } from "./duplicatesWiring";
import { loadChecks, useFieldLayout } from "../../catalogue/fields";
import { trackBrief, UNFILED } from "../../catalogue/lists";
import type { Track } from "../../catalogue/store";
import type { SideMode } from "../../side/window";
import { tablePlatforms } from "./catalogData";
import type { MainState, MainStore } from "./mainStore";
import { unbuiltSeams } from "./seams";
import { StartHere } from "../setup";
import { commandEntries } from "../commands";
import { offeredDoors } from "./setupWiring";
import { useTableMenus } from "../../catalogue/menus";
import type { TrackActions } from "./actionHost";
import { useDraggingIds, useTrackDragSource } from "../dragdrop";

export interface LibraryViewProps {
  store: MainStore;
  state: MainState;
  shown: Track[];
  switchSideWindow: (mode: SideMode) => Promise<void>;
  focusOnList: (listId: string) => void;
  // The settings window on a tab, and the table's commands for the main window's keys.
  onOpenSettings?: (tab?: string) => void;
  commandsRef?: { current: TableCommands | null };
  actions: TrackActions;
  onActiveChecksChange?: (tests: string[]) => void;
  // Tracks only in kept duplicate groups, which the table marks as kept.
  keptDupIds?: ReadonlySet<string>;
  // A filter handed once to the table (`showFiltered`), and its receipt.
  pendingFacet?: PendingFacet | null;
  onPendingFacetConsumed?: () => void;
}

const noDuplicates: ReadonlySet<string> = new Set();
const nothing = () => {};

// The catalogue table's bar offers every facet of the field layout and duplicates.
function TableFilterBar({ view }: { view: SearchView }) {
  const layout = useFieldLayout();
  const facets = useMemo(() => barFacets(filterFacets(layout), loadChecks().filter((c) => c.enabled), true), [layout]);
  return <FilterBar tracks={view.tracks} platforms={view.platforms} facets={facets} state={view.facets} onChange={view.setFacets} duplicateIds={view.duplicateIds} onOpenDuplicates={openDuplicatesInCatalogue} />;
}

// The table's search and column controls; the bar's duplicates button opens the duplicates
// panel in its in-catalogue form.
setTableSeams({
  ...tableSeams(),
  renderScopeChips: (v) =>
    v.results && <ScopeChips query={v.query} counts={v.results.counts} total={v.results.total} scope={v.scope} onScope={v.setScope} box={v.searchBox} />,
  renderFilterBar: (v) => <TableFilterBar view={v} />,
  renderColumnsChooser: (v) => <ColumnsChooser view={v} />,
  openColumnsChooser: () => requestColumnsChooser(),
  // Focus mode exists; fill mode arrives with the fill assistant.
  sideModes: ["focus", "fill"],
  renderStartScreen: (a) => (
    <StartHere
      doors={offeredDoors((view) => view === "lib")}
      onImportFile={commandEntries.startImport}
      onScanFolder={commandEntries.scanFolder}
      onAddTrack={a.onStartWriting}
      hasPlatforms={startScreen.hasPlatforms}
      onRunSetup={() => a.onRunSetup(2)}
    />
  ),
});

// Read by the start screen as the table draws it; set as this view renders, just before.
const startScreen = { hasPlatforms: false };

export function LibraryView({ store, state, shown, switchSideWindow, onOpenSettings: openSettings, commandsRef: givenCommands, actions, onActiveChecksChange, keptDupIds, pendingFacet, onPendingFacetConsumed }: LibraryViewProps) {
  const { db, activeList, lists, tracks, platforms, listPlatformMap, nameIndex, releases, selectedTrackId, sideMode, hydrated } =
    state;
  const clearRef = useRef<(() => void) | null>(null);
  const selectionRef = useRef<string[]>([]);
  const viewRef = useRef<TableView>({ ids: [], filtered: false });
  const ownCommands = useRef<TableCommands | null>(null);
  const commandsRef = givenCommands ?? ownCommands;

  const listPlatforms = useMemo(() => tablePlatforms(platforms, listPlatformMap, activeList), [platforms, listPlatformMap, activeList]);
  const allTrackIds = useMemo(() => tracks.map((t) => t.id), [tracks]);
  const briefOf = useMemo(() => trackBrief(tracks, lists), [tracks, lists]);
  const catalogEmpty = useMemo(() => !tracks.some((t) => t.stage === "catalog"), [tracks]);

  const onToggleSide = useCallback((mode: SideMode) => void switchSideWindow(mode), [switchSideWindow]);
  const { editList, runSetup } = unbuiltSeams;
  const onEditList = useMemo(() => editList && ((listId: string) => editList(listId)), [editList]);
  const onOpenSettings = useCallback((tab?: string) => (openSettings ?? unbuiltSeams.openSettingsWindow)(tab), [openSettings]);
  const onAddTrack = useCallback(
    () => unbuiltSeams.openAddTrack({ listId: activeList === "all" || activeList === UNFILED ? null : activeList }),
    [activeList],
  );
  const onStartWriting = useCallback(() => unbuiltSeams.openAddTrack({ stage: "in_progress" }), []);
  const { exportTracks, setStage } = unbuiltSeams;
  const onExportTracks = useCallback((ids: string[]) => exportTracks?.("selection", ids), [exportTracks]);

  const dragSource = useTrackDragSource(() => selectionRef.current);
  const draggingIds = useDraggingIds();
  useTableMenus({
    db: db!,
    tracks,
    lists,
    activeList,
    platforms: listPlatforms,
    releases,
    selectedTrackId,
    onSelectTrack: store.onSelectTrack,
    onMoveTracks: actions.moveTracks,
    onAddToRelease: actions.addToRelease,
    onSetStage: setStage,
    onExportTracks: exportTracks && onExportTracks,
    onDuplicateTracks: actions.duplicateTracks,
    onDeleteTracks: actions.deleteTracks,
    onOpenSettings,
    onAddTrack,
    onBulkApplied: store.onBulkApplied,
    onChecksPatched: store.onChecksPatched,
    onScheduleUndo: store.onScheduleUndo,
    onToast: store.toast,
  });

  if (!db) return null;
  startScreen.hasPlatforms = platforms.length > 0;
  return (
    <div className="lib-drag" ref={dragSource.ref} onPointerDown={dragSource.onPointerDown}>
    {dragSource.leaf}
    <CatalogTable
      db={db}
      listId={activeList}
      lists={lists}
      tracks={shown}
      allTrackIds={allTrackIds}
      platforms={listPlatforms}
      nameEntries={nameIndex}
      keptDupIds={keptDupIds ?? noDuplicates}
      selectedTrackId={selectedTrackId}
      releases={releases}
      briefOf={briefOf}
      sideMode={sideMode}
      draggingIds={draggingIds}
      pendingFacet={pendingFacet ?? null}
      hydrated={hydrated}
      catalogEmpty={catalogEmpty}
      hasPlatforms={platforms.length > 0}
      onSelectTrack={store.onSelectTrack}
      onBulkApplied={store.onBulkApplied}
      onChecksPatched={store.onChecksPatched}
      onTouchedChanged={store.onTouchedChanged}
      onScheduleUndo={store.onScheduleUndo}
      onMoveTracks={actions.moveTracks}
      onAddToRelease={actions.addToRelease}
      onDeleteTracks={actions.deleteTracks}
      onDuplicateTracks={actions.duplicateTracks}
      onSetStage={setStage ?? (() => {})}
      onShowDuplicates={unbuiltSeams.showDuplicates}
      onSearchChange={store.onSearchChange}
      onActiveChecksChange={onActiveChecksChange ?? (() => {})}
      onPendingFacetConsumed={onPendingFacetConsumed ?? nothing}
      onAddTrack={onAddTrack}
      onStartWriting={onStartWriting}
      onImportFile={unbuiltSeams.startImport}
      onScanFolder={unbuiltSeams.scanFolder}
      onRunSetup={runSetup}
      onOpenSettings={onOpenSettings}
      onEditList={onEditList}
      onToggleSide={onToggleSide}
      onExportTracks={onExportTracks}
      onToast={store.toast}
      clearRef={clearRef}
      selectionRef={selectionRef}
      viewRef={viewRef}
      commandsRef={commandsRef}
    />
    </div>
  );
}
