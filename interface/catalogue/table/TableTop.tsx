// Above the catalogue table's rows: the search box and the control row (the filter bar's
// and the scope chips' place, the focus and fill windows, the paint brush, the columns
// chooser's place).

import type { KeyboardEvent, RefObject } from "react";
import { keysLabelOf } from "../../shell/shortcuts";
import { Icon } from "../../lib/icons";
import { translate } from "../../shell/texts";
import type { ViewFilters } from "../search";
import type { Status } from "../statuses";
import type { CatalogTableProps, SideMode } from "./CatalogTable";
import { PaintBrush, type BrushBlock } from "./PaintBrush";
import { tableSeams, type ColumnsView, type SearchView } from "./tableSeams";

export interface TableTopProps {
  live: { readonly current: CatalogTableProps };
  searchRef: RefObject<HTMLInputElement | null>;
  scrollerRef: RefObject<HTMLDivElement | null>;
  query: string;
  filters: Pick<ViewFilters, "setQuery">;
  searchView: SearchView;
  columnsView: ColumnsView;
  rowCount: number;
  focusRow: (index: number) => void;
  sideMode: SideMode | null;
  listHasPlatforms: boolean;
  armed: Status | null;
  block: BrushBlock;
  brushMenu: boolean;
  pressBrush: () => void;
  arm: (status: Status) => void;
  turnOff: () => void;
  closeBrushMenu: () => void;
}

export function TableTop(props: TableTopProps) {
  const { live, searchRef, scrollerRef, query, filters, rowCount, focusRow, sideMode, listHasPlatforms, searchView, columnsView } = props;
  const { armed, block, brushMenu, pressBrush, arm, turnOff, closeBrushMenu } = props;
  const findKeys = keysLabelOf("find");
  // The side window's buttons appear only for the modes whose views exist.
  const { renderFilterBar, renderColumnsChooser, sideModes = [] } = tableSeams();
  const hasModes = sideModes.length > 0 || listHasPlatforms;

  const clearQuery = () => {
    filters.setQuery("");
    searchRef.current?.focus();
  };

  return (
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
            if (e.key === "ArrowDown" && rowCount > 0) {
              e.preventDefault();
              if (scrollerRef.current) scrollerRef.current.scrollTop = 0;
              focusRow(0);
            }
          }}
        />
        {searchView.results && searchView.results.total > 0 && tableSeams().renderScopeChips?.(searchView)}
        {query !== "" && (
          <button type="button" className="lib-search-clear" aria-label={translate("Clear search")} title={translate("Clear search")} onClick={clearQuery}>
            <Icon name="close" size={14} />
          </button>
        )}
      </div>
      {(renderFilterBar || renderColumnsChooser || hasModes) && (
        <div className="lib-controls">
          {renderFilterBar?.(searchView)}
          {hasModes && (
            <div className="lib-modes" role="group" aria-label={translate("Modes")}>
              {sideModes.includes("focus") && (
                <button
                  type="button"
                  className="side-btn"
                  aria-pressed={sideMode === "focus"}
                  aria-label={sideMode === "focus" ? translate("Close the focus window") : translate("Open the focus window")}
                  title={
                    sideMode === "focus"
                      ? translate("Close the focus window")
                      : translate("Focus — a list and a few platforms, in a small window of its own")
                  }
                  onClick={() => live.current.onToggleSide("focus")}
                >
                  <Icon name="focus-window" />
                </button>
              )}
              {sideModes.includes("fill") && (
                <button
                  type="button"
                  className="side-btn"
                  aria-pressed={sideMode === "fill"}
                  aria-label={sideMode === "fill" ? translate("Close the fill window") : translate("Open the fill window")}
                  title={
                    sideMode === "fill"
                      ? translate("Close the fill window")
                      : translate("Fill — the open track's values, one click from the form in your browser")
                  }
                  onClick={() => live.current.onToggleSide("fill")}
                >
                  <Icon name="fill-window" />
                </button>
              )}
              {listHasPlatforms && (
                <PaintBrush armed={armed} block={block} menuOpen={brushMenu} onPress={pressBrush} onArm={arm} onTurnOff={turnOff} onCloseMenu={closeBrushMenu} />
              )}
            </div>
          )}
          {tableSeams().renderColumnsChooser?.(columnsView)}
        </div>
      )}
    </>
  );
}
