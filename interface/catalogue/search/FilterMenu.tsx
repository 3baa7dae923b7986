// The "Filter" button's menu: every facet of the field layout under its zone's name, and
// duplicates under "Whole catalog", with a field that narrows them by name.

import { useLayoutEffect, useRef, useState } from "react";
import { translate } from "../../shell/texts";
import { fieldZones } from "../fields";
import type { Facet } from "./facets";

export interface FilterMenuProps {
  open: boolean;
  onOpen: (open: boolean) => void;
  // Facets with a zone, and duplicates when the view offers them.
  facets: readonly Facet[];
  isActive: (f: Facet) => boolean;
  summaryOf: (f: Facet) => string;
  onPick: (f: Facet) => void;
}

export function FilterMenu({ open, onOpen, facets, isActive, summaryOf, onPick }: FilterMenuProps) {
  const [search, setSearch] = useState("");
  const root = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    if (!open) {
      setSearch("");
      return;
    }
    const onDown = (e: MouseEvent) => {
      if (e.target instanceof Node && root.current?.contains(e.target)) return;
      onOpen(false);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      onOpen(false);
    };
    document.addEventListener("mousedown", onDown);
    document.addEventListener("keydown", onKey, true);
    return () => {
      document.removeEventListener("mousedown", onDown);
      document.removeEventListener("keydown", onKey, true);
    };
  }, [open, onOpen]);

  const needle = search.trim().toLowerCase();
  const kept = facets.filter((f) => f.label.toLowerCase().includes(needle));
  const groups = [
    ...fieldZones.map((z) => ({ id: z.id, name: translate(z.name), items: kept.filter((f) => f.zone === z.id) })),
    { id: "whole", name: translate("Whole catalog"), items: kept.filter((f) => f.kind === "dup") },
  ].filter((g) => g.items.length > 0);
  const first = groups[0]?.items[0];

  return (
    <div className="filter-menu-wrap" ref={root}>
      <button type="button" className="filter-menu-btn" aria-haspopup="menu" aria-expanded={open} onClick={() => onOpen(!open)}>
        <span aria-hidden="true">+</span> {translate("Filter")}
      </button>
      {open && (
        <div className="filter-menu" role="menu" aria-label={translate("Filter")}>
          <input
            className="facet-search"
            type="search"
            autoFocus
            value={search}
            placeholder={translate("Search fields…")}
            aria-label={translate("Search fields")}
            onChange={(e) => setSearch(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter" && first) {
                e.preventDefault();
                onPick(first);
              }
            }}
          />
          {groups.length === 0 && <p className="facet-none">{translate("No field called that")}</p>}
          {groups.map((g) => (
            <div key={g.id} className="filter-menu-group" role="group" aria-label={g.name}>
              <div className="filter-menu-head">{g.name}</div>
              {g.items.map((f) => {
                const summary = isActive(f) ? summaryOf(f) : "";
                return (
                  <button key={f.key} type="button" role="menuitem" className="filter-menu-item" onClick={() => onPick(f)}>
                    <span>{f.label}</span>
                    {summary && <span className="facet-summary">{summary}</span>}
                  </button>
                );
              })}
            </div>
          ))}
        </div>
      )}
    </div>
  );
}
