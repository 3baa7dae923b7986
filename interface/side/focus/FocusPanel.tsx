// Focus mode: the catalogue tracks of one list with the status dots of the platforms the
// user is uploading to. The window never writes the catalogue: a status change patches the
// shown snapshot and asks the main window ("side:set"), whose next snapshot is the truth.

import { useEffect, useMemo, useRef, useState } from "react";
import { barFacets, emptyFilterState, FilterBar, filterFacets, hasActiveFilter, normalizeQuery, passesNormalized, type FilterState } from "../../catalogue/search";
import { useFieldLayout } from "../../catalogue/fields";
import { platformHead } from "../../catalogue/platforms";
import { statusLabels, toggleStatus, type Status } from "../../catalogue/statuses";
import { StatusDot, useStatusPicker } from "../../catalogue/table";
import type { Track } from "../../catalogue/store";
import { translate } from "../../shell/texts";
import { SideHeader } from "../header";
import type { SideData, SideStatusChange } from "../window";
import { readChosenPlatforms, readFocusList, setFocusList, writeChosenPlatforms } from "./focusSettings";
import { chosenPlatforms, focusListName, focusPlatforms, focusTracks, offeredLists, shownFocusList, statusOn, toggleChosen } from "./focusModel";
import { ListMenu, PlatformMenu, PlatformToggles } from "./FocusMenus";
import "./focus.css";

export interface FocusPanelProps {
  data: SideData | null;
  // Apply one status change: the window patches its snapshot and tells the main window.
  onSetStatus(change: SideStatusChange): void;
}

const noDuplicates: ReadonlySet<string> = new Set();

