// The duplicates panel: the new groups of tracks sharing a name, to keep one by one or
// together, and the kept ones, folded, to show again. It changes no track; keeping and
// showing again are the caller's, which writes the kept store and says so.

import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { translate, translatePlural } from "../../shell/texts";
import { briefLine, type TrackBriefLookup } from "../lists";
import { isGroupKept, newInKeptGroup, type DuplicateGroup, type KeptStore } from "./duplicateGroups";
import "./duplicates.css";

// Elements carrying this attribute open the panel: a press on them is theirs, not an
// outside press that closes it.
export const DUPLICATES_OPENER_ATTR = "data-dup-opener";

export interface DuplicatesPanelProps {
  groups: readonly DuplicateGroup[];
  kept: KeptStore;
  briefOf: TrackBriefLookup;
  // The group the panel was opened on, scrolled into view and highlighted.
  focusKey?: string | null;
  onOpenTrack(id: string): void;
  onKeep(keys: string[]): void;
  onShowAgain(keys: string[]): void;
  // "Show all in the catalog"; absent where the panel already sits in the catalogue.
  onShowAll?: () => void;
  onClose(): void;
}

const tracksCount = (n: number) => translatePlural(n, "{n} track", "{n} tracks");

export function DuplicatesPanel({ groups, kept, briefOf, focusKey = null, onOpenTrack, onKeep, onShowAgain, onShowAll, onClose }: DuplicatesPanelProps) {
  const panel = useRef<HTMLDivElement>(null);
  const fresh = useMemo(() => groups.filter((g) => !isGroupKept(g, kept)), [groups, kept]);
  const keptGroups = useMemo(() => groups.filter((g) => isGroupKept(g, kept)), [groups, kept]);
  const [picked, setPicked] = useState<ReadonlySet<string>>(() => new Set());
  const [keptOpen, setKeptOpen] = useState(() => fresh.length === 0 || keptGroups.some((g) => g.key === focusKey));

  // The selection forgets groups that stop being new.
  const freshKeys = useMemo(() => new Set(fresh.map((g) => g.key)), [fresh]);
  const selected = useMemo(() => [...picked].filter((k) => freshKeys.has(k)), [picked, freshKeys]);
  useEffect(() => {
    if (selected.length !== picked.size) setPicked(new Set(selected));
  }, [selected, picked]);

  // The kept fold opens by itself when the last new group goes.
  const hadFresh = useRef(fresh.length > 0);
  useEffect(() => {
    if (hadFresh.current && fresh.length === 0) setKeptOpen(true);
    hadFresh.current = fresh.length > 0;
  }, [fresh.length]);

  // Opened on a group: the panel takes the keys and shows that group.
  useLayoutEffect(() => {
    panel.current?.focus();
    if (focusKey === null) return;
    const rows = panel.current?.querySelectorAll<HTMLElement>("[data-group-key]") ?? [];
    const row = [...rows].find((r) => r.dataset.groupKey === focusKey);
    row?.scrollIntoView?.({ block: "nearest" });
  }, [focusKey]);

  // A press outside the panel and its openers, or Escape, closes it.
  const closeRef = useRef(onClose);
  closeRef.current = onClose;
  useLayoutEffect(() => {
    const onDown = (e: MouseEvent) => {
      const target = e.target;
      if (!(target instanceof Element)) return;
      if (panel.current?.contains(target) || target.closest(`[${DUPLICATES_OPENER_ATTR}]`)) return;
      closeRef.current();
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      e.stopPropagation();
      closeRef.current();
    };
    document.addEventListener("mousedown", onDown);
    document.addEventListener("keydown", onKey, true);
    return () => {
      document.removeEventListener("mousedown", onDown);
      document.removeEventListener("keydown", onKey, true);
    };
  }, []);

  const allPicked = fresh.length > 0 && selected.length === fresh.length;
  const somePicked = selected.length > 0 && !allPicked;
  const selectAll = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (selectAll.current) selectAll.current.indeterminate = somePicked;
  });

  const toggle = (key: string) =>
    setPicked((prev) => {
      const next = new Set(prev);
      if (!next.delete(key)) next.add(key);
      return next;
    });

  const trackButton = (group: DuplicateGroup, id: string, mark: "new" | "kept" | null) => {
    const brief = briefOf(id);
    const line = brief ? briefLine(brief) : translate("A track");
    const title = brief?.title.trim() ?? "";
    const text = brief && title.toLowerCase() !== group.name.toLowerCase() ? `${title} — ${line}` : line;
    return (
      <li key={id}>
        <button type="button" className="dup-track" onClick={() => onOpenTrack(id)}>
          <span className={"dup-swatch" + (brief?.listColor ? "" : " is-unfiled")} style={brief?.listColor ? { background: brief.listColor } : undefined} aria-hidden="true" />
          <span className="dup-track-text">{text}</span>
          {mark === "new" && <span className="dup-mark is-new">{translate("new")}</span>}
          {mark === "kept" && <span className="dup-mark">{translate("kept before")}</span>}
        </button>
      </li>
    );
  };

  const trackList = (group: DuplicateGroup) => {
    const added = newInKeptGroup(group, kept);
    if (added.length === 0) return <ul className="dup-tracks">{group.ids.map((id) => trackButton(group, id, null))}</ul>;
    const before = group.ids.filter((id) => !added.includes(id));
    return <ul className="dup-tracks">{[...added.map((id) => trackButton(group, id, "new")), ...before.map((id) => trackButton(group, id, "kept"))]}</ul>;
  };

  const groupClass = (g: DuplicateGroup) => "dup-group" + (g.key === focusKey ? " is-focus" : "");

  return (
    <div className="dup-panel" role="dialog" aria-label={translate("Duplicate names")} tabIndex={-1} ref={panel}>
      <div className="dup-head">
        <div className="dup-head-text">
          <h2>{translate("Duplicate names")}</h2>
          <p>{groups.length === 0 ? translate("Every track has its own name.") : translate("Tracks with the same name. Keep the ones you meant to have.")}</p>
        </div>
        <button type="button" className="dup-close" aria-label={translate("Close")} title={translate("Close")} onClick={onClose}>
          ×
        </button>
      </div>

      <div className="dup-body">
        {fresh.length > 0 && (
          <section className="dup-section" aria-label={translate("New duplicates")}>
            <div className="dup-section-head">
              <input
                ref={selectAll}
                type="checkbox"
                aria-label={translate("Select all new duplicates")}
                checked={allPicked}
                onChange={() => setPicked(allPicked ? new Set() : new Set(fresh.map((g) => g.key)))}
              />
              <span className="dup-section-title">{translate("New")}</span>
              <span className="dup-count">{fresh.length}</span>
            </div>
            {fresh.map((g) => (
              <div key={g.key} className={groupClass(g)} data-group-key={g.key}>
                <div className="dup-group-head">
                  <label className="dup-group-name">
                    <input type="checkbox" checked={selected.includes(g.key)} onChange={() => toggle(g.key)} />
                    <span>{g.name}</span>
                  </label>
                  <span className="dup-group-count">{tracksCount(g.ids.length)}</span>
                  <button type="button" className="dup-keep" title={translate("You know about these. The tracks stay as they are.")} onClick={() => onKeep([g.key])}>
                    {g.ids.length === 2 ? translate("Keep both") : translate("Keep all {n}", { n: g.ids.length })}
                  </button>
                </div>
                {trackList(g)}
              </div>
            ))}
          </section>
        )}

        {keptGroups.length > 0 && (
          <section className="dup-section" aria-label={translate("Kept duplicates")}>
            <button type="button" className="dup-fold" aria-expanded={keptOpen} onClick={() => setKeptOpen((o) => !o)}>
              <span className="dup-section-title">{translate("Kept")}</span>
              <span className="dup-count">{keptGroups.length}</span>
              <span className="dup-fold-note">{translate("You know about these")}</span>
            </button>
            {keptOpen &&
              keptGroups.map((g) => (
                <div key={g.key} className={groupClass(g) + " is-kept"} data-group-key={g.key}>
                  <div className="dup-group-head">
                    <span className="dup-group-name">{g.name}</span>
                    <span className="dup-group-count">{tracksCount(g.ids.length)}</span>
                    <button type="button" className="dup-again" onClick={() => onShowAgain([g.key])}>
                      {translate("Show again")}
                    </button>
                  </div>
                  {trackList(g)}
                </div>
              ))}
          </section>
        )}
      </div>

      {groups.length > 0 && (onShowAll || selected.length > 0) && (
        <div className="dup-foot">
          {onShowAll && (
            <button type="button" className="dup-show-all" onClick={onShowAll}>
              {translate("Show all in the catalog")}
            </button>
          )}
          {selected.length > 0 && (
            <button type="button" className="dup-keep-selected" onClick={() => onKeep(selected)}>
              {translate("Keep {n} selected", { n: selected.length })}
            </button>
          )}
        </div>
      )}
    </div>
  );
}
