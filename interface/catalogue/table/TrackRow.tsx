// One row of the catalogue table: tick box, title cell (play button, title with its search
// match, duplicate mark, meta line), one cell per visible column and the status strip. Rows
// are memoised; every handler comes through one stable `actions` object, so a row draws
// again only when its own inputs change.

import { memo, useLayoutEffect, useRef, useState, type CSSProperties, type KeyboardEvent, type MouseEvent, type PointerEvent } from "react";
import { translate } from "../../shell/texts";
import { Icon } from "../../lib/icons";
import { type FieldItem, hasCheckMark } from "../fields";
import { columnAlign, columnGrow } from "./columnVisibility";
import { isPathColumn, pathCellData } from "./pathCells";
import { PathCellButton } from "./PathCellButton";
import type { Platform } from "../platforms";
import { matchRanges, numberMatches, type SearchHit } from "../search";
import { StatusStrip } from "./StatusStrip";
import type { Status } from "../statuses";
import { columnMinWidth, GROUP_GAP_PX, PLATFORM_DOT_PX, PLATFORMS_MARGIN_PX, titleCut } from "./tableLayout";
import type { Track } from "../store";

export interface RowActions {
  tickPointerDown(e: PointerEvent, id: string): void;
  tickPointerEnter(e: PointerEvent, id: string): void;
  tickClick(e: MouseEvent, id: string): void;
  rowClick(e: MouseEvent, id: string): void;
  rowKeyDown(e: KeyboardEvent<HTMLDivElement>, id: string): void;
  rowContextMenu(e: MouseEvent, id: string): void;
  rowDragStart(e: React.DragEvent, id: string): void;
  rowDragEnd(): void;
  play(id: string): void;
  showDuplicates(id: string): void;
  quickToggle(track: Track, platform: Platform): void;
  openPicker(track: Track, platform: Platform, rect: DOMRect): void;
  dragPick(status: Status | null): void;
  openPath(path: string): void;
}

export interface RowMeta {
  listName?: string;
  listColor?: string;
  hit: SearchHit | null;
  dup: { title: string } | null;
}

export interface TrackRowProps {
  track: Track;
  index: number;
  columns: readonly FieldItem[];
  platforms: readonly Platform[];
  groupStarts: ReadonlySet<string>;
  ticked: boolean;
  selected: boolean;
  isNow: boolean;
  playing: boolean;
  canPlay: boolean;
  dragging: boolean;
  menuTarget: boolean;
  // The armed paint status while painting, else none.
  painting: Status | null;
  brushOn: boolean;
  query: string;
  meta: RowMeta;
  // Platform id of this row's open picker.
  pickerOn: string | null;
  entering: ReadonlySet<string>;
  actions: RowActions;
}

const DASH = "—";
const trimmed = (v: string | null | undefined) => v?.trim() || "";

export function cellStyle(key: string, last: boolean, platformCount = 0, groupGaps = 0): CSSProperties {
  if (key === "platforms") {
    const w = PLATFORM_DOT_PX * Math.max(1, platformCount) + GROUP_GAP_PX * groupGaps;
    return { flex: `0 0 ${w}px`, width: w, marginRight: last ? 0 : PLATFORMS_MARGIN_PX };
  }
  return { flex: `${columnGrow(key)} 1 0px`, minWidth: columnMinWidth(key), textAlign: columnAlign(key) };
}

function Tick({ label }: { label: string }) {
  return (
    <span className="cell-tick" role="img" aria-label={label} title={label}>
      <Icon name="check" size={14} />
    </span>
  );
}

function Marked({ text, ranges }: { text: string; ranges: [number, number][] }) {
  if (ranges.length === 0) return <>{text}</>;
  const out: (string | React.ReactElement)[] = [];
  let at = 0;
  ranges.forEach(([s, e], i) => {
    if (s > at) out.push(text.slice(at, s));
    out.push(
      <mark key={i} className="search-match">
        {text.slice(s, e)}
      </mark>,
    );
    at = e;
  });
  if (at < text.length) out.push(text.slice(at));
  return <>{out}</>;
}

let measureCanvas: HTMLCanvasElement | null = null;
function textWidth(text: string, font: string): number | null {
  try {
    measureCanvas ??= document.createElement("canvas");
    const ctx = measureCanvas.getContext("2d");
    if (!ctx) return null;
    ctx.font = font;
    return ctx.measureText(text).width;
  } catch {
    return null;
  }
}

