// The main window's In progress view: the board's columns of cards with search, ticks, the
// card menu, the selection bar, keyboard moves and drops. Every write goes through the
// callbacks of the main window; the view itself stores only its search and card detail.

import { Fragment, memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type CSSProperties, type KeyboardEvent, type MouseEvent, type MutableRefObject, type ReactNode } from "react";
import { useDndMonitor, useDroppable, type DragMoveEvent } from "@dnd-kit/core";
import { translate, translatePlural } from "../../shell/texts";
import { isTypingTarget, keysLabelOf, matchShortcut, throttleCommand } from "../../shell/shortcuts";
import { setBoardDragPreview, setStageDrop, useBoardDragSource, useDraggingIds, STAGE_PREFIX, type TrackDragData } from "../../shell/dragdrop";
import {
  boardColumns,
  boardOrder,
  readCardDetail,
  readUntouchedSetting,
  stageColourVars,
  untouchedWeeks,
  writeCardDetail,
  type BoardColumn,
  type CardDetail,
  type Stage,
  type StepKind,
} from "../board";
import { emptyFilterState, isYearOrTempoQuery, loadViewFilters, normalizeQuery, saveViewFilters, searchSnippet, trackMatches, type SearchHit } from "../search";
import { copyText, openPathOrSay, useContextMenu } from "../menus";
import type { Track } from "../store";
import { BoardCard, CardBody } from "./BoardCard";
import { cardMenu } from "./boardMenu";
import { clickCard, insertionPoint, keepOnBoard, noTicks, shownOrder, sideCard, type BoardTicks } from "./boardSelection";
import { ColumnNameEditor, type RenameAnswer } from "./ColumnNameEditor";
import { useKeptWidths } from "./keptWidths";
import { SearchBox } from "./SearchBox";
import { slotMover, type DropSlot } from "./slotMover";
import "./boardview.css";

export const SAVE_SEARCH_MS = 300;
export const STEP_FOCUS_MS = 2000;
export const HOUR_MS = 3_600_000;
// Cards per column drawn whole in the board's first frame; the rest follow right after it
// (a column shows about a dozen), so a board of a thousand cards paints at once.
export const FIRST_FRAME_CARDS = 24;
const FILTER_KEY = "in_progress";

export interface BoardCommands {
  find(): void;
  duplicate(): void;
  deleteTracks(): void;
  columns(): void;
  reveal(id: string): void;
}

// What the board shows while it is on screen: its cards in screen order (column after column,
// top to bottom) and whether its search narrows them.
export interface BoardShown {
  ids: string[];
  filtered: boolean;
}

export interface BoardViewProps {
  tracks: readonly Track[];
  stages: readonly Stage[];
  openTrackId: string | null;
  onSelectTrack(id: string): void;
  // Mark ready; absent until filing exists.
  onSetStage?: (ids: string[], stage: "catalog") => void;
  onDeleteTracks(ids: string[]): void;
  onDuplicateTracks(ids: string[]): void;
  // The settings tab of stages; absent until it exists.
  onOpenStages?: () => void;
  onRenameStage(stageId: string, name: string): Promise<RenameAnswer>;
  // Add track into a stage; absent until Add track exists.
  onAddInStage?: (stageId: string) => void;
  onMoveToStage(ids: readonly string[], stageId: string, beforeId?: string | null): Promise<boolean>;
  onStepCards(ids: readonly string[], kind: StepKind, dir: -1 | 1): Promise<boolean>;
  onToast(text: string): void;
  onSearchChange(query: string): void;
  // The player's play button for a card; absent until the player exists.
  cardExtra?: (track: Track) => { play?: ReactNode };
  // The cards in the order on screen (column after column), each time it changes.
  onShownOrder?: (ids: readonly string[]) => void;
  selectionRef?: MutableRefObject<readonly string[]>;
  clearRef?: MutableRefObject<(() => void) | null>;
  commandsRef?: MutableRefObject<BoardCommands | null>;
  viewRef?: MutableRefObject<BoardShown | null>;
  shownColumnsRef?: MutableRefObject<BoardColumn[] | null>;
  stepRef?: MutableRefObject<{ step(kind: StepKind, dir: -1 | 1): void } | null>;
}

