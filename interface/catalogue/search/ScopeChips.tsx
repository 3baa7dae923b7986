// The chips inside the search box that say where the search found tracks and narrow the
// results to one place. Two forms: one chip per group, or, when that would crowd the typed
// text, "By name" and a menu of the other groups. The form is chosen by measuring the full
// set, drawn out of sight, against the box.

import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { translate } from "../../shell/texts";
import type { SearchGroup } from "../store";
import { searchGroups, type SearchResults, type SearchScope } from "./search";
import "./search.css";

export const groupLabels: Readonly<Record<SearchGroup, string>> = {
  titles: "Titles",
  names: "Platform names",
  tags: "Tags",
  metadata: "Metadata",
  descriptions: "Descriptions",
  notes: "Notes",
  codes: "Codes",
};

// Room the typed text keeps on each side of it and between it and the chips.
const EDGE_PX = 40;
const GAP_PX = 24;
// The clear button's place at the box's right end.
const CLEAR_PX = 36;
const CHIPS_GAP_PX = 8;

export function chipsForm(boxWidth: number, queryWidth: number, fullChipsWidth: number): "full" | "compact" {
  return EDGE_PX + queryWidth + GAP_PX + fullChipsWidth + EDGE_PX > boxWidth ? "compact" : "full";
}

export interface ScopeChipsProps {
  query: string;
  counts: SearchResults<unknown>["counts"];
  total: number;
  // The scope in force (the chosen one while it finds something).
  scope: SearchScope;
  onScope: (scope: SearchScope) => void;
  box: RefObject<HTMLInputElement | null>;
}

const isOther = (g: SearchGroup) => g !== "titles" && g !== "names";

export function ScopeChips({ query, counts, total, scope, onScope, box }: ScopeChipsProps) {
  const fullRef = useRef<HTMLDivElement>(null);
  const shownRef = useRef<HTMLDivElement>(null);
  const textRef = useRef<HTMLSpanElement>(null);
  const [form, setForm] = useState<"full" | "compact">("full");
  const [menu, setMenu] = useState(false);
  // Bumped when the box changes size, so the form is measured again.
  const [resized, setResized] = useState(0);
  const menuRef = useRef<HTMLDivElement>(null);

  const count = (k: SearchGroup | "byname" | "other") => counts.get(k) ?? 0;
  const groups = searchGroups.filter((g) => count(g) > 0);
  const otherGroups = groups.filter(isOther);
  const noNames = count("byname") === 0;
  const pick = (s: SearchScope) => {
    setMenu(false);
    onScope(scope === s ? null : s);
  };

  useEffect(() => {
    const el = box.current;
    if (!el) return;
    if (typeof ResizeObserver === "undefined") return;
    const ro = new ResizeObserver(() => setResized((n) => n + 1));
    ro.observe(el);
    return () => ro.disconnect();
  }, [box]);

  const groupsKey = groups.map((g) => `${g}:${count(g)}`).join("|");
  useLayoutEffect(() => {
    const el = box.current;
    const full = fullRef.current;
    const text = textRef.current;
    if (!el || !full || !text) return;
    text.style.font = getComputedStyle(el).font;
    setForm(chipsForm(el.getBoundingClientRect().width, text.getBoundingClientRect().width, full.getBoundingClientRect().width));
  }, [box, resized, query, groupsKey, total]);

  // The typed text never runs under the chips.
  useLayoutEffect(() => {
    const el = box.current;
    const shown = shownRef.current;
    if (!el || !shown) return;
    el.style.paddingRight = `${CLEAR_PX + shown.getBoundingClientRect().width + CHIPS_GAP_PX}px`;
  });
  useEffect(() => () => void box.current?.style.removeProperty("padding-right"), [box]);

  useLayoutEffect(() => {
    if (!menu) return;
    const onDown = (e: MouseEvent) => {
      if (e.target instanceof Node && menuRef.current?.contains(e.target)) return;
      setMenu(false);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      setMenu(false);
    };
    document.addEventListener("mousedown", onDown);
    document.addEventListener("keydown", onKey, true);
    return () => {
      document.removeEventListener("mousedown", onDown);
      document.removeEventListener("keydown", onKey, true);
    };
  }, [menu]);

  const chip = (s: SearchScope, label: string, n: number, key: string) => (
    <button key={key} type="button" className="scope-chip" aria-pressed={scope === s} onClick={() => pick(s)}>
      {label} <span className="scope-chip-n">{n}</span>
    </button>
  );
  const all = chip(null, translate("All"), total, "all");
  const noNamesChip = (
    <span key="nonames" className="scope-chip is-none" aria-disabled="true">
      {translate("No names")}
    </span>
  );
  const fullSet = [all, ...(noNames ? [noNamesChip] : []), ...groups.map((g) => chip(g, translate(groupLabels[g]), count(g), g))];

  const otherChosen = scope !== null && scope !== "byname" && (scope === "other" || isOther(scope));
  const otherLabel = scope && scope !== "byname" && scope !== "other" && isOther(scope) ? translate(groupLabels[scope]) : translate("Other fields");
  const otherCount = scope && scope !== "byname" && scope !== "other" && isOther(scope) ? count(scope) : count("other");
  const compactSet = [
    all,
    noNames ? noNamesChip : chip("byname", translate("By name"), count("byname"), "byname"),
    otherGroups.length > 0 && (
      <div key="other" className="scope-other" ref={menuRef}>
        <button type="button" className="scope-chip" aria-pressed={otherChosen} aria-haspopup="menu" aria-expanded={menu} onClick={() => setMenu((m) => !m)}>
          {otherLabel} <span className="scope-chip-n">{otherCount}</span> <span aria-hidden="true">▾</span>
        </button>
        {menu && (
          <div className="scope-menu" role="menu">
            <button type="button" role="menuitemradio" aria-checked={scope === "other"} onClick={() => pick("other")}>
              {translate("All other fields")} <span className="scope-chip-n">{count("other")}</span>
            </button>
            {otherGroups.map((g) => (
              <button key={g} type="button" role="menuitemradio" aria-checked={scope === g} onClick={() => pick(g)}>
                {translate(groupLabels[g])} <span className="scope-chip-n">{count(g)}</span>
              </button>
            ))}
          </div>
        )}
      </div>
    ),
  ];

  return (
    <>
      <div className="scope-chips" role="group" aria-label={translate("Where the search found tracks")} ref={shownRef}>
        {form === "full" ? fullSet : compactSet}
      </div>
      <div className="scope-chips is-measure" aria-hidden="true" ref={fullRef}>
        {fullSet.map((c) => (
          <span key={c.key} className="scope-chip">
            {c.props.children}
          </span>
        ))}
      </div>
      <span className="scope-measure-text" aria-hidden="true" ref={textRef}>
        {query}
      </span>
    </>
  );
}
