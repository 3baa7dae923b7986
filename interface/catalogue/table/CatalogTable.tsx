// The catalogue table (the main window's view `lib`): one row per catalogue track of the
// active list, a title cell, one cell per visible field column, and the status matrix with
// one dot per platform of the list. Above the rows: the search box, the control row and a
// note when the list has no platforms; the rows are virtual (only those in view, plus a
// margin, are drawn). Status writes go straight to the catalogue and are reported to the
// main window as status patches; undo entries go through `onScheduleUndo`.
//
// This file holds the table's state and wiring; the parts it draws and the gestures it
// handles live beside it: TableTop (search and controls), TableHead, tableNotes (result
// line, list note, empty states), tableGestures (row actions, hover) and useTablePlayer.

import {
  Fragment,
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
} from "react";
import type { Database } from "../../shell/host";
import { reducedMotion } from "../../shell/frame";
import { matchShortcut, throttleCommand } from "../../shell/shortcuts";
import type { StatusPatch, Status } from "../statuses";
import { translate } from "../../shell/texts";
import { onCatalogChange, type NameIndexEntry, type Track } from "../store";
import { changeColumnVisibility, columnVisibility, loadColumnVisibility, resetColumnVisibility, type VisibilityByView } from "./columnVisibility";
import { duplicateIds as findDuplicateIds, sameNameNote } from "./duplicateNames";
import { useFieldLayout } from "../fields";
import { hasActiveFilter, passesNormalized, normalizeQuery, orderSearchResults, searchSnippet, useViewFilters, type PendingFacet } from "../search";
import { listColors, type List, type TrackBriefLookup } from "../lists";
import { brushBlockReason, type BrushBlock } from "./PaintBrush";
import { groupStarts as findGroupStarts, type Platform } from "../platforms";
import { useStatusPicker } from "./StatusPicker";
import { DIVIDER_PX, platformsWidth, revealScrollTop, rowSlot, sortRows, type SortDir, type SortKey } from "./tableLayout";
import { setTableContext, tableSeams, type ColumnsView, type SearchView } from "./tableSeams";
import { pickCellStatus, writePaintStroke, type StatusWriteContext } from "./tableStatusWrites";
import { highlightRules } from "./StatusStrip";
import { TrackRow, type RowMeta } from "./TrackRow";
import type { ScheduleUndo } from "../changes";
import { useHiddenByWidth } from "./useHiddenByWidth";
import { usePaintStrokes } from "./usePaintStrokes";
import { useVirtualRows } from "./useVirtualRows";
import { cssEscape, useMatrixHover, useRowActions } from "./tableGestures";
import { TableHead } from "./TableHead";
import { EmptyState, ListNote, ResultLine } from "./tableNotes";
import { TableTop } from "./TableTop";
import { usePlayingPointer, useTablePlayer } from "./useTablePlayer";
import "./CatalogTable.css";

export const ALL_LIST = "all";
const SWITCH_MS = 900;

export type SideMode = "focus" | "fill";

export interface TableCommands {
  find(): void;
  duplicate(): void;
  deleteTracks(): void;
  columns(): void;
  reveal(trackId: string): void;
}

export interface TableView {
  ids: string[];
  filtered: boolean;
}

type Handle<T> = { current: T };