function savedQuery(): string {
  return loadViewFilters()[FILTER_KEY]?.query ?? "";
}

function saveQuery(text: string): void {
  const memory = loadViewFilters();
  if (text === "") delete memory[FILTER_KEY];
  else memory[FILTER_KEY] = { query: text, facets: emptyFilterState() };
  saveViewFilters(memory);
}

// The hit line: none when the title or number matches; else the first matching to-do or
// fix note; else the best of all sources.
export function cardHit(track: Track, query: string): SearchHit | null {
  if (!query) return null;
  const work = track.searchSources.filter((s) => s.work);
  for (const s of work) {
    const hit = searchSnippet({ searchSources: [s] }, query);
    if (hit && !track.searchSources.some((x) => (x.kind === "title" || x.kind === "number") && x.lower.includes(query))) return hit;
  }
  return searchSnippet(track, query);
}

export function BoardView(props: BoardViewProps) {
  const live = useRef(props);
  live.current = props;
  const { tracks, stages, openTrackId } = props;
  const [text, setText] = useState(savedQuery);
  const [detail, setDetail] = useState<CardDetail>(readCardDetail);
  const [untouched, setUntouched] = useState(readUntouchedSetting);
  const [now, setNow] = useState(() => Date.now());
  const [ticks, setTicks] = useState<BoardTicks>(noTicks);
  const [aimed, setAimed] = useState<string | null>(null);
  const [slot, setSlot] = useState<DropSlot | null>(null);
  const slots = useMemo(
    () => slotMover((next) => setSlot((s) => (next && s && s.stageId === next.stageId && s.beforeId === next.beforeId ? s : next))),
    [],
  );
  useEffect(() => () => slots.stop(), [slots]);
  const searchRef = useRef<HTMLInputElement>(null);
  const boardRef = useRef<HTMLDivElement>(null);
  const headRef = useRef<HTMLDivElement>(null);
  useKeptWidths(headRef);
  const stepFocus = useRef<{ id: string; at: number } | null>(null);
  const openMenu = useContextMenu();
  const dragging = useDraggingIds();

  const query = normalizeQuery(text);
  const columns = useMemo(() => boardColumns(stages, tracks), [stages, tracks]);
  const onBoard = useMemo(() => columns.flatMap((c) => c.tracks), [columns]);
  const shownSet = useMemo(() => new Set(onBoard.filter((t) => !query || trackMatches(t, query)).map((t) => t.id)), [onBoard, query]);
  const shownColumns = useMemo(() => columns.map((c) => ({ ...c, tracks: c.tracks.filter((t) => shownSet.has(t.id)) })), [columns, shownSet]);
  const order = useMemo(() => shownOrder(columns, (id) => shownSet.has(id)), [columns, shownSet]);
  const onShownOrder = props.onShownOrder;
  useEffect(() => onShownOrder?.(order), [order, onShownOrder]);
  const tickedInOrder = useMemo(() => boardOrder(columns, [...ticks.ticked]), [columns, ticks.ticked]);
  const hasStages = stages.length > 0;

  // ---- search ----
  useEffect(() => live.current.onSearchChange(query), [query]);
  useEffect(() => () => live.current.onSearchChange(""), []);
  useEffect(() => {
    const t = window.setTimeout(() => saveQuery(text), SAVE_SEARCH_MS);
    return () => window.clearTimeout(t);
  }, [text]);

  // ---- the badge clock ----
  useEffect(() => setNow(Date.now()), [tracks]);
  useEffect(() => {
    const take = () => setNow(Date.now());
    const onVisible = () => document.visibilityState === "visible" && take();
    const onUntouched = () => {
      setUntouched(readUntouchedSetting());
      setDetail(readCardDetail());
      take();
    };
    const timer = window.setInterval(take, HOUR_MS);
    window.addEventListener("focus", take);
    document.addEventListener("visibilitychange", onVisible);
    window.addEventListener("kt-untouched", onUntouched);
    return () => {
      window.clearInterval(timer);
      window.removeEventListener("focus", take);
      document.removeEventListener("visibilitychange", onVisible);
      window.removeEventListener("kt-untouched", onUntouched);
    };
  }, []);

  // ---- ticks follow the board ----
  useEffect(() => setTicks((s) => keepOnBoard(s, new Set(onBoard.map((t) => t.id)))), [onBoard]);

  // ---- focus back after a keyboard step ----
  useEffect(() => {
    const f = stepFocus.current;
    if (!f) return;
    stepFocus.current = null;
    if (performance.now() - f.at > STEP_FOCUS_MS) return;
    const el = cardElement(f.id);
    if (el) {
      el.focus({ preventScroll: true });
      el.scrollIntoView?.({ block: "nearest", inline: "nearest" });
    }
  }, [tracks]);

  const cardElement = (id: string) => boardRef.current?.querySelector<HTMLElement>(`.bv-card[data-track-id="${CSS.escape(id)}"]`) ?? null;
  const focusedCard = () => {
    const el = document.activeElement;
    return el instanceof HTMLElement && el.classList.contains("bv-card") ? (el.dataset.trackId ?? null) : null;
  };

  const chosen = useCallback((): string[] => {
    if (tickedInOrder.length) return tickedInOrder;
    const f = focusedCard();
    if (f) return [f];
    return openTrackId && onBoard.some((t) => t.id === openTrackId) ? [openTrackId] : [];
  }, [tickedInOrder, openTrackId, onBoard]);

  const clearTicks = useCallback(() => setTicks(noTicks), []);
  const pickFirst = () => live.current.onToast(translate("Pick a track first — tick it or open it."));
  const commands: BoardCommands = {
    find: () => {
      searchRef.current?.focus();
      searchRef.current?.select();
    },
    duplicate: () => {
      const ids = chosen();
      if (ids.length) live.current.onDuplicateTracks(ids);
      else pickFirst();
    },
    deleteTracks: () => {
      const ids = chosen();
      if (ids.length) live.current.onDeleteTracks(ids);
      else pickFirst();
    },
    columns: () => live.current.onToast(translate("Open the catalog first.")),
    reveal: (id) => cardElement(id)?.scrollIntoView?.({ block: "nearest", inline: "nearest" }),
  };
  const commandsLive = useRef(commands);
  commandsLive.current = commands;

  const step = (kind: StepKind, dir: -1 | 1) => {
    if (!hasStages) return;
    if (kind === "stage" && columns.length < 2) return;
    const ids = chosen();
    if (!ids.length) return;
    const f = focusedCard();
    stepFocus.current = f ? { id: f, at: performance.now() } : null;
    void live.current.onStepCards(ids, kind, dir);
  };
  const stepLive = useRef(step);
  stepLive.current = step;

  // ---- handles for the main window (released only when still ours) ----
  useLayoutEffect(() => {
    if (props.selectionRef) props.selectionRef.current = tickedInOrder;
    if (props.viewRef) props.viewRef.current = { ids: order, filtered: query !== "" };
    if (props.shownColumnsRef) props.shownColumnsRef.current = shownColumns;
  });
  useLayoutEffect(() => {
    const { clearRef, commandsRef, stepRef, selectionRef, viewRef, shownColumnsRef } = live.current;
    const clear = clearTicks;
    const cmd: BoardCommands = {
      find: () => commandsLive.current.find(),
      duplicate: () => commandsLive.current.duplicate(),
      deleteTracks: () => commandsLive.current.deleteTracks(),
      columns: () => commandsLive.current.columns(),
      reveal: (id) => commandsLive.current.reveal(id),
    };
    const st = { step: (kind: StepKind, dir: -1 | 1) => stepLive.current(kind, dir) };
    if (clearRef) clearRef.current = clear;
    if (commandsRef) commandsRef.current = cmd;
    if (stepRef) stepRef.current = st;
    return () => {
      if (clearRef?.current === clear) clearRef.current = null;
      if (commandsRef?.current === cmd) commandsRef.current = null;
      if (stepRef?.current === st) stepRef.current = null;
      if (selectionRef) selectionRef.current = [];
      if (viewRef) viewRef.current = null;
      if (shownColumnsRef) shownColumnsRef.current = null;
    };
  }, [clearTicks]);

  // ---- document keys while the board is shown ----
  useLayoutEffect(() => {
    const onKey = (e: globalThis.KeyboardEvent) => {
      if (e.defaultPrevented) return;
      const target = e.target as Element | null;
      if (e.altKey && !e.ctrlKey && !e.shiftKey && !e.metaKey && (e.key === "ArrowLeft" || e.key === "ArrowRight") && !isTypingTarget(target)) {
        const f = focusedCard();
        if (!f) return;
        const cols = shownColumnsRefLocal.current.map((c) => c.tracks.map((t) => t.id));
        const to = sideCard(cols, f, e.key === "ArrowLeft" ? -1 : 1);
        if (to) {
          e.preventDefault();
          const el = cardElement(to);
          el?.focus({ preventScroll: true });
          el?.scrollIntoView?.({ block: "nearest", inline: "nearest" });
        }
        return;
      }
      if (e.key === "Escape" && !e.ctrlKey && !e.altKey && !e.metaKey) {
        if (isTypingTarget(target) && target !== searchRef.current) return;
        setTicks(noTicks);
        if (document.activeElement === searchRef.current) searchRef.current?.blur();
        return;
      }
      const id = matchShortcut(e, ["find", "select-all", "duplicate", "delete"]);
      if (!id) return;
      e.preventDefault();
      if (id === "select-all") {
        const all = orderLocal.current;
        setTicks((s) => ({ ...s, ticked: new Set(all), base: new Set(all) }));
        return;
      }
      const c = commandsLive.current;
      throttleCommand("board-" + id, id === "find" ? c.find : id === "duplicate" ? c.duplicate : c.deleteTracks);
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, []);
  const shownColumnsRefLocal = useRef(shownColumns);
  shownColumnsRefLocal.current = shownColumns;
  const orderLocal = useRef(order);
  orderLocal.current = order;

  // ---- clicks, menu, card keys ----
  const onCardClick = useCallback((e: MouseEvent, id: string) => {
    const ctrl = e.ctrlKey || e.metaKey;
    const kind = ctrl ? "toggle" : e.shiftKey ? "range" : "plain";
    setTicks((s) => {
      const r = clickCard(s, id, kind, orderLocal.current, live.current.openTrackId);
      if (r.open) queueMicrotask(() => live.current.onSelectTrack(id));
      return r.state;
    });
  }, []);

  const menuDeps = () => ({
    columns,
    hasStages,
    openTrackId,
    open: (id: string) => live.current.onSelectTrack(id),
    moveToStage: (ids: string[], stageId: string) => void live.current.onMoveToStage(ids, stageId, null),
    step: (ids: string[], dir: -1 | 1) => void live.current.onStepCards(ids, "stage", dir),
    markReady: live.current.onSetStage && ((ids: string[]) => live.current.onSetStage?.(ids, "catalog")),
    duplicate: (ids: string[]) => live.current.onDuplicateTracks(ids),
    copyTitles: (titles: string[], several: boolean) =>
      void copyText(live.current.onToast, several ? translate("Titles") : translate("Title"), () => titles.join("\n")),
    showFiles: (path: string) => void openPathOrSay(path, translate("Couldn't open the folder — it may have moved."), live.current.onToast),
    deleteTracks: (ids: string[]) => live.current.onDeleteTracks(ids),
  });
  const menuLive = useRef(menuDeps);
  menuLive.current = menuDeps;
  const ticksLive = useRef(ticks);
  ticksLive.current = ticks;

  const onMenu = useCallback(
    (e: MouseEvent | null, id: string, el: HTMLElement) => {
      const s = ticksLive.current;
      const ids = s.ticked.has(id) ? boardOrder(columnsLive.current, [...s.ticked]) : [id];
      const targets = ids.map((x) => onBoardLive.current.find((t) => t.id === x)).filter((t): t is Track => Boolean(t));
      if (!targets.length) return;
      const r = el.getBoundingClientRect();
      const point = e ?? { clientX: r.left + 24, clientY: r.bottom - 6 };
      setAimed(id);
      openMenu(point, { ...cardMenu(targets, menuLive.current()), onClose: () => setAimed(null) });
    },
    [openMenu],
  );
  const columnsLive = useRef(columns);
  columnsLive.current = columns;
  const onBoardLive = useRef(onBoard);
  onBoardLive.current = onBoard;

  const onCardKey = useCallback(
    (e: KeyboardEvent<HTMLElement>, id: string) => {
      if (e.target !== e.currentTarget) return;
      const plain = !e.ctrlKey && !e.altKey && !e.metaKey && !e.shiftKey;
      if (e.key === "Enter" && plain) {
        e.preventDefault();
        live.current.onSelectTrack(id);
      } else if ((e.key === "ArrowDown" || e.key === "ArrowUp") && plain) {
        const col = shownColumnsRefLocal.current.find((c) => c.tracks.some((t) => t.id === id));
        if (!col) return;
        const i = col.tracks.findIndex((t) => t.id === id);
        e.preventDefault();
        if (e.key === "ArrowUp" && i === 0) searchRef.current?.focus();
        else {
          const to = col.tracks[i + (e.key === "ArrowDown" ? 1 : -1)];
          if (to) cardElement(to.id)?.focus();
        }
      } else if (e.key === "ContextMenu" || (e.key === "F10" && e.shiftKey && !e.ctrlKey && !e.altKey)) {
        e.preventDefault();
        onMenu(null, id, e.currentTarget);
      }
    },
    [onMenu],
  );

  const getSelection = useCallback(() => boardOrder(columnsLive.current, [...ticksLive.current.ticked]), []);
  const dragSource = useBoardDragSource(getSelection);
  const describedBy = dragSource.describedBy;
  const sourceRef = dragSource.ref;
  const columnsRef = useCallback(
    (el: HTMLDivElement | null) => {
      boardRef.current = el;
      sourceRef(el);
    },
    [sourceRef],
  );
  // One colour object per stage colour, so that cards keep their props across renders.
  const colours = useMemo(() => new Map(stages.map((s) => [s.color, stageColourVars(s.color) as CSSProperties | undefined])), [stages]);

  // ---- drops ----
  const pointFor = (stageId: string, pointerY: number, carried: ReadonlySet<string>): string | null => {
    const body = boardRef.current?.querySelector<HTMLElement>(`[data-stage-id="${CSS.escape(stageId)}"] .bv-body`);
    if (!body) return null;
    const cards = [...body.querySelectorAll<HTMLElement>(".bv-card[data-track-id]")].map((el) => {
      const r = el.getBoundingClientRect();
      return { id: el.dataset.trackId ?? "", top: r.top, height: r.height };
    });
    return insertionPoint(cards, pointerY, carried);
  };
  const pointForLive = useRef(pointFor);
  pointForLive.current = pointFor;
  useEffect(() => {
    setStageDrop((ids, stageId, pointerY) => {
      slots.put(null);
      const beforeId = pointForLive.current(stageId, pointerY, new Set(ids));
      return live.current.onMoveToStage(ids, stageId, beforeId).then((moved) => {
        // A drop that moved nothing (its stage vanished) leaves the ticks.
        if (moved) setTicks(noTicks);
        return moved;
      });
    });
    return () => setStageDrop(null);
  }, [slots]);
  // The floating copy: the first carried card in the current detail, in its column's colour,
  // with the number carried when more than one.
  const previewLive = useRef<(ids: readonly string[]) => ReactNode>(() => null);
  previewLive.current = (ids) => {
    const column = columns.find((c) => c.tracks.some((t) => t.id === ids[0]));
    const track = column?.tracks.find((t) => t.id === ids[0]);
    if (!column || !track) return null;
    return (
      <div className={"bv-card bv-float" + (detail === "detailed" ? " is-detailed" : "")} style={stageColourVars(column.stage.color) as CSSProperties | undefined}>
        <CardBody track={track} query="" hit={null} detail={detail} weeks={untouchedWeeks(track.touchedAt, now, untouched)} />
        {ids.length > 1 && (
          <span className="bv-float-count" aria-label={translatePlural(ids.length, "{n} track", "{n} tracks")}>
            {ids.length}
          </span>
        )}
      </div>
    );
  };
  useEffect(() => {
    const render = (ids: readonly string[]) => previewLive.current(ids);
    setBoardDragPreview(render);
    return () => setBoardDragPreview(null);
  }, []);
  // The slot follows every move and every change of target (the target of a move is known
  // only after it, so both events place it).
  const placeSlot = ({ active, over, activatorEvent, delta }: DragMoveEvent) => {
    const data = active.data.current as TrackDragData | undefined;
    const overId = over ? String(over.id) : "";
    if (!data?.board || !overId.startsWith(STAGE_PREFIX)) {
      slots.put(null);
      return;
    }
    const stageId = overId.slice(STAGE_PREFIX.length);
    const y = ((activatorEvent as unknown as { clientY?: number }).clientY ?? 0) + delta.y;
    const carried = dragging ?? new Set([data.trackId]);
    const beforeId = pointFor(stageId, y, carried);
    const h = cardElement(data.trackId)?.getBoundingClientRect().height || (detail === "detailed" ? 120 : 56);
    slots.put({ stageId, beforeId, height: h });
  };
  useDndMonitor({
    onDragMove: placeSlot,
    onDragOver: placeSlot,
    onDragEnd: () => slots.put(null),
    onDragCancel: () => slots.put(null),
  });

  const [wholeFrom, setWholeFrom] = useState(FIRST_FRAME_CARDS);
  useEffect(() => {
    if (wholeFrom === Infinity) return;
    let timer = 0;
    const frame = requestAnimationFrame(() => (timer = window.setTimeout(() => setWholeFrom(Infinity), 0)));
    return () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(timer);
    };
  }, [wholeFrom]);

  // A card's play button and hit line are made once per track object (and query), so a
  // render of the board hands every unchanged card the same props and draws no card again.
  const cardExtra = props.cardExtra;
  const plays = useMemo(() => new WeakMap<Track, ReactNode>(), [cardExtra]);
  const hits = useMemo(() => new WeakMap<Track, SearchHit | null>(), [query]);
  const renderCard = useCallback(
    (t: Track, index: number, colour: number, carried: boolean) => {
      let play = plays.get(t);
      if (play === undefined && cardExtra) {
        play = cardExtra(t).play ?? null;
        plays.set(t, play);
      }
      let hit = query ? hits.get(t) : null;
      if (hit === undefined) {
        hit = cardHit(t, query);
        hits.set(t, hit);
      }
      return (
        <BoardCard
          titleOnly={index >= wholeFrom}
          key={t.id}
          track={t}
          query={query}
          hit={hit}
          detail={detail}
          weeks={untouchedWeeks(t.touchedAt, now, untouched)}
          colour={colours.get(colour)}
          ticked={ticks.ticked.has(t.id)}
          open={t.id === openTrackId}
          aimed={aimed === t.id}
          carried={carried}
          play={play ?? undefined}
          describedBy={describedBy}
          onClick={onCardClick}
          onMenu={onMenu}
          onKeyDown={onCardKey}
        />
      );
    },
    [plays, hits, cardExtra, query, wholeFrom, detail, now, untouched, colours, ticks.ticked, openTrackId, aimed, describedBy, onCardClick, onMenu, onCardKey],
  );
  const onRename = useCallback((stageId: string, name: string) => live.current.onRenameStage(stageId, name), []);
  const addInStage = useCallback((stageId: string) => live.current.onAddInStage?.(stageId), []);
  const note = query && isYearOrTempoQuery(query) && onBoard.length > 0 && shownSet.size === 0;

  return (
    <div className="bv" data-hint="board">
      {dragSource.leaf}
      <div className="bv-head" ref={headRef}>
        <h1 className="view-title">{translate("In progress")}</h1>
        <span className="view-count">{translatePlural(onBoard.length, "{n} track", "{n} tracks")}</span>
        <SearchBox inputRef={searchRef} text={text} setText={setText} findKeys={keysLabelOf("find")} onArrowDown={() => {
          const first = order[0];
          if (first) cardElement(first)?.focus();
        }} />
        <div className="bv-detail" role="group" aria-label={translate("Card detail")}>
          {(["quiet", "detailed"] as const).map((d) => (
            <button
              key={d}
              type="button"
              aria-pressed={detail === d}
              onClick={() => {
                setDetail(d);
                writeCardDetail(d);
              }}
            >
              {d === "quiet" ? translate("Quiet") : translate("Detailed")}
            </button>
          ))}
        </div>
        {hasStages && props.onOpenStages && (
          <button type="button" className="bv-stages" onClick={props.onOpenStages}>
            {translate("Stages…")}
          </button>
        )}
      </div>
      {note && <p className="bv-note">{translate("Years and tempo are not searched. Use the Year filter, or BPM in + Filter.")}</p>}
      <div
        className="bv-columns"
        role="group"
        aria-label={translate("Stages")}
        ref={columnsRef}
        onPointerDown={dragSource.onPointerDown}
      >
        {columns.map((column, ci) => (
          <Column
            key={column.stage.id || "pseudo"}
            column={column}
            shown={shownColumns[ci].tracks}
            searching={query !== ""}
            slot={slot && slot.stageId === column.stage.id ? slot : null}
            carried={dragging && column.tracks.some((t) => dragging.has(t.id)) ? dragging : null}
            stages={stages}
            onRename={onRename}
            onAdd={column.editable && props.onAddInStage ? addInStage : undefined}
            renderCard={renderCard}
          />
        ))}
      </div>
      {ticks.ticked.size > 0 && (
        <div className="bv-selbar" role="region" aria-label={translate("Selected tracks")}>
          <span>{translate("{n} selected", { n: ticks.ticked.size })}</span>
          {props.onSetStage && (
            <button type="button" title={translate("Move the selected tracks into the catalog")} onClick={() => props.onSetStage?.(tickedInOrder, "catalog")}>
              {translate("Mark ready")}
            </button>
          )}
          <button
            type="button"
            className="danger"
            title={translatePlural(ticks.ticked.size, "Delete {n} track", "Delete {n} tracks")}
            aria-label={translatePlural(ticks.ticked.size, "Delete {n} track", "Delete {n} tracks")}
            onClick={() => props.onDeleteTracks(tickedInOrder)}
          >
            {translatePlural(ticks.ticked.size, "Delete {n} track", "Delete {n} tracks")}
          </button>
          <button type="button" onClick={clearTicks}>
            {translate("Clear selection")}
          </button>
        </div>
      )}
    </div>
  );
}

interface ColumnProps {
  column: BoardColumn;
  shown: Track[];
  searching: boolean;
  slot: { beforeId: string | null; height: number } | null;
  // The carried cards, given only to a column that holds one of them.
  carried: ReadonlySet<string> | null;
  stages: readonly Stage[];
  onRename(stageId: string, name: string): Promise<RenameAnswer>;
  onAdd?: (stageId: string) => void;
  renderCard(track: Track, index: number, colour: number, carried: boolean): ReactNode;
}

// A column draws again only when its own props change: when a drag starts or ends, only
// the columns holding carried cards; while it goes on, only the columns whose slot moved.
const Column = memo(function Column({ column, shown, searching, slot, carried, stages, onRename, onAdd, renderCard }: ColumnProps) {
  const { stage, editable } = column;
  const { setNodeRef, isOver } = useDroppable({ id: STAGE_PREFIX + stage.id, disabled: !editable });
  const count = searching ? shown.length : column.tracks.length;
  const slotEl = slot && <div className="bv-slot" style={{ height: slot.height }} aria-hidden="true" />;
  return (
    <section
      ref={editable ? setNodeRef : undefined}
      className={"bv-column" + (isOver ? " is-target" : "")}
      aria-label={stage.name}
      data-stage-id={stage.id}
      style={stageColourVars(stage.color) as CSSProperties | undefined}
    >
      <div className="bv-col-head">
        {stage.color > 0 && <span className="bv-dot" aria-hidden="true" />}
        {editable ? (
          <ColumnNameEditor stage={stage} stages={stages} onRename={onRename} />
        ) : (
          <span className="bv-col-name" title={stage.name}>
            {stage.name}
          </span>
        )}
        <span className="bv-col-count">{count}</span>
      </div>
      <div className="bv-body">
        {shown.map((t, i) => (
          <Fragment key={t.id}>
            {slot?.beforeId === t.id ? slotEl : null}
            {renderCard(t, i, stage.color, carried?.has(t.id) ?? false)}
          </Fragment>
        ))}
        {slot && slot.beforeId === null && slotEl}
        {shown.length === 0 && !slot && (
          <p className="bv-empty">{column.tracks.length > 0 ? translate("No matches") : translate("No tracks")}</p>
        )}
      </div>
      {editable && onAdd && (
        <button type="button" className="bv-add" onClick={() => onAdd(stage.id)}>
          {translate("Add")}
        </button>
      )}
    </section>
  );
});
