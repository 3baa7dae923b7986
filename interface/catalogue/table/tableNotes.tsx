// The lines around the catalogue table's rows: the result line of a search or filter, the
// note of a list without platforms, and the empty states (start screen, empty list, nothing
// found).

import { translate, translatePlural } from "../../shell/texts";
import { emptyFilterState, hasActiveFilter, isYearOrTempoQuery, type FilterState, type ViewFilters } from "../search";
import { UNFILED } from "../lists";
import type { CatalogTableProps } from "./CatalogTable";
import { tableSeams } from "./tableSeams";
import { keysLabelOf } from "../../shell/shortcuts";

type Live = { readonly current: CatalogTableProps };

export function ResultLine({ normalized, shown, total, trackCount, facets }: {
  normalized: string;
  shown: number;
  total: number;
  trackCount: number;
  facets: FilterState;
}) {
  if (normalized) {
    const text =
      shown === 0
        ? translate("Nothing found.")
        : translatePlural(total, "{shown} of {total} tracks shown.", "{shown} of {total} tracks shown.", {
            shown,
            total,
          });
    return (
      <p className="lib-result sr-only" role="status">
        {text}
      </p>
    );
  }
  if (hasActiveFilter(facets) && shown < trackCount) {
    return (
      <p className="lib-result" role="status">
        {translatePlural(trackCount, "{shown} of {total} tracks", "{shown} of {total} tracks", { shown, total: trackCount })}
      </p>
    );
  }
  return null;
}

export function ListNote({ live, listId, allList, listName, trackCount, listHasPlatforms, hasPlatforms }: {
  live: Live;
  listId: string;
  allList: boolean;
  listName: string | undefined;
  trackCount: number;
  listHasPlatforms: boolean;
  hasPlatforms: boolean;
}) {
  if (trackCount === 0 || listHasPlatforms) return null;
  const { onEditList, onRunSetup } = live.current;
  if (hasPlatforms) {
    if (listId === UNFILED)
      return (
        <p className="lib-note">
          {translate("These tracks aren't in a list yet, and a list is what picks the platforms. Move them into a list to mark where they're published.")}
        </p>
      );
    if (allList) return null;
    return (
      <p className="lib-note">
        {translate("“{name}” doesn't use any platforms yet, so it has no status matrix.", { name: listName ?? translate("This list") })}
        {onEditList && (
          <>
            {" "}
            <button type="button" className="link-btn" onClick={() => onEditList(listId, listName)}>
              {translate("Pick platforms")}
            </button>
          </>
        )}
      </p>
    );
  }
  return (
    <p className="lib-note">
      {trackCount === 1
        ? translate("Where does this track go? Pick your platforms. Each one becomes a column of statuses.")
        : translate("Where do these tracks go? Pick your platforms. Each one becomes a column of statuses.")}
      {onRunSetup && (
        <>
          {" "}
          <button type="button" className="link-btn" onClick={() => onRunSetup(2)}>
            {translate("Pick platforms")}
          </button>
        </>
      )}
    </p>
  );
}

export function EmptyState({ live, hydrated, shown, trackCount, catalogEmpty, query, normalized, facets, filters }: {
  live: Live;
  hydrated: boolean;
  shown: number;
  trackCount: number;
  catalogEmpty: boolean;
  query: string;
  normalized: string;
  facets: FilterState;
  filters: Pick<ViewFilters, "setQuery" | "setFacets">;
}) {
  if (!hydrated || shown > 0) return null;
  if (trackCount === 0 && catalogEmpty) {
    const { onImportFile, onScanFolder, onStartWriting, onRunSetup } = live.current;
    const start = tableSeams().renderStartScreen?.({ onImportFile, onScanFolder, onStartWriting, onRunSetup: (step) => onRunSetup?.(step) });
    return start ? <div className="lib-start">{start}</div> : null;
  }
  if (trackCount === 0) {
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
      {hasQuery && isYearOrTempoQuery(normalized) && tableSeams().renderFilterBar && <p>{translate("Years and tempo are not searched. Use the Year filter, or BPM in + Filter.")}</p>}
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
}
