// The row of filter buttons under a search box: Platforms and Year always, every other facet
// while it is set or its popover is open, the "Filter" menu that reaches the rest, and
// "Clear all". It takes its tracks, platforms and facets from the view, so a smaller view
// (the side window) passes fewer facets. One popover is open at a time.

import { useDismiss } from "../../lib/useDismiss";
import { useMemo, useRef, useState, type ReactNode } from "react";
import { translate } from "../../shell/texts";
import type { Track } from "../store";
import { clearFacet, facetActive, facetButtonSummary, facetValues, type Facet } from "./facets";
import { emptyFilterState, hasActiveFilter, type FilterState } from "./filters";
import { BpmPopover, CheckPopover, PlatformsPopover, PresencePopover, StemsPopover, ValuesPopover, type PopoverProps } from "./FacetPopovers";
import { FilterMenu } from "./FilterMenu";
import "./search.css";

export interface FilterBarProps {
  tracks: readonly Track[];
  platforms: readonly { id: string; name: string }[];
  facets: readonly Facet[];
  state: FilterState;
  onChange: (state: FilterState) => void;
  duplicateIds: ReadonlySet<string>;
  // Opens the duplicates panel in its in-catalogue form. Without it the duplicates button
  // opens nothing and only says that the filter is on.
  onOpenDuplicates?: () => void;
}

function popoverOf(facet: Facet, props: PopoverProps): ReactNode {
  switch (facet.kind) {
    case "platform":
      return <PlatformsPopover {...props} />;
    case "list":
    case "attr":
      return <ValuesPopover {...props} />;
    case "presence":
      return <PresencePopover {...props} />;
    case "bpm":
      return <BpmPopover {...props} />;
    case "stems":
      return <StemsPopover {...props} />;
    case "check":
      return <CheckPopover {...props} />;
    case "dup":
      return null;
  }
}

export function FilterBar({ tracks, platforms, facets, state, onChange, duplicateIds, onOpenDuplicates }: FilterBarProps) {
  const [open, setOpen] = useState<string | null>(null);
  const [menu, setMenu] = useState(false);
  const openRef = useRef<HTMLDivElement>(null);

  useDismiss(Boolean(open), openRef, () => setOpen(null));

  const keyFacet = facets.find((f) => f.ref.kind === "list" && f.ref.key === "musicalKey");
  const keyActive = !!keyFacet && facetActive(state, keyFacet);
  const keyOptions = useMemo(() => (keyActive && keyFacet ? facetValues(tracks, keyFacet.ref, duplicateIds) : []), [keyActive, keyFacet, tracks, duplicateIds]);
  const summaryOf = (f: Facet) => facetButtonSummary(state, f, platforms, f === keyFacet ? keyOptions : []);

  const pickFromMenu = (f: Facet) => {
    setMenu(false);
    if (f.kind === "dup") onChange({ ...state, listVals: { ...state.listVals, quality: ["dup"] } });
    else setOpen(f.key);
  };

  const shown = facets.filter((f, i) => i < 2 || facetActive(state, f) || open === f.key);
  const anyActive = hasActiveFilter(state);

  return (
    <div className="filter-bar" role="group" aria-label={translate("Filters")}>
      {shown.map((f) => {
        const active = facetActive(state, f);
        const summary = f.kind === "dup" ? "" : summaryOf(f);
        const isOpen = open === f.key;
        const body = (
          <>
            <span className="facet-label">{f.label}</span>
            {active && summary && (
              <>
                <span className="facet-dot" aria-hidden="true" /> · <span className="facet-summary">{summary}</span>
              </>
            )}
          </>
        );
        const opensNothing = f.kind === "dup" && !onOpenDuplicates;
        return (
          <div key={f.key} className={"facet" + (active ? " is-active" : "")} ref={isOpen ? openRef : undefined}>
            {opensNothing ? (
              <span className="facet-btn is-static">{body}</span>
            ) : (
              <button
                type="button"
                className="facet-btn"
                aria-expanded={f.kind === "dup" ? undefined : isOpen}
                data-dup-opener={f.kind === "dup" ? "" : undefined}
                onClick={() => {
                  setMenu(false);
                  if (f.kind === "dup") onOpenDuplicates?.();
                  else setOpen(isOpen ? null : f.key);
                }}
              >
                {body}
              </button>
            )}
            {active && (
              <button
                type="button"
                className="facet-clear"
                aria-label={translate("Clear {name} filter", { name: f.label })}
                title={translate("Clear {name} filter", { name: f.label })}
                onClick={() => onChange(clearFacet(state, f))}
              >
                ×
              </button>
            )}
            {isOpen &&
              popoverOf(f, { facet: f, tracks, platforms, state, onChange, onClear: () => onChange(clearFacet(state, f)), duplicateIds })}
          </div>
        );
      })}
      <FilterMenu
        open={menu}
        onOpen={(o) => {
          setOpen(null);
          setMenu(o);
        }}
        facets={facets.filter((f) => f.zone !== null || f.kind === "dup")}
        isActive={(f) => facetActive(state, f)}
        summaryOf={summaryOf}
        onPick={pickFromMenu}
      />
      {anyActive && (
        <button type="button" className="filter-clear-all" onClick={() => onChange(emptyFilterState())}>
          {translate("Clear all")}
        </button>
      )}
    </div>
  );
}