export interface CatalogTableProps {
  db: Database;
  listId: string;
  lists: readonly List[];
  tracks: readonly Track[];
  allTrackIds: readonly string[];
  platforms: readonly Platform[];
  nameEntries: readonly NameIndexEntry[];
  keptDupIds: ReadonlySet<string> | readonly string[];
  selectedTrackId: string | null;
  releases: readonly { id: string; title: string }[];
  briefOf: TrackBriefLookup;
  sideMode: SideMode | null;
  draggingIds: ReadonlySet<string> | readonly string[] | null;
  pendingFacet: PendingFacet | null;
  hydrated: boolean;
  catalogEmpty: boolean;
  hasPlatforms: boolean;
  onSelectTrack: (id: string) => void;
  onBulkApplied: (patch?: StatusPatch) => void;
  onChecksPatched: (patch: { trackIds: string[]; checkId: string; done: boolean }) => void;
  onTouchedChanged: (ids: string[]) => void;
  onScheduleUndo: ScheduleUndo;
  onMoveTracks: (ids: string[], listId: string | null) => void;
  onAddToRelease: (ids: string[], release: { id: string } | { title: string }) => void;
  onDeleteTracks: (ids: string[]) => void;
  onDuplicateTracks: (ids: string[]) => void;
  onSetStage: (ids: string[], stage: "catalog" | "in_progress") => void;
  onShowDuplicates: (trackId?: string) => void;
  onSearchChange: (query: string) => void;
  onActiveChecksChange: (tests: string[]) => void;
  onPendingFacetConsumed: () => void;
  onAddTrack: () => void;
  onStartWriting: () => void;
  onImportFile: () => void;
  onScanFolder: () => void;
  // The setup screen and the list editor; a note offers "Pick platforms" only when given.
  onRunSetup?: (step: 1 | 2) => void;
  onOpenSettings: (tab?: string) => void;
  onEditList?: (listId: string, name?: string) => void;
  onToggleSide: (mode: SideMode) => void;
  onExportTracks: (ids: string[]) => void;
  onToast: (text: string) => void;
  clearRef?: Handle<(() => void) | null>;
  selectionRef?: Handle<string[]>;
  viewRef?: Handle<TableView>;
  commandsRef?: Handle<TableCommands | null>;
}

const asSet = (v: ReadonlySet<string> | readonly string[] | null | undefined): ReadonlySet<string> =>
  v instanceof Set ? v : new Set(v as readonly string[] | undefined);

