// The catalogue table (the main window's view `lib`): one row per catalogue track of the
// active list, a title cell, one cell per visible field column, and the status matrix with
// one dot per platform of the list. Above the rows: the search box, the control row and a
// note when the list has no platforms; the rows are virtual (only those in view, plus a
// margin, are drawn). Status writes go straight to the catalogue and are reported to the
// main window as status patches; undo entries go through `onScheduleUndo`.

import {
  Fragment,
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type MouseEvent,
} from "react";
import type { Database } from "../../shell/host";
import { reducedMotion } from "../../shell/frame";
import { keysLabelOf, matchShortcut, throttleCommand } from "../../shell/shortcuts";
import type { StatusPatch } from "../statuses";
import { translate, translatePlural } from "../../shell/texts";
import { onCatalogChange } from "../store";
import { changeColumnVisibility, columnVisibility, loadColumnVisibility, type VisibilityByView } from "./columnVisibility";
import { duplicateIds as findDuplicateIds, sameNameNote } from "./duplicateNames";
import { useFieldLayout, type FieldItem } from "../fields";
import { emptyFilterState, hasActiveFilter, passesNormalized } from "../search";
import { listColors, UNFILED, type List, type TrackBriefLookup } from "../lists";
import { openPath } from "./pathCells";
import { onTablePlayerChange, tablePlayer } from "./playerLink";
import { PaintBrush, brushBlockReason, type BrushBlock } from "./PaintBrush";
import { groupStarts as findGroupStarts, platformHead, type Platform } from "../platforms";
import { isYearOrTempoQuery, normalizeQuery, orderSearchResults, searchSnippet } from "../search";
import { useStatusPicker } from "./StatusPicker";
import type { Status } from "../statuses";
import { DIVIDER_PX, nextTitleSort, platformsWidth, revealScrollTop, sortRows, type SortDir, type SortKey } from "./tableLayout";
import { tableSeams } from "./tableSeams";
import { pickCellStatus, quickToggleCell, writePaintStroke, type StatusWriteContext } from "./tableStatusWrites";
import type { NameIndexEntry, Track } from "../store";
import { cellStyle, TrackRow, type RowActions, type RowMeta } from "./TrackRow";
import type { ScheduleUndo } from "../changes";
import { useHiddenByWidth } from "./useHiddenByWidth";
import { usePaintStrokes } from "./usePaintStrokes";
import { useViewFilters, type PendingFacet } from "../search";
import { useVirtualRows } from "./useVirtualRows";
import "./CatalogTable.css";

export const ALL_LIST = "all";
const SWITCH_MS = 900;
const CLICK_GUARD_MS = 400;
const EDGE_PX = 8;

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
  onRunSetup: (step: 1 | 2) => void;
  onOpenSettings: (tab?: string) => void;
  onEditList: (listId: string, name?: string) => void;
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