// The title with its match marked; a title too long for its cell is cut at its start so
// that the match is seen. Measured with the cell's font, again when the cell resizes.
function TitleText({ title, query }: { title: string; query: string }) {
  const ranges = query ? matchRanges(title, query, "any") : [];
  const span = useRef<HTMLSpanElement>(null);
  const [cut, setCut] = useState(0);
  const first = ranges[0];
  useLayoutEffect(() => {
    const el = span.current;
    if (!el || !first) {
      setCut(0);
      return;
    }
    const compute = () => {
      const width = el.clientWidth;
      if (width <= 0) return setCut(0);
      const style = getComputedStyle(el);
      const font = style.font || `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
      const fits = (s: string) => {
        const w = textWidth(s, font);
        return w === null || w <= width;
      };
      setCut(titleCut(title, first[0], first[1], fits));
    };
    compute();
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(compute) : null;
    observer?.observe(el);
    return () => observer?.disconnect();
  }, [title, first?.[0], first?.[1]]);
  const shown = cut > 0 ? title.slice(cut) : title;
  const shift = ranges.map(([s, e]) => [Math.max(0, s - cut), e - cut] as [number, number]).filter(([, e]) => e > 0);
  return (
    <span className="track-title-text" ref={span}>
      {cut > 0 && "…"}
      <Marked text={shown} ranges={shift} />
    </span>
  );
}

function ColumnCell({ item, track, brushOn, actions }: { item: FieldItem; track: Track; brushOn: boolean; actions: RowActions }) {
  const key = item.key;
  let content: React.ReactNode = null;
  if (key === "genresub") content = [trimmed(track.genre), trimmed(track.subgenre)].filter(Boolean).join(" / ") || null;
  else if (key === "bpm" || key === "musicalKey" || key === "mood") content = trimmed(track[key]) || null;
  else if (key === "usecase") content = trimmed(track.theme) || null;
  else if (key === "tags") content = track.tagCount > 0 ? track.tagCount : null;
  else if (key === "versions") content = track.versionCount > 0 ? track.versionCount : null;
  else if (key === "codes") {
    const codes = [
      trimmed(track.isrc) && `ISRC ${trimmed(track.isrc)}`,
      trimmed(track.iswc) && `ISWC ${trimmed(track.iswc)}`,
    ].filter(Boolean);
    content = codes.length ? <Tick label={codes.join(" · ")} /> : null;
  } else if (key === "stems") content = track.stems ? <Tick label={translate("Has stems")} /> : null;
  else if (key === "notes")
    content = track.hasNotes ? (
      <span className="cell-lines" role="img" aria-label={translate("Has notes")} title={translate("Has notes")}>
        <Icon name="lines" size={14} />
      </span>
    ) : null;
  else if (key === "desc") content = track.hasDescription ? <Tick label={translate("Has description")} /> : null;
  else if (key.startsWith("check:")) content = hasCheckMark(track.attributes, key.slice(6)) ? <Tick label={translate("Done")} /> : null;
  else if (key.startsWith("attr:"))
    content = (track.attributes[key.slice(5)] ?? []).map((v) => v.trim()).filter(Boolean).join(", ") || null;
  else if (isPathColumn(key)) {
    const cell = pathCellData(key, track);
    if (cell) content = <PathCellButton cell={cell} brushOn={brushOn} onOpen={actions.openPath} />;
  }
  return <>{content ?? <span className="cell-empty">{DASH}</span>}</>;
}

function TrackRowView(props: TrackRowProps) {
  const { track, index, columns, platforms, groupStarts, ticked, selected, isNow, playing, canPlay, dragging, menuTarget, painting, brushOn, query, meta, pickerOn, entering, actions } = props;
  const title = track.title;
  const number = trimmed(track.catalogNo);
  const numberMarked = !!query && numberMatches(number, query);
  const metaParts: React.ReactNode[] = [];
  if (meta.hit) {
    metaParts.push(
      <span key="hit" className="row-hit">
        {meta.hit.label}: {meta.hit.before}
        <mark className="search-match">{meta.hit.match}</mark>
        {meta.hit.after}
      </span>,
    );
  }
  if (meta.listName !== undefined) {
    metaParts.push(
      <span key="list" className="row-list">
        {meta.listColor && <span className="row-swatch" style={{ background: meta.listColor }} aria-hidden="true" />}
        {meta.listName}
      </span>,
    );
  }
  if (number) metaParts.push(<span key="no" className="row-no">{numberMarked ? <mark className="search-match">#{number}</mark> : `#${number}`}</span>);
  if (track.year != null) metaParts.push(<span key="year">{track.year}</span>);

  // The row's elements pass to another track when it scrolls out: focus held in them must
  // not follow to that track (keys and the table's commands act on the focused row).
  const root = useRef<HTMLDivElement>(null);
  const shownId = useRef(track.id);
  useLayoutEffect(() => {
    if (shownId.current === track.id) return;
    shownId.current = track.id;
    const focused = document.activeElement;
    if (focused instanceof HTMLElement && root.current?.contains(focused)) focused.blur();
  }, [track.id]);

  return (
    <div
      ref={root}
      className={[
        "track-row",
        ticked ? "is-ticked" : "",
        selected ? "is-selected" : "",
        isNow ? "is-now" : "",
        dragging ? "row-dragging" : "",
        menuTarget ? "row-menu-target" : "",
      ]
        .filter(Boolean)
        .join(" ")}
      role="row"
      tabIndex={0}
      data-track-id={track.id}
      aria-selected={selected}
      style={{ "--i": Math.min(index, 14) } as CSSProperties}
      draggable
      onDragStart={(e) => actions.rowDragStart(e, track.id)}
      onDragEnd={actions.rowDragEnd}
      onClick={(e) => actions.rowClick(e, track.id)}
      onKeyDown={(e) => actions.rowKeyDown(e, track.id)}
      onContextMenu={(e) => actions.rowContextMenu(e, track.id)}
    >
      <div
        className="cell-tickbox"
        onPointerDown={(e) => actions.tickPointerDown(e, track.id)}
        onPointerEnter={(e) => actions.tickPointerEnter(e, track.id)}
        onClick={(e) => actions.tickClick(e, track.id)}
      >
        <input type="checkbox" checked={ticked} readOnly tabIndex={-1} aria-label={translate("Select {title}", { title })} />
      </div>
      <div className="cell-title">
        {(canPlay || isNow) && (
          <button
            type="button"
            className={["play-btn", playing ? "is-playing" : ""].filter(Boolean).join(" ")}
            aria-label={playing ? translate("Pause {title}", { title }) : translate("Play {title}", { title })}
            onClick={(e) => {
              e.stopPropagation();
              actions.play(track.id);
            }}
          >
            <Icon name={playing ? "pause" : "play"} size={12} />
          </button>
        )}
        <div className="track-title-block">
          <div className="track-title-line">
            <TitleText title={title} query={query} />
            {meta.dup && (
              <button
                type="button"
                className="dup-badge"
                title={meta.dup.title}
                onClick={(e) => {
                  e.stopPropagation();
                  actions.showDuplicates(track.id);
                }}
              >
                {translate("dup")}
              </button>
            )}
          </div>
          {metaParts.length > 0 && (
            <div className="track-meta">
              {metaParts.map((p, i) => (
                <span key={i} className="track-meta-part">
                  {i > 0 && <span className="track-meta-sep"> · </span>}
                  {p}
                </span>
              ))}
            </div>
          )}
        </div>
      </div>
      {columns.map((item, ci) => {
        const last = ci === columns.length - 1;
        const enter = entering.has(item.key) ? " cell-enter" : "";
        if (item.key === "platforms") {
          return (
            <StatusStrip
              key="platforms"
              track={track}
              platforms={platforms}
              groupStarts={groupStarts}
              painting={painting}
              pickerOn={pickerOn}
              className={`cell cell-platforms${enter}`}
              style={cellStyle("platforms", last, platforms.length, groupStarts.size)}
              actions={actions}
            />
          );
        }
        return (
          <div key={item.key} className={`cell cell-${item.kind}${enter}`} data-key={item.key} style={cellStyle(item.key, last)}>
            <ColumnCell item={item} track={track} brushOn={brushOn} actions={actions} />
          </div>
        );
      })}
    </div>
  );
}

export const TrackRow = memo(TrackRowView);
