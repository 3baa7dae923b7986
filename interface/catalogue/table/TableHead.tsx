// The head row of the catalogue table: the tick-all box, the title sort with the chip that
// points to the playing track, and one head cell per shown column (platform heads highlight
// their column).

import type { Dispatch, MouseEvent, RefObject, SetStateAction } from "react";
import { translate } from "../../shell/texts";
import { Icon } from "../../lib/icons";
import type { FieldItem } from "../fields";
import { platformHead, type Platform } from "../platforms";
import type { Track } from "../store";
import type { PlayerView } from "./playerLink";
import { nextTitleSort, revealScrollTop, type SortDir, type SortKey } from "./tableLayout";
import { tableSeams } from "./tableSeams";
import { cellStyle } from "./TrackRow";
import type { VirtualRows } from "./useVirtualRows";

type Sort = { key: SortKey; dir: SortDir };

export interface TableHeadProps {
  rows: readonly Track[];
  ticked: ReadonlySet<string>;
  setTicked: Dispatch<SetStateAction<ReadonlySet<string>>>;
  clearTicks: () => void;
  sort: Sort;
  setSort: Dispatch<SetStateAction<Sort>>;
  headTitleRef: RefObject<HTMLDivElement | null>;
  sortRef: RefObject<HTMLButtonElement | null>;
  nowChip: "above" | "below" | null;
  chipRoom: "full" | "title" | "icon" | "none";
  nowIndex: number;
  playerView: PlayerView | null;
  scrollerRef: RefObject<HTMLDivElement | null>;
  virtual: Pick<VirtualRows, "measuredPitch" | "viewHeight">;
  columns: readonly FieldItem[];
  platforms: readonly Platform[];
  groupStarts: ReadonlySet<string>;
  entering: ReadonlySet<string>;
  hiCol: string | null;
  setHiCol: Dispatch<SetStateAction<string | null>>;
}

export function TableHead(props: TableHeadProps) {
  const { rows, ticked, setTicked, clearTicks, sort, setSort, headTitleRef, sortRef, nowChip, chipRoom, nowIndex, playerView } = props;
  const { scrollerRef, virtual, columns, platforms, groupStarts, entering, hiCol, setHiCol } = props;

  const titleSortLabel =
    sort.key === "title"
      ? sort.dir === "asc"
        ? translate("Sort by title, ascending — click to change")
        : translate("Sort by title, descending — click to change")
      : translate("Sort by title");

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

  return (
    <div className="lib-head zoom-root" role="row">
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
            <Icon name={nowChip === "above" ? "chevron-up" : "chevron-down"} size={12} />
            {chipRoom === "full" && <span className="now-chip-word">{translate("Playing:")}</span>}
            {chipRoom !== "icon" && <span className="now-chip-title">{playerView.title}</span>}
          </button>
        )}
      </div>
      {columns.map((c, i) => headCell(c, i === columns.length - 1))}
    </div>
  );
}
