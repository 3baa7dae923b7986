// The root view of the main window: it holds the loaded catalogue (in MainStore), lays out
// the title-bar strip, the view head and the shown view, and wires the undo card, the short
// notices, the undo keys and the side window's events.

import { Profiler, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { UndoCard, useUndoState, watchFieldHistory } from "../../catalogue/changes";
import { boardSeed, seedBoardOnce } from "../../catalogue/board";
import type { BoardShown } from "../../catalogue/boardview";
import { invoke } from "../host";
import { isWindows } from "../../lib/platform";
import { WindowControls, TitleBarDrag, InterfaceSizeSlider } from "../frame";
import { commandEntries, EdgeGrabs, PerfHud, perfOn, railCollapsed, useMainCommands, useReloadMeasure, type BoardSteps } from "../commands";
import { SettingsView, tabContent } from "../settings";
import { setCardLinkAll } from "../../files/filespanel";
import { CatalogOpenError } from "../../services/backups";
import type { TableCommands } from "../../catalogue/table";
import { useAskConfirm } from "./confirm";
import { setSettingsOpener, unbuiltSeams } from "./seams";
import { MainStore } from "./mainStore";
import { ALL, catalogTracks, inProgressTracks, liveRegionText, shownTracks, viewCount, viewTitle } from "./catalogData";
import { translate } from "../texts";
import { LibraryView } from "./LibraryView";
import { ContextMenuProvider } from "../../catalogue/menus";
import { tableContext, tableSeams } from "../../catalogue/table";
import { MainDrag } from "../dragdrop";
import { Sidebar, type SidebarView } from "../sidebar";
import { SidebarRailButton, commandEntryReady } from "../commands";
import { useTrackActions } from "./actionHost";
import { unfiledCount } from "./catalogData";
import { useSideWindowLink } from "./sideLink";
import { useReleasesView } from "./releasesWiring";
import { settleVersion } from "./versionNotice";
import { useSetupAndClear } from "./setupWiring";
import { useListWiring } from "./listWiring";
import { useExportDialog } from "./exportWiring";
import { useImportWizard } from "./importWiring";
import { useStageWiring } from "./stageWiring";
import { useAddTrackDialog } from "./addTrackWiring";
import { useFoundDialog } from "./foundWiring";
import { HintsLayer } from "../hints";
import { MainBoard, useBoardSteps, useWorkSections } from "./boardWiring";
import "../clear";
import "../../files/musicfolders";
import { DetailsPanel } from "./DetailsPanel";
import { useDuplicates } from "./duplicatesWiring";
import { useShowFiltered } from "./showFiltered";
import { InsightsView } from "../../catalogue/insights";
import { heldUpdate, subscribeUpdateOffer, UpdateOffer, useUpdateOffer } from "../../services/updates";
import { useUsageWiring } from "./usageWiring";
import { usePlayerWiring } from "./playerWiring";
import { useFilesCheck } from "./filesCheckWiring";
import { useMovedFolders } from "./movedWiring";

// Views this window can show; commands leading to the others wait for them.
const viewShown = (view: string) => view === "lib" || view === "wip" || view === "rel" || view === "dash";

export function MainWindow({ store: given }: { store?: MainStore }) {
  const [store] = useState(() => given ?? new MainStore());
  const state = useSyncExternalStore(store.subscribe, store.getState);
  const { card } = useUndoState(store.undo);

  // Start once; until the catalogue opened, an unhandled rejection anywhere is an open
  // failure. It starts as the window mounts, before the empty frame is painted, so the
  // catalogue's reads are under way while the page paints it.
  useLayoutEffect(() => {
    const onRejection = (e: PromiseRejectionEvent) => {
      if (store.takeEarlyRejection(e.reason)) e.preventDefault();
    };
    window.addEventListener("unhandledrejection", onRejection);
    void store.start();
    return () => window.removeEventListener("unhandledrejection", onRejection);
  }, [store]);

  useEffect(() => () => store.dispose(), [store]);

  // After the handle is known: the launch backup's failure and the version notice.
  const db = state.db;
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    if (!db) return;
    let live = true;
    invoke<{ launch_error?: string | null }>("data_info").then(
      (info) => live && store.setLaunchError(Boolean(info?.launch_error)),
      () => {},
    );
    invoke<string>("plugin:app|version").then(
      (version) => {
        if (live) setVersion(version);
        const notice = live ? settleVersion(version) : null;
        if (notice) store.toast(notice);
      },
      () => {},
    );
    return () => {
      live = false;
    };
  }, [db, store]);

  // Found updates: the automatic checks and the held update's dialog.
  useUpdateOffer();

  // Which history Ctrl+Z belongs to: a text field's own while its typing is there to undo.
  useEffect(() => watchFieldHistory(document, store.undo.fieldHistory), [store]);

  const { switchSideWindow, focusOnList } = useSideWindowLink(store, state);

  // The command surface and its keys; the settings window and the sidebar rail.
  const viewCommands = useRef<TableCommands | null>(null);
  const boardSteps = useRef<BoardSteps | null>(null);
  const boardStepRef = useRef<{ step(kind: "stage" | "card", dir: -1 | 1): void } | null>(null);
  boardSteps.current = useBoardSteps(boardStepRef);
  const { frame, frameState, commands } = useMainCommands(store, { switchSideWindow, viewCommands, boardSteps, viewShown });
  const askConfirm = useAskConfirm();
  const { setup, clearDialog } = useSetupAndClear(store, state, frame, viewShown);
  const boardView = useRef<BoardShown | null>(null);
  const exportDialog = useExportDialog(store, state, frame, boardView);
  const importWizard = useImportWizard(store, state, frame);
  const stageWiring = useStageWiring(store, state);
  const addTrackDialog = useAddTrackDialog(store, state);
  const updateHeld = useSyncExternalStore(subscribeUpdateOffer, heldUpdate) !== null;
  const usagePrompt = useUsageWiring({ db, opened: state.opened, version, setupShowing: state.setupStep !== 0, updateHeld });
  const foundDialog = useFoundDialog(store, state);
  const [perf] = useState(() => perfOn());
  const load = useReloadMeasure(store, perf);
  const commitMs = useRef<number | null>(null);
  const openSettings = useCallback((tab?: string) => (tab ? frame.openSettings(tab) : commands.settings()), [frame, commands]);
  // The side window's "edit your details" and other views' settings links come through here.
  useEffect(() => {
    setSettingsOpener(openSettings);
    return () => setSettingsOpener(null);
  }, [openSettings]);
  useWorkSections(openSettings);
  // A track card without files offers to link every track at once on the Files tab.
  useEffect(() => {
    setCardLinkAll(tabContent("files") ? () => commands.linkFiles() : null);
    return () => setCardLinkAll(null);
  }, [commands]);

  // In progress: seed the board again; a new stage or placed card asks for a reload.
  useEffect(() => {
    if (!db || state.view !== "wip") return;
    seedBoardOnce(db, boardSeed()).then(
      (r) => {
        if (r.stages || r.placed) void store.reloadCatalog();
      },
      (e) => console.warn("in progress: starting sets skipped —", e),
    );
  }, [db, state.view, store]);

  const filesCheck = useFilesCheck(store, state);
  const movedFolders = useMovedFolders(store, state);
  const rereadIds = filesCheck.rereadIds;
  const shown = useMemo(() => shownTracks(state.tracks, state.activeList, rereadIds), [state.tracks, state.activeList, rereadIds]);
  const actions = useTrackActions(store);
  const listDialogs = useListWiring(store, state, actions, openSettings);
  const [activeChecks, setActiveChecks] = useState<string[]>([]);
  const catalogOnly = useMemo(() => catalogTracks(state.tracks), [state.tracks]);
  const closeSettings = useCallback(() => frame.closeSettings(), [frame]);
  const { pendingFacet, onPendingFacetConsumed, showFiltered, showWithValue } = useShowFiltered(store, closeSettings);
  const duplicates = useDuplicates(store, state, showFiltered);
  const playerWiring = usePlayerWiring(store, state);
  const releasesView = useReleasesView(store, state, closeSettings, openSettings);
  const counts = useMemo(
    () => ({
      inProgress: inProgressTracks(state.tracks).length,
      catalog: catalogTracks(state.tracks).length,
      releases: state.releases.length,
      shown: shown.length,
    }),
    [state.tracks, state.releases, shown],
  );

  const panelOpen =
    (state.view === "lib" || state.view === "wip" || state.view === "rel") &&
    !state.panel.hidden &&
    (state.panel.pinned || state.selectedTrackId !== null);
  useEffect(() => {
    document.body.classList.toggle("panel-open", panelOpen);
    return () => document.body.classList.remove("panel-open");
  }, [panelOpen]);

  // Tells the host's probes (and the end-to-end checks) that the catalogue is on screen,
  // with the first-run setup over it when it asks for one.
  const root = useRef<HTMLDivElement>(null);
  const onScreen = state.hydrated && state.opened;
  useEffect(() => {
    if (onScreen) document.documentElement.dataset.catalog = "open";
  }, [onScreen]);
  useEffect(() => {
    if (state.openError !== null) document.documentElement.dataset.catalog = "failed";
  }, [state.openError]);

  // The window has no native decorations: its own title bar, the only way to move or close
  // it, stays over every screen, the open error included.
  const titleBar = (
    <>
      <TitleBarDrag />
      {isWindows() && <WindowControls />}
    </>
  );

  if (state.openError !== null)
    return (
      <div className="app">
        {titleBar}
        <CatalogOpenError error={state.openError} />
      </div>
    );

  const title = viewTitle(state.view, state.activeList, state.lists);
  const liveText = liveRegionText(state.notice?.text, card?.msg);

  return (
    <ContextMenuProvider>
    <MainDrag
      lists={state.lists}
      stages={state.stages}
      titleOf={(id) => state.tracks.find((t) => t.id === id)?.title ?? ""}
      onMoveTracks={actions.moveTracks}
      onReorderLists={actions.reorderLists}
      clearTicks={() => tableContext()?.setTicked([])}
    >
    <div className="app" ref={root}>
      <TitleBarDrag />
      <EdgeGrabs
        railCollapsed={railCollapsed(frameState)}
        narrow={frameState.narrow}
        setRail={(collapsed) => frame.setRail(collapsed)}
      />
      {isWindows() && <WindowControls />}
      {state.hydrated && (
        <Sidebar
          lists={state.lists}
          tracks={catalogOnly}
          view={state.view}
          activeListId={state.activeList}
          progressCount={counts.inProgress}
          unfiledCount={unfiledCount(state.tracks)}
          activeCheck={activeChecks[0] ?? null}
          hasDuplicates={duplicates.hasNew}
          releaseCount={counts.releases}
          settingsOpen={frameState.settingsTab !== null}
          collapsed={railCollapsed(frameState)}
          views={(["lib", "wip", "rel", "dash"] as SidebarView[]).filter(viewShown)}
          railButton={<SidebarRailButton collapsed={railCollapsed(frameState)} narrow={frameState.narrow} onToggle={() => frame.toggleRail()} />}
          onSelectList={(id) => {
            store.setActiveList(id);
            store.setView("lib");
          }}
          onSelectView={(v) => store.setView(v)}
          onNewList={unbuiltSeams.editList && (() => unbuiltSeams.editList?.())}
          onEditList={unbuiltSeams.editList && ((id) => unbuiltSeams.editList?.(id))}
          onDeleteList={
            unbuiltSeams.confirmDeleteList &&
            ((id) =>
              unbuiltSeams.confirmDeleteList?.(id, {
                confirm: () => actions.deleteList(id),
                moveAll: (to) =>
                  actions.moveTracks(
                    store.getState().tracks.filter((t) => t.listId === id).map((t) => t.id),
                    to,
                  ),
              }))
          }
          onArchiveList={actions.archiveList}
          onExportList={unbuiltSeams.exportTracks && ((id) => unbuiltSeams.exportTracks?.("lists", [id]))}
          onOpenFocus={tableSeams().sideModes?.includes("focus") ? focusOnList : undefined}
          onAdd={commandEntryReady("openAddTrack") ? (listId) => unbuiltSeams.openAddTrack({ listId: listId ?? null }) : undefined}
          onAddFromFolder={commandEntryReady("scanFolder") ? commandEntries.scanFolder : undefined}
          onImportTable={commandEntryReady("startImport") ? commandEntries.startImport : undefined}
          onSettings={() => commands.settings()}
          getSelectedTracks={() => tableContext()?.ticked ?? []}
          onMoveTracks={actions.moveTracks}
        />
      )}
      <main className="main">
        <header className="view-head">
          {state.view !== "wip" && (
            <>
              <h1 className="view-title">{title}</h1>
              <span className="view-count">{viewCount(state.view, counts)}</span>
            </>
          )}
          {duplicates.headButton}
          <span className="view-head-gap" />
          {(state.view === "lib" || state.view === "wip") && <InterfaceSizeSlider />}
        </header>
        {state.launchError && (
          <div className="launch-bar" role="status">
            {translate("There is no backup from this launch — making the copy failed. Your catalog itself is fine.")}
            <button type="button" className="launch-bar-why" onClick={() => openSettings("backups")}>
              {translate("See why")}
            </button>
          </div>
        )}
        {filesCheck.bar}
        {movedFolders.bar}
        <Profiler id="view" onRender={(_id, _phase, ms) => void (commitMs.current = ms)}>
          <div className="view">
            {state.view === "lib" &&
              (state.hydrated && state.db ? (
                <LibraryView
                  store={store}
                  state={state}
                  shown={shown}
                  switchSideWindow={switchSideWindow}
                  focusOnList={focusOnList}
                  onOpenSettings={openSettings}
                  commandsRef={viewCommands}
                  actions={actions}
                  onActiveChecksChange={setActiveChecks}
                  keptDupIds={duplicates.keptIds}
                  pendingFacet={pendingFacet}
                  onPendingFacetConsumed={onPendingFacetConsumed}
                />
              ) : (
                <p className="view-opening">{translate("Opening the catalog…")}</p>
              ))}
            {state.view === "wip" && state.hydrated && state.db && (
              <MainBoard
                store={store}
                state={state}
                actions={actions}
                commandsRef={viewCommands}
                stepRef={boardStepRef}
                viewRef={boardView}
                onShownOrder={playerWiring.boardQueue}
                cardExtra={playerWiring.cardExtra}
                onOpenStages={tabContent("inprogress") ? () => openSettings("inprogress") : undefined}
              />
            )}
            {releasesView.view}
            {state.view === "dash" && state.hydrated && (
              <InsightsView
                tracks={catalogOnly}
                inProgressCount={counts.inProgress}
                platforms={state.platforms}
                lists={state.lists}
                listPlatformMap={state.listPlatformMap}
                onOpenUndated={() => showFiltered("undated")}
              />
            )}
          </div>
        </Profiler>
      </main>
      {panelOpen && state.db && <DetailsPanel store={store} state={state} db={state.db} onDelete={(id) => actions.deleteTracks([id])} onFindByCategory={showWithValue} />}
      {duplicates.panel}
      {perf && <PerfHud rows={shown.length} commitMs={() => commitMs.current} load={load} />}
      {state.notice && (
        <div className="notice" role="status" key={state.notice.id}>
          {state.notice.text}
        </div>
      )}
      {frameState.settingsTab !== null && state.db && (
        <SettingsView
          db={state.db}
          initialTab={frameState.settingsTab}
          tabRequest={frameState.settingsRequest}
          onClose={() => frame.closeSettings()}
          onChanged={store.onFilesChanged}
          onFlash={store.toast}
          onScheduleUndo={store.onScheduleUndo}
          askConfirm={askConfirm}
          onImport={commandEntries.startImport}
          onScanFolder={commandEntries.scanFolder}
          onRunSetup={() => unbuiltSeams.runSetup?.(1)}
          onExport={commandEntries.exportAll}
          onClear={unbuiltSeams.clearCatalog}
          onShowNoFiles={() => showFiltered("nofiles")}
          linkRequest={frameState.linkRequest}
          onLinkOpened={() => frame.linkTaken()}
          dataVersion={state.dataVersion}
        />
      )}
      <HintsLayer
        ready={onScreen}
        view={state.view}
        trackCount={state.tracks.length}
        boardCount={counts.inProgress}
        readyNow={stageWiring.readyNow}
        openTrackId={state.selectedTrackId}
        openFirstTrack={(id) => {
          const first = id ?? shown[0]?.id;
          if (first) store.selectTrack(first);
        }}
        showCatalog={() => {
          store.setActiveList(ALL);
          store.setView("lib");
        }}
        onSkipped={() => store.toast(translate("Hints are off. Settings → Appearance → Show hints brings them back."))}
      />
      {setup}
      {clearDialog}
      {listDialogs}
      {exportDialog}
      {importWizard}
      {stageWiring.dialog}
      {addTrackDialog}
      {playerWiring.bar}
      {foundDialog}
      {movedFolders.dialog}
      <UpdateOffer />
      {usagePrompt}
      <UndoCard scheduler={store.undo} />
      <div className="sr-only" aria-live="polite">
        {liveText}
      </div>
    </div>
    </MainDrag>
    </ContextMenuProvider>
  );
}