export function FocusPanel({ data, onSetStatus }: FocusPanelProps) {
  const mountedAt = useRef(Date.now());
  const [stored, setStored] = useState(readFocusList);
  const [chosenByValue, setChosenByValue] = useState<Record<string, string[]>>({});
  const [query, setQuery] = useState("");
  const [filter, setFilter] = useState<FilterState>(emptyFilterState);
  const [menu, setMenu] = useState<"list" | "platforms" | null>(null);
  const layout = useFieldLayout();
  const facets = useMemo(() => barFacets(filterFacets(layout), [], false), [layout]);

  const offered = useMemo(() => offeredLists(data ?? { lists: [], tracks: [] }), [data]);
  const current = data ? shownFocusList(stored, offered) : stored;
  const name = focusListName(current, data?.lists ?? []);
  const tracks = useMemo(() => (data ? focusTracks(current, data.tracks) : []), [data, current]);
  const listPlatforms = useMemo(() => (data ? focusPlatforms(current, data) : []), [data, current]);
  const chosenIds = chosenByValue[current] ?? readChosenPlatforms(current);
  const chosen = chosenPlatforms(listPlatforms, chosenIds);

  const searching = query.trim() !== "" || hasActiveFilter(filter);
  const rows = useMemo(() => {
    const q = normalizeQuery(query);
    return tracks.filter((t) => passesNormalized(t, q, filter, noDuplicates));
  }, [tracks, query, filter]);

  const pickList = (value: string) => {
    setFocusList(value);
    setStored(value);
    setChosenByValue((m) => ({ ...m, [value]: readChosenPlatforms(value) }));
    setQuery("");
    setFilter(emptyFilterState());
    setMenu(null);
  };

  // A request from the main window's list menu, made after this panel mounted. An older
  // one opened this window, which read the stored list at mount already.
  const lastRequest = useRef<number | null>(null);
  const request = data?.focusRequest ?? null;
  useEffect(() => {
    if (!request || request.n === lastRequest.current) return;
    lastRequest.current = request.n;
    if (request.n >= mountedAt.current) pickList(request.listId);
    // Only a new request number acts.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [request?.n]);

  const storeChosen = (ids: string[]) => {
    writeChosenPlatforms(current, ids);
    setChosenByValue((m) => ({ ...m, [current]: ids }));
  };
  const toggle = (id: string) => storeChosen(toggleChosen(listPlatforms, chosen.map((p) => p.id), id));

  const picker = useStatusPicker<{ trackId: string; platformId: string }>({
    variant: "glyph",
    onPick: (target, status) => onSetStatus({ ...target, status }),
  });

  const countNote = searching ? translate("{rows} of {total}", { rows: rows.length, total: tracks.length }) : String(rows.length);

  return (
    <>
      <SideHeader count={countNote}>
        <ListMenu
          current={current}
          name={name}
          offered={offered}
          open={menu === "list"}
          onOpen={(o) => setMenu(o ? "list" : null)}
          onPick={pickList}
        />
      </SideHeader>
      {data && listPlatforms.length > 0 && (
        <div className="focus-tools">
          <input
            type="search"
            className="focus-search"
            placeholder={translate("Search…")}
            aria-label={translate("Search tracks")}
            value={query}
            onChange={(e) => setQuery(e.target.value)}
          />
          <FilterBar tracks={tracks} platforms={listPlatforms} facets={facets} state={filter} onChange={setFilter} duplicateIds={noDuplicates} />
          {chosen.length > 0 && (
            <div className="focus-platformbar">
              <PlatformMenu
                listPlatforms={listPlatforms}
                chosen={chosen}
                open={menu === "platforms"}
                onOpen={(o) => setMenu(o ? "platforms" : null)}
                onToggle={toggle}
                onClear={() => storeChosen([])}
              />
              <span className="focus-heads" aria-hidden="true">
                {chosen.map((p) => (
                  <span key={p.id} className="focus-head">
                    {platformHead(p)}
                  </span>
                ))}
              </span>
            </div>
          )}
        </div>
      )}
      <div className="focus-rows">
        {data === null ? (
          <p className="side-note">{translate("Opening…")}</p>
        ) : listPlatforms.length === 0 ? (
          <p className="side-note">{translate("{name} has no platforms. Pick another list above, or add platforms to it in the catalog.", { name })}</p>
        ) : chosen.length === 0 ? (
          <div className="focus-start">
            <h2>{translate("Which platforms are you uploading to?")}</h2>
            <p>{translate("Pick one or two — only their statuses show here.")}</p>
            <PlatformToggles platforms={listPlatforms} chosen={[]} onToggle={toggle} />
          </div>
        ) : rows.length === 0 ? (
          <p className="side-note">{searching ? translate("No tracks match the search or filters.") : translate("No tracks in {name} yet.", { name })}</p>
        ) : (
          rows.map((t) => (
            <FocusRow
              key={t.id}
              track={t}
              platforms={chosen}
              openTarget={picker.openTarget}
              onToggle={(platformId, status) => onSetStatus({ trackId: t.id, platformId, status: toggleStatus(status) })}
              onOpenPicker={(platformId, status, rect) => picker.open({ trackId: t.id, platformId }, status, rect)}
              onDragPick={picker.dragPick}
            />
          ))
        )}
      </div>
      {picker.pop}
    </>
  );
}

interface FocusRowProps {
  track: Track;
  platforms: readonly { id: string; name: string }[];
  openTarget: { trackId: string; platformId: string } | null;
  onToggle(platformId: string, status: Status): void;
  onOpenPicker(platformId: string, status: Status, rect: DOMRect): void;
  onDragPick(status: Status | null): void;
}

function FocusRow({ track, platforms, openTarget, onToggle, onOpenPicker, onDragPick }: FocusRowProps) {
  const title = track.title.trim() || translate("Untitled");
  return (
    <div className="focus-row" data-track={track.id}>
      <span className="focus-title" title={title}>
        {title}
      </span>
      {platforms.map((p) => {
        const status = statusOn(track, p.id);
        const label = `${p.name}: ${statusLabels[status].label}`;
        return (
          <StatusDot
            key={p.id}
            status={status}
            ariaLabel={label}
            title={label}
            dataCol={p.id}
            expanded={openTarget?.trackId === track.id && openTarget.platformId === p.id}
            onQuickToggle={() => onToggle(p.id, status)}
            onOpenPicker={(rect) => onOpenPicker(p.id, status, rect)}
            onDragPick={onDragPick}
          />
        );
      })}
    </div>
  );
}