export function CatalogTable(props: CatalogTableProps) {
  const { listId, lists, tracks, platforms, hydrated, catalogEmpty, hasPlatforms, selectedTrackId, sideMode } = props;
  const live = useRef(props);
  live.current = props;

  const tableRef = useRef<HTMLElement>(null);
  const scrollerRef = useRef<HTMLDivElement>(null);
  const searchRef = useRef<HTMLInputElement>(null);

  // ---- layout and columns ----
  const layout = useFieldLayout();
  const enabledChecks = useMemo(
    () => new Set(layout.filter((i) => i.kind === "check" && i.enabled).map((i) => i.key.slice(6))),
    [layout],
  );
  const [visStore, setVisStore] = useState<VisibilityByView>(loadColumnVisibility);
  useEffect(() => onCatalogChange(() => setVisStore(loadColumnVisibility())), []);
  const visibility = useMemo(() => columnVisibility(visStore, listId, [...enabledChecks]), [visStore, listId, enabledChecks]);
  const listHasPlatforms = platforms.length > 0;
  const shownColumns = useMemo(
    () => layout.filter((i) => i.enabled && visibility[i.key] && (i.key !== "platforms" || listHasPlatforms)),
    [layout, visibility, listHasPlatforms],
  );
  const groupStarts = useMemo(() => findGroupStarts(platforms), [platforms]);
  const platformsPx = platformsWidth(platforms.length, groupStarts.size);
  const { hidden: hiddenByWidth, entering } = useHiddenByWidth(
    tableRef,
    useMemo(() => shownColumns.map((c) => c.key), [shownColumns]),
    platformsPx,
  );
  const columns = useMemo(() => shownColumns.filter((c) => !hiddenByWidth.has(c.key)), [shownColumns, hiddenByWidth]);

  // ---- query, filters, sort ----
  const filters = useViewFilters(listId, enabledChecks, props.pendingFacet, props.onPendingFacetConsumed);
  const { query, facets, scope } = filters;
  const normalized = useMemo(() => normalizeQuery(query), [query]);
  const [sort, setSort] = useState<{ key: SortKey; dir: SortDir }>({ key: null, dir: "asc" });

  const dupIds = useMemo(() => findDuplicateIds(props.nameEntries), [props.nameEntries]);
  const keptIds = useMemo(() => asSet(props.keptDupIds), [props.keptDupIds]);
  const dupNotes = useMemo(() => sameNameNote(props.nameEntries, props.briefOf), [props.nameEntries, props.briefOf]);

  const filtered = normalized !== "" || hasActiveFilter(facets);
  const rowsData = useMemo(() => {
    const passing = tracks.filter((t) => passesNormalized(t, normalized, facets, dupIds));
    const sorted = sortRows(passing, sort.key, sort.dir);
    if (!normalized) return { rows: sorted, total: passing.length, dividerAt: null as number | null, found: null };
    const r = orderSearchResults(sorted, normalized, scope);
    return { rows: r.rows, total: r.total, dividerAt: r.dividerAt, found: r };
  }, [tracks, normalized, facets, dupIds, sort, scope]);
  const rows = rowsData.rows;
  const tracksById = useMemo(() => new Map(tracks.map((t) => [t.id, t])), [tracks]);

  // ---- ticks ----
  const [ticked, setTicked] = useState<ReadonlySet<string>>(new Set());
  const anchor = useRef<string | null>(null);
  const selStroke = useRef<{ on: boolean; endedAt: number; value: boolean }>({ on: false, endedAt: -Infinity, value: false });
  useEffect(() => {
    const exists = new Set(props.allTrackIds);
    setTicked((t) => ([...t].every((id) => exists.has(id)) ? t : new Set([...t].filter((id) => exists.has(id)))));
  }, [props.allTrackIds]);

  // ---- list switches ----
  const [switched, setSwitched] = useState(false);
  const [hiCol, setHiCol] = useState<string | null>(null);
  const [menuRow, setMenuRow] = useState<string | null>(null);
  const lastList = useRef(listId);
  useLayoutEffect(() => {
    if (lastList.current === listId) return;
    lastList.current = listId;
    setSort({ key: null, dir: "asc" });
    setTicked(new Set());
    anchor.current = null;
    setHiCol(null);
    scrollerRef.current?.scrollTo?.({ top: 0 });
    if (reducedMotion()) return;
    setSwitched(true);
    const timer = setTimeout(() => setSwitched(false), SWITCH_MS);
    return () => clearTimeout(timer);
  }, [listId]);
  useEffect(() => {
    if (hiCol && !platforms.some((p) => p.id === hiCol)) setHiCol(null);
  }, [platforms, hiCol]);

  // ---- reports to the main window ----
  useEffect(() => {
    live.current.onSearchChange(normalized);
  }, [normalized]);
  useEffect(() => () => live.current.onSearchChange(""), []);
  const qualityKey = (facets.listVals.quality ?? []).join("|");
  useEffect(() => {
    live.current.onActiveChecksChange(qualityKey ? qualityKey.split("|") : []);
  }, [qualityKey]);

  // ---- writes ----
  const writeContext = useCallback(
    (): StatusWriteContext => ({
      db: live.current.db,
      onBulkApplied: live.current.onBulkApplied,
      onTouchedChanged: live.current.onTouchedChanged,
      onScheduleUndo: live.current.onScheduleUndo,
      onToast: live.current.onToast,
    }),
    [],
  );
  const cellInfo = useCallback(
    (trackId: string, platformId: string) => ({
      trackId,
      platformId,
      platformName: live.current.platforms.find((p) => p.id === platformId)?.name ?? null,
      title: tracksByIdRef.current.get(trackId)?.title ?? null,
    }),
    [],
  );
  const tracksByIdRef = useRef(tracksById);
  tracksByIdRef.current = tracksById;
  const picker = useStatusPicker<{ trackId: string; platformId: string }>({
    variant: "glyph",
    onPick: (target, status) => void pickCellStatus(writeContext(), cellInfo(target.trackId, target.platformId), status),
  });

  // ---- paint brush ----
  const [armed, setArmed] = useState<Status | null>(null);
  const [brushMenu, setBrushMenu] = useState(false);
  const platformsVisible = shownColumns.some((c) => c.key === "platforms");
  const block: BrushBlock = !platformsVisible ? "not-shown" : hiddenByWidth.has("platforms") ? "hidden-by-width" : null;
  const painting = armed !== null && platformsVisible && block === null;
  useEffect(() => {
    if (listHasPlatforms) return;
    setArmed(null);
    setBrushMenu(false);
  }, [listHasPlatforms]);
  useEffect(() => {
    if (!painting) return;
    document.body.classList.add("status-painting");
    return () => document.body.classList.remove("status-painting");
  }, [painting]);
  const stroke = usePaintStrokes(tableRef, {
    armed,
    painting,
    statusOf: (t, p) => tracksByIdRef.current.get(t)?.statusByPlatform[p],
    preview: (patch) => live.current.onBulkApplied(patch),
    beforeStroke: () => {
      picker.close();
      setBrushMenu(false);
    },
    write: (cells, status) => void writePaintStroke(writeContext(), cells, status),
  });
  const closeBrushMenu = useCallback(() => setBrushMenu(false), []);
  const searchView: SearchView = {
    listId,
    tracks,
    platforms,
    query,
    facets,
    scope: rowsData.found?.scope ?? null,
    results: rowsData.found,
    duplicateIds: dupIds,
    searchBox: searchRef,
    setQuery: filters.setQuery,
    setFacets: filters.setFacets,
    setScope: filters.setScope,
  };
  const columnsView: ColumnsView = {
    listId,
    visibility,
    hiddenByWidth: [...hiddenByWidth],
    changeVisibility: (changes) => setVisStore((s) => changeColumnVisibility(s, listId, [...enabledChecks], changes)),
    resetVisibility: () => setVisStore((s) => resetColumnVisibility(s, listId)),
  };
  const openChooser = () => tableSeams().openColumnsChooser?.({ listId, hiddenByWidth: [...hiddenByWidth] });
  const pressBrush = () => {
    if (block === "not-shown") {
      setVisStore((s) => changeColumnVisibility(s, listId, [...enabledChecks], { platforms: true }));
      setBrushMenu(true);
    } else if (block === "hidden-by-width" && !armed) {
      openChooser();
      live.current.onToast(brushBlockReason(block)!);
    } else {
      setBrushMenu((o) => !o);
    }
  };
  const arm = (status: Status) => {
    picker.close();
    setArmed(status);
    setBrushMenu(false);
  };
  const turnOff = () => {
    setArmed(null);
    setBrushMenu(false);
  };

  // ---- virtual rows ----
  const layoutKey = columns.map((c) => c.key).join("|");
  const virtual = useVirtualRows(scrollerRef, rows.length, layoutKey);
  const win = virtual.window;

  // ---- player ----
  const { player, playerView } = useTablePlayer(rows, tracksByIdRef);

  // ---- row metadata, computed for drawn rows and kept while its inputs stand ----
  const colorOf = useMemo(() => listColors(lists), [lists]);
  // Keyed by the track record: a status patch replaces only the records it changes, so the
  // other rows keep their meta and stay memoised.
  const metaCache = useMemo(() => new WeakMap<Track, RowMeta>(), [normalized, scope, listId, lists, dupIds, keptIds, dupNotes]);
  const metaOf = (t: Track): RowMeta => {
    let m = metaCache.get(t);
    if (m) return m;
    let listName: string | undefined;
    let listColor: string | undefined;
    if (listId === ALL_LIST) {
      const list = t.listId != null ? lists.find((l) => l.id === t.listId) : undefined;
      listName = list ? list.name : translate("Unfiled");
      listColor = list ? colorOf(list.id) : undefined;
    }
    let dup: RowMeta["dup"] = null;
    if (dupIds.has(t.id)) {
      const note = dupNotes.get(t.id) ?? "";
      dup = { title: keptIds.has(t.id) ? translate("Kept duplicate. {note}", { note }) : note };
    }
    m = { listName, listColor, hit: normalized ? searchSnippet(t, normalized, scope) : null, dup };
    metaCache.set(t, m);
    return m;
  };

  // ---- targets and commands ----
  const focusedRowId = () => {
    const el = document.activeElement;
    return el instanceof HTMLElement && el.classList.contains("track-row") && tableRef.current?.contains(el) ? el.dataset.trackId ?? null : null;
  };
  const targets = (): string[] => {
    if (tickedRef.current.size) return [...tickedRef.current];
    const focused = focusedRowId();
    if (focused) return [focused];
    return live.current.selectedTrackId ? [live.current.selectedTrackId] : [];
  };
  const tickedRef = useRef(ticked);
  tickedRef.current = ticked;
  const rowsRef = useRef(rows);
  rowsRef.current = rows;

  const reveal = (trackId: string) => {
    const list = scrollerRef.current;
    const index = rowsRef.current.findIndex((r) => r.id === trackId);
    if (!list || index < 0) return;
    const row = list.querySelector<HTMLElement>(`.track-row[data-track-id="${cssEscape(trackId)}"]`);
    if (row) {
      const r = row.getBoundingClientRect();
      const v = list.getBoundingClientRect();
      if (r.top >= v.top && r.bottom <= v.bottom) return;
    }
    list.scrollTop = revealScrollTop(index, virtual.measuredPitch(), virtual.viewHeight());
  };
  const focusSearch = () => {
    const box = searchRef.current;
    if (!box) return;
    box.focus();
    box.select();
  };
  const actOn = (action: (ids: string[]) => void) => {
    const ids = targets();
    if (ids.length === 0) live.current.onToast(translate("Pick a track first — tick it or open it."));
    else action(ids);
  };
  const clearTicks = useCallback(() => {
    setTicked(new Set());
    anchor.current = null;
  }, []);

  const commands: TableCommands = {
    find: focusSearch,
    duplicate: () => actOn((ids) => live.current.onDuplicateTracks(ids)),
    deleteTracks: () => actOn((ids) => live.current.onDeleteTracks(ids)),
    columns: () => openChooser(),
    reveal,
  };
  const commandsLive = useRef(commands);
  commandsLive.current = commands;
  useEffect(() => {
    const { clearRef, commandsRef } = live.current;
    if (clearRef) clearRef.current = clearTicks;
    if (commandsRef)
      commandsRef.current = {
        find: () => commandsLive.current.find(),
        duplicate: () => commandsLive.current.duplicate(),
        deleteTracks: () => commandsLive.current.deleteTracks(),
        columns: () => commandsLive.current.columns(),
        reveal: (id) => commandsLive.current.reveal(id),
      };
    return () => {
      if (clearRef && clearRef.current === clearTicks) clearRef.current = null;
      if (commandsRef) commandsRef.current = null;
    };
  }, [clearTicks]);
  useEffect(() => {
    if (props.selectionRef) props.selectionRef.current = [...ticked];
  }, [ticked, props.selectionRef]);
  useEffect(() => {
    if (props.viewRef) props.viewRef.current = { ids: rows.map((r) => r.id), filtered };
  }, [rows, filtered, props.viewRef]);
  useEffect(() => {
    setTableContext({
      get ticked() {
        return [...ticked];
      },
      get shownIds() {
        return rows.map((r) => r.id);
      },
      setTicked: (ids) => setTicked(new Set(ids)),
      search: searchView,
      columns: columnsView,
      sort,
      setSort,
    });
  });
  useEffect(() => () => setTableContext(null), []);

  // ---- keyboard ----
  useLayoutEffect(() => {
    const onKey = (e: globalThis.KeyboardEvent) => {
      if (e.defaultPrevented) return;
      if (e.key === "Escape" && !e.ctrlKey && !e.altKey && !e.metaKey) {
        if (brushMenuRef.current) setBrushMenu(false);
        else if (armedRef.current) setArmed(null);
        clearTicks();
        if (document.activeElement === searchRef.current) searchRef.current?.blur();
        return;
      }
      const id = matchShortcut(e, ["find", "select-all", "duplicate", "delete"]);
      if (!id) return;
      e.preventDefault();
      if (id === "select-all") {
        setTicked(new Set(rowsRef.current.map((r) => r.id)));
        return;
      }
      const run = id === "find" ? commandsLive.current.find : id === "duplicate" ? commandsLive.current.duplicate : commandsLive.current.deleteTracks;
      throttleCommand(id, run);
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [clearTicks]);
  const brushMenuRef = useRef(brushMenu);
  brushMenuRef.current = brushMenu;
  const armedRef = useRef(armed);
  armedRef.current = armed;

  // ---- matrix hover highlight: classes on the drawn elements, no re-render ----
  useMatrixHover(tableRef);

  // ---- row actions (one stable object) ----
  const { actions, focusRow } = useRowActions({
    live,
    stroke,
    selStroke,
    anchor,
    armedRef,
    tickedRef,
    rowsRef,
    tracksByIdRef,
    scrollerRef,
    setTicked,
    setMenuRow,
    focusSearch,
    writeContext,
    cellInfo,
    picker,
    virtual,
    painting,
  });

  // ---- playing pointer ----
  const { nowIndex, nowChip, chipRoom, headTitleRef, sortRef } = usePlayingPointer(rows, playerView, scrollerRef, win, virtual);

  // ---- drawing ----
  const dragging = useMemo(() => asSet(props.draggingIds), [props.draggingIds]);
  const shownEmpty = hydrated && catalogEmpty;
  const listName = lists.find((l) => l.id === listId)?.name;

  const padTop = win.padTop + (rowsData.dividerAt !== null && rowsData.dividerAt < win.start ? DIVIDER_PX + virtual.gap : 0);
  const padBottom = win.padBottom + (rowsData.dividerAt !== null && rowsData.dividerAt >= win.end ? DIVIDER_PX + virtual.gap : 0);

  const drawn = rows.slice(win.start, win.end);

  return (
    <section
      ref={tableRef}
      className={["lib", switched ? "is-switched" : "", hiCol ? "has-hi-col" : "", painting ? "is-painting" : ""].filter(Boolean).join(" ")}
    >
      {hiCol && <style>{highlightRules(hiCol, platforms, groupStarts)}</style>}
      {!shownEmpty && (
        <TableTop
          live={live}
          searchRef={searchRef}
          scrollerRef={scrollerRef}
          query={query}
          filters={filters}
          searchView={searchView}
          columnsView={columnsView}
          rowCount={rows.length}
          focusRow={focusRow}
          sideMode={sideMode}
          listHasPlatforms={listHasPlatforms}
          armed={armed}
          block={block}
          brushMenu={brushMenu}
          pressBrush={pressBrush}
          arm={arm}
          turnOff={turnOff}
          closeBrushMenu={closeBrushMenu}
        />
      )}
      <ListNote
        live={live}
        listId={listId}
        allList={listId === ALL_LIST}
        listName={listName}
        trackCount={tracks.length}
        listHasPlatforms={listHasPlatforms}
        hasPlatforms={hasPlatforms}
      />
      <ResultLine normalized={normalized} shown={rows.length} total={rowsData.total} trackCount={tracks.length} facets={facets} />
      {rows.length > 0 && (
        <TableHead
          rows={rows}
          ticked={ticked}
          setTicked={setTicked}
          clearTicks={clearTicks}
          sort={sort}
          setSort={setSort}
          headTitleRef={headTitleRef}
          sortRef={sortRef}
          nowChip={nowChip}
          chipRoom={chipRoom}
          nowIndex={nowIndex}
          playerView={playerView}
          scrollerRef={scrollerRef}
          virtual={virtual}
          columns={columns}
          platforms={platforms}
          groupStarts={groupStarts}
          entering={entering}
          hiCol={hiCol}
          setHiCol={setHiCol}
        />
      )}
      <div
        ref={scrollerRef}
        className="lib-rows zoom-root"
        role="rowgroup"
        onContextMenu={(e) => {
          if (e.target instanceof Element && e.target.closest(".track-row")) return;
          const open = tableSeams().openEmptyAreaMenu;
          if (!open) return;
          e.preventDefault();
          open({ x: e.clientX, y: e.clientY });
        }}
      >
        <div className="lib-rows-inner">
        {padTop > 0 && <div className="lib-pad" style={{ height: padTop }} />}
        {drawn.map((t, k) => {
          const index = win.start + k;
          const isNow = playerView?.trackId === t.id;
          return (
            <Fragment key={rowSlot(index, virtual.slots)}>
              {rowsData.dividerAt === index && (
                <div className="lib-divider" role="presentation">
                  {translate("Found in other fields")}
                </div>
              )}
              <TrackRow
                track={t}
                index={index}
                columns={columns}
                platforms={platforms}
                groupStarts={groupStarts}
                ticked={ticked.has(t.id)}
                selected={selectedTrackId === t.id}
                isNow={isNow}
                playing={isNow && !!playerView?.playing}
                canPlay={player !== null && t.playable}
                dragging={dragging.has(t.id)}
                menuTarget={menuRow === t.id}
                painting={painting ? armed : null}
                brushOn={armed !== null}
                query={normalized}
                meta={metaOf(t)}
                pickerOn={picker.openTarget?.trackId === t.id ? picker.openTarget.platformId : null}
                entering={entering}
                actions={actions}
              />
            </Fragment>
          );
        })}
        {padBottom > 0 && <div className="lib-pad" style={{ height: padBottom }} />}
        </div>
        <EmptyState
          live={live}
          hydrated={hydrated}
          shown={rows.length}
          trackCount={tracks.length}
          catalogEmpty={catalogEmpty}
          query={query}
          normalized={normalized}
          facets={facets}
          filters={filters}
        />
      </div>
      {picker.pop}
      {ticked.size > 0 && tableSeams().renderBulkBar?.([...ticked], clearTicks)}
    </section>
  );
}