function cssEscape(v: string): string {
  return typeof CSS !== "undefined" && CSS.escape ? CSS.escape(v) : v.replace(/["\\]/g, "\\$&");
}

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
    if (!normalized) return { rows: sorted, total: passing.length, dividerAt: null as number | null };
    const r = orderSearchResults(sorted, normalized, scope);
    return { rows: r.rows, total: r.total, dividerAt: r.dividerAt };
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
  const [, setPlayerTick] = useState(0);
  useEffect(() => {
    let off = tablePlayer()?.subscribe(() => setPlayerTick((n) => n + 1));
    const unwatch = onTablePlayerChange(() => {
      off?.();
      off = tablePlayer()?.subscribe(() => setPlayerTick((n) => n + 1));
      setPlayerTick((n) => n + 1);
    });
    return () => {
      off?.();
      unwatch();
    };
  }, []);
  const player = tablePlayer();
  const playerView = player?.get() ?? null;
  useEffect(() => {
    const p = tablePlayer();
    if (!p) return;
    const byId = tracksByIdRef.current;
    p.setQueue(
      rows.map((r) => r.id),
      (id) => !!byId.get(id)?.playable,
      (id) => byId.get(id)?.title ?? "",
    );
  }, [rows, player]);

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

  // ---- keyboard ----
  useEffect(() => {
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
  useEffect(() => {
    const root = tableRef.current;
    if (!root) return;
    let on: string | null = null;
    const mark = (col: string | null) => {
      if (col === on) return;
      if (on) for (const el of root.querySelectorAll(`[data-col="${cssEscape(on)}"]`)) el.classList.remove("col-hi");
      on = col;
      if (on) for (const el of root.querySelectorAll(`[data-col="${cssEscape(on)}"]`)) el.classList.add("col-hi");
    };
    const onOver = (e: Event) => {
      const el = e.target instanceof Element ? (e.target.closest("[data-col]") as HTMLElement | null) : null;
      mark(el?.dataset.col ?? null);
    };
    const onLeave = () => mark(null);
    root.addEventListener("pointerover", onOver);
    root.addEventListener("pointerleave", onLeave);
    return () => {
      root.removeEventListener("pointerover", onOver);
      root.removeEventListener("pointerleave", onLeave);
    };
  }, []);

  // ---- row actions (one stable object) ----
  const swallowClick = () => {
    const now = performance.now();
    return stroke.swallowsClickAt(now) || now - selStroke.current.endedAt < CLICK_GUARD_MS;
  };
  const setTick = (id: string, value: boolean) =>
    setTicked((t) => {
      if (t.has(id) === value) return t;
      const next = new Set(t);
      if (value) next.add(id);
      else next.delete(id);
      return next;
    });
  const actionsImpl: RowActions = {
    tickPointerDown: (e, id) => {
      if (!armedRef.current || e.button !== 0) return;
      e.preventDefault();
      e.stopPropagation();
      const value = !tickedRef.current.has(id);
      setTick(id, value);
      anchor.current = id;
      selStroke.current = { on: true, endedAt: selStroke.current.endedAt, value };
      const end = () => {
        selStroke.current = { ...selStroke.current, on: false, endedAt: performance.now() };
        document.removeEventListener("pointerup", end);
        document.removeEventListener("pointercancel", end);
      };
      document.addEventListener("pointerup", end);
      document.addEventListener("pointercancel", end);
    },
    tickPointerEnter: (e, id) => {
      if (selStroke.current.on && e.buttons & 1) setTick(id, selStroke.current.value);
    },
    tickClick: (e, id) => {
      e.stopPropagation();
      if (armedRef.current || swallowClick()) return;
      const from = anchor.current;
      if (e.shiftKey && from && from !== id) {
        const order = rowsRef.current.map((r) => r.id);
        const a = order.indexOf(from);
        const b = order.indexOf(id);
        if (a >= 0 && b >= 0) {
          const [lo, hi] = a < b ? [a, b] : [b, a];
          setTicked((t) => new Set([...t, ...order.slice(lo, hi + 1)]));
          anchor.current = id;
          return;
        }
      }
      setTick(id, !tickedRef.current.has(id));
      anchor.current = id;
    },
    rowClick: (e, id) => {
      if (e.defaultPrevented) return;
      if (swallowClick()) return;
      openRow(id);
    },
    rowKeyDown: (e, id) => {
      if (e.target !== e.currentTarget) return;
      const index = rowsRef.current.findIndex((r) => r.id === id);
      if (e.key === "Enter") {
        e.preventDefault();
        openRow(id);
      } else if (e.key === "ArrowDown" || e.key === "ArrowUp") {
        e.preventDefault();
        if (e.key === "ArrowUp" && index === 0) return focusSearch();
        focusRow(index + (e.key === "ArrowDown" ? 1 : -1));
      } else if (e.key === "ContextMenu" || (e.key === "F10" && e.shiftKey)) {
        e.preventDefault();
        const r = e.currentTarget.getBoundingClientRect();
        openRowMenu(id, r.left + 24, r.bottom - 6);
      }
    },
    rowContextMenu: (e, id) => {
      e.preventDefault();
      openRowMenu(id, e.clientX, e.clientY);
    },
    rowDragStart: (e, id) => {
      const ids = tickedRef.current.has(id) ? [id, ...[...tickedRef.current].filter((x) => x !== id)] : [id];
      e.dataTransfer.setData("trackId", id);
      e.dataTransfer.setData("application/x-tunewell-tracks", JSON.stringify(ids));
      e.dataTransfer.effectAllowed = "move";
    },
    rowDragEnd: () => {},
    play: (id) => void tablePlayer()?.playTrack(id),
    showDuplicates: (id) => live.current.onShowDuplicates(id),
    quickToggle: (track, platform) =>
      void quickToggleCell(writeContext(), cellInfo(track.id, platform.id), track.statusByPlatform[platform.id]),
    openPicker: (track, platform, rect) =>
      picker.open({ trackId: track.id, platformId: platform.id }, track.statusByPlatform[platform.id], rect),
    dragPick: (status) => picker.dragPick(status),
    openPath: (path) =>
      void openPath(path).catch(() => live.current.onToast(translate("That file or folder has moved, or the drive is not connected."))),
  };
  const actionsLive = useRef(actionsImpl);
  actionsLive.current = actionsImpl;
  const actions = useMemo<RowActions>(() => {
    const out = {} as RowActions;
    for (const k of Object.keys(actionsLive.current) as (keyof RowActions)[]) {
      (out as unknown as Record<string, (...a: unknown[]) => unknown>)[k] = (...a: unknown[]) =>
        (actionsLive.current[k] as (...a: unknown[]) => unknown)(...a);
    }
    return out;
  }, []);

  function openRow(id: string) {
    if (paintingRef.current) {
      live.current.onToast(translate("Brush is on. Turn it off to open a track."));
      return;
    }
    live.current.onSelectTrack(id);
  }
  const paintingRef = useRef(painting);
  paintingRef.current = painting;

  function focusRow(index: number) {
    const list = scrollerRef.current;
    const id = rowsRef.current[index]?.id;
    if (!list || !id) return;
    const find = () => list.querySelector<HTMLElement>(`.track-row[data-track-id="${cssEscape(id)}"]`);
    const el = find();
    if (el) {
      el.focus();
      el.scrollIntoView?.({ block: "nearest" });
      return;
    }
    list.scrollTop = revealScrollTop(index, virtual.measuredPitch(), virtual.viewHeight());
    requestAnimationFrame(() => requestAnimationFrame(() => find()?.focus()));
  }

  function openRowMenu(id: string, x: number, y: number) {
    const track = tracksByIdRef.current.get(id);
    const open = tableSeams().openRowMenu;
    if (!track || !open) return;
    const ids = tickedRef.current.has(id) ? [...tickedRef.current] : [id];
    setMenuRow(id);
    open({ track, targets: ids, x, y, onClose: () => setMenuRow(null) });
  }

  // ---- playing pointer ----
  const nowIndex = playerView?.trackId ? rows.findIndex((r) => r.id === playerView.trackId) : -1;
  const [nowChip, setNowChip] = useState<"above" | "below" | null>(null);
  const [chipRoom, setChipRoom] = useState<"full" | "title" | "icon" | "none">("full");
  const headTitleRef = useRef<HTMLDivElement>(null);
  const sortRef = useRef<HTMLButtonElement>(null);
  useLayoutEffect(() => {
    const list = scrollerRef.current;
    if (!list || nowIndex < 0) return setNowChip(null);
    // Room right of the sort button decides how much of the chip shows.
    const cellWidth = headTitleRef.current?.clientWidth ?? 0;
    if (cellWidth > 0) {
      const zoom = Number(getComputedStyle(document.documentElement).getPropertyValue("--app-zoom")) || 1;
      const free = cellWidth - (sortRef.current?.offsetWidth ?? 0) - 12 * zoom;
      setChipRoom(free >= 170 * zoom ? "full" : free >= 60 * zoom ? "title" : free >= 26 * zoom ? "icon" : "none");
    }
    const row = list.querySelector<HTMLElement>(`.track-row[data-track-id="${cssEscape(rows[nowIndex].id)}"]`);
    if (!row) return setNowChip(nowIndex < win.start ? "above" : "below");
    const r = row.getBoundingClientRect();
    const v = list.getBoundingClientRect();
    if (r.bottom < v.top + EDGE_PX) setNowChip("above");
    else if (r.top > v.bottom - EDGE_PX) setNowChip("below");
    else setNowChip(null);
  });
  const lastPlayed = useRef<{ id: string | null; visible: boolean }>({ id: null, visible: false });
  useEffect(() => {
    const id = playerView?.trackId ?? null;
    const prev = lastPlayed.current;
    if (id && prev.id && id !== prev.id && prev.visible && nowChip) {
      const list = scrollerRef.current;
      const pitch = virtual.measuredPitch();
      if (list) {
        const top = nowIndex * pitch;
        if (nowChip === "above") list.scrollTop = top;
        else list.scrollTop = Math.max(0, top + pitch - list.clientHeight);
      }
    }
    lastPlayed.current = { id, visible: id !== null && nowChip === null };
  }, [playerView?.trackId, nowChip]);

  // ---- drawing ----
  const dragging = useMemo(() => asSet(props.draggingIds), [props.draggingIds]);
  const shownEmpty = hydrated && catalogEmpty;
  const listName = lists.find((l) => l.id === listId)?.name;
  const findKeys = keysLabelOf("find");

  const padTop = win.padTop + (rowsData.dividerAt !== null && rowsData.dividerAt < win.start ? DIVIDER_PX + virtual.gap : 0);
  const padBottom = win.padBottom + (rowsData.dividerAt !== null && rowsData.dividerAt >= win.end ? DIVIDER_PX + virtual.gap : 0);

  const titleSortLabel =
    sort.key === "title"
      ? sort.dir === "asc"
        ? translate("Sort by title, ascending — click to change")
        : translate("Sort by title, descending — click to change")
      : translate("Sort by title");

  const resultLine = (() => {
    if (normalized) {
      const text =
        rows.length === 0
          ? translate("Nothing found.")
          : translatePlural(rowsData.total, "{shown} of {total} tracks shown.", "{shown} of {total} tracks shown.", {
              shown: rows.length,
              total: rowsData.total,
            });
      return (
        <p className="lib-result sr-only" role="status">
          {text}
        </p>
      );
    }
    if (hasActiveFilter(facets) && rows.length < tracks.length) {
      return (
        <p className="lib-result" role="status">
          {translatePlural(tracks.length, "{shown} of {total} tracks", "{shown} of {total} tracks", { shown: rows.length, total: tracks.length })}
        </p>
      );
    }
    return null;
  })();

  const note = (() => {
    if (tracks.length === 0 || listHasPlatforms) return null;
    if (hasPlatforms) {
      if (listId === UNFILED)
        return (
          <p className="lib-note">
            {translate("These tracks aren't in a list yet, and a list is what picks the platforms. Move them into a list to mark where they're published.")}
          </p>
        );
      if (listId === ALL_LIST) return null;
      return (
        <p className="lib-note">
          {translate("“{name}” doesn't use any platforms yet, so it has no status matrix.", { name: listName ?? translate("This list") })}{" "}
          <button type="button" className="link-btn" onClick={() => live.current.onEditList(listId, listName)}>
            {translate("Pick platforms")}
          </button>
        </p>
      );
    }
    return (
      <p className="lib-note">
        {tracks.length === 1
          ? translate("Where does this track go? Pick your platforms. Each one becomes a column of statuses.")
          : translate("Where do these tracks go? Pick your platforms. Each one becomes a column of statuses.")}{" "}
        <button type="button" className="link-btn" onClick={() => live.current.onRunSetup(2)}>
          {translate("Pick platforms")}
        </button>
      </p>
    );
  })();

  const clearQuery = () => {
    filters.setQuery("");
    searchRef.current?.focus();
  };

  const emptyState = (() => {
    if (!hydrated || rows.length > 0) return null;
    if (tracks.length === 0 && catalogEmpty) {
      const { onImportFile, onScanFolder, onStartWriting, onRunSetup } = live.current;
      const start = tableSeams().renderStartScreen?.({ onImportFile, onScanFolder, onStartWriting, onRunSetup });
      return start ? <div className="lib-start">{start}</div> : null;
    }
    if (tracks.length === 0) {
      const keys = keysLabelOf("new-track") ?? translate("Add track in the sidebar");
      return <p className="lib-empty">{translate("No tracks in this list yet. Add one with {keys}, or move tracks here.", { keys })}</p>;
    }
    const hasQuery = query.trim() !== "";
    const hasFilters = hasActiveFilter(facets);
    const text =
      hasQuery && hasFilters
        ? translate("No track mentions “{query}” with these filters.", { query: query.trim() })
        : hasFilters
          ? translate("No track matches these filters.")
          : translate("No track mentions “{query}”.", { query: query.trim() });
    const clearLabel = hasQuery && hasFilters ? translate("Clear search & filters") : hasFilters ? translate("Clear filters") : translate("Clear search");
    return (
      <div className="lib-empty">
        <p>{text}</p>
        {hasQuery && isYearOrTempoQuery(normalized) && <p>{translate("Years and tempo are not searched. Use the Year filter, or BPM in + Filter.")}</p>}
        <button
          type="button"
          className="link-btn"
          onClick={() => {
            if (hasQuery) filters.setQuery("");
            if (hasFilters) filters.setFacets(emptyFilterState());
          }}
        >
          {clearLabel}
        </button>
      </div>
    );
  })();

  const headCell = (item: FieldItem, last: boolean) => {
    const onMenu = (e: MouseEvent) => {
      const open = tableSeams().openHeadMenu;
      if (!open) return;
      e.preventDefault();
      open({ head: item.key, x: e.clientX, y: e.clientY });
    };
    if (item.key === "platforms") {
      return (
        <div key="platforms" className="head-cell head-platforms" style={cellStyle("platforms", last, platforms.length, groupStarts.size)} onContextMenu={onMenu}>
          {platforms.map((p) => (
            <button
              key={p.id}
              type="button"
              className={["platform-head", groupStarts.has(p.id) ? "group-start" : "", hiCol === p.id ? "is-hi" : ""].filter(Boolean).join(" ")}
              data-col={p.id}
              aria-label={translate("Highlight the {name} column", { name: p.name })}
              aria-pressed={hiCol === p.id}
              title={p.name}
              onClick={() => setHiCol((c) => (c === p.id ? null : p.id))}
              onContextMenu={(e) => {
                const open = tableSeams().openHeadMenu;
                if (!open) return;
                e.preventDefault();
                e.stopPropagation();
                open({ head: `platform:${p.id}`, x: e.clientX, y: e.clientY });
              }}
            >
              {platformHead(p)}
            </button>
          ))}
        </div>
      );
    }
    return (
      <div key={item.key} className={`head-cell${entering.has(item.key) ? " cell-enter" : ""}`} style={cellStyle(item.key, last)} title={item.name} onContextMenu={onMenu}>
        {item.head}
      </div>
    );
  };

  const allTicked = rows.length > 0 && rows.every((r) => ticked.has(r.id));
  const drawn = rows.slice(win.start, win.end);

  return (
    <section
      ref={tableRef}
      className={["lib", switched ? "is-switched" : "", hiCol ? "has-hi-col" : "", painting ? "is-painting" : ""].filter(Boolean).join(" ")}
    >
      {hiCol && (
        <style>{`.lib.has-hi-col .pdot[data-col]:not([data-col="${cssEscape(hiCol)}"]):not(:hover):not(:focus-visible){opacity:.28}`}</style>
      )}
      {!shownEmpty && (
        <>
          <div className="lib-search">
            <input
              ref={searchRef}
              type="search"
              className="lib-search-box"
              value={query}
              placeholder={findKeys ? translate("Search tracks…  ({key})", { key: findKeys }) : translate("Search tracks…")}
              aria-label={translate("Search tracks")}
              onChange={(e) => filters.setQuery(e.target.value)}
              onKeyDown={(e: KeyboardEvent<HTMLInputElement>) => {
                if (e.key === "ArrowDown" && rows.length > 0) {
                  e.preventDefault();
                  if (scrollerRef.current) scrollerRef.current.scrollTop = 0;
                  focusRow(0);
                }
              }}
            />
            {query !== "" && (
              <button type="button" className="lib-search-clear" aria-label={translate("Clear search")} title={translate("Clear search")} onClick={clearQuery}>
                ×
              </button>
            )}
          </div>
          <div className="lib-controls">
            {tableSeams().renderFilterBar?.()}
            <div className="lib-modes" role="group" aria-label={translate("Modes")}>
              <button
                type="button"
                className="side-btn"
                aria-pressed={sideMode === "focus"}
                aria-label={sideMode === "focus" ? translate("Close the focus window") : translate("Open the focus window")}
                title={sideMode === "focus" ? translate("Close the focus window") : translate("Focus — a list and a few platforms, in a small window of its own")}
                onClick={() => live.current.onToggleSide("focus")}
              >
                ◱
              </button>
              <button
                type="button"
                className="side-btn"
                aria-pressed={sideMode === "fill"}
                aria-label={sideMode === "fill" ? translate("Close the fill window") : translate("Open the fill window")}
                title={sideMode === "fill" ? translate("Close the fill window") : translate("Fill — the open track's values, one click from the form in your browser")}
                onClick={() => live.current.onToggleSide("fill")}
              >
                ⎘
              </button>
              {listHasPlatforms && (
                <PaintBrush armed={armed} block={block} menuOpen={brushMenu} onPress={pressBrush} onArm={arm} onTurnOff={turnOff} onCloseMenu={closeBrushMenu} />
              )}
            </div>
          </div>
        </>
      )}
      {note}
      {resultLine}
      {rows.length > 0 && (
        <div className="lib-head" role="row">
          <div className="cell-tickbox">
            <input
              type="checkbox"
              aria-label={translate("Select all visible tracks")}
              checked={allTicked}
              onChange={() => (allTicked ? clearTicks() : setTicked(new Set(rows.map((r) => r.id))))}
            />
          </div>
          <div className="head-cell head-title" ref={headTitleRef}>
            <button
              ref={sortRef}
              type="button"
              className={["sort-btn", sort.key === "title" ? `is-${sort.dir}` : ""].filter(Boolean).join(" ")}
              aria-label={titleSortLabel}
              title={titleSortLabel}
              onClick={() => setSort((s) => nextTitleSort(s.key, s.dir))}
              onContextMenu={(e) => {
                const open = tableSeams().openHeadMenu;
                if (!open) return;
                e.preventDefault();
                open({ head: "title", x: e.clientX, y: e.clientY });
              }}
            >
              {translate("Track")}
            </button>
            {nowChip && playerView && chipRoom !== "none" && (
              <button
                type="button"
                className="now-chip"
                aria-label={
                  nowChip === "above"
                    ? translate("Show the playing track, {title}, above", { title: playerView.title })
                    : translate("Show the playing track, {title}, below", { title: playerView.title })
                }
                title={translate("Playing: {title}\nClick to show it in the list.", { title: playerView.title })}
                onClick={() => {
                  const list = scrollerRef.current;
                  if (list && nowIndex >= 0) list.scrollTop = revealScrollTop(nowIndex, virtual.measuredPitch(), virtual.viewHeight());
                }}
              >
                <span aria-hidden="true">{nowChip === "above" ? "⌃" : "⌄"}</span>
                {chipRoom === "full" && <span className="now-chip-word">{translate("Playing:")}</span>}
                {chipRoom !== "icon" && <span className="now-chip-title">{playerView.title}</span>}
              </button>
            )}
          </div>
          {columns.map((c, i) => headCell(c, i === columns.length - 1))}
        </div>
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
            <Fragment key={t.id}>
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
        {emptyState}
      </div>
      {picker.pop}
      {ticked.size > 0 && tableSeams().renderBulkBar?.([...ticked], clearTicks)}
    </section>
  );
}
