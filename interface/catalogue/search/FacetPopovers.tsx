// The popover of each kind of facet. Each edits the filter state through `onChange` and
// counts over the view's tracks as the bar gives them (before filtering), so every count
// says how many tracks of the view that choice alone would show.

import { useMemo, useState } from "react";
import { translate, translatePlural } from "../../shell/texts";
import { statusLabels, statusOrder, type Status } from "../statuses";
import type { Track } from "../store";
import { hasCheckMark } from "../fields";
import { emptyCount, facetActive, facetValues, type Facet, type FacetOption } from "./facets";
import { EMPTY_MARK, FILLED_MARK, bpmOf, hasValue, type FilterState } from "./filters";

export interface PopoverProps {
  facet: Facet;
  tracks: readonly Track[];
  platforms: readonly { id: string; name: string }[];
  state: FilterState;
  onChange: (state: FilterState) => void;
  onClear: () => void;
  duplicateIds: ReadonlySet<string>;
}

const toggled = <T,>(list: readonly T[], v: T): T[] => (list.includes(v) ? list.filter((x) => x !== v) : [...list, v]);
const sameSet = <T,>(a: readonly T[], b: readonly T[]) => a.length === b.length && a.every((x) => b.includes(x));

function Row(props: { label: string; count?: number; on: boolean; onToggle: () => void; dot?: string; pinned?: boolean }) {
  return (
    <button
      type="button"
      role="menuitemcheckbox"
      aria-checked={props.on}
      className={"facet-row" + (props.pinned ? " is-pinned" : "")}
      onClick={props.onToggle}
    >
      <span className="facet-row-box" aria-hidden="true">{props.on ? "✓" : ""}</span>
      {props.dot && <span className={`facet-row-dot ${props.dot}`} aria-hidden="true" />}
      <span className="facet-row-label">{props.label}</span>
      {props.count !== undefined && <span className="facet-row-n">{props.count}</span>}
    </button>
  );
}

function SearchField({ value, onChange }: { value: string; onChange: (v: string) => void }) {
  return (
    <input
      className="facet-search"
      type="search"
      value={value}
      placeholder={translate("Search…")}
      aria-label={translate("Search…")}
      onChange={(e) => onChange(e.target.value)}
    />
  );
}

const ClearButton = ({ onClear }: { onClear: () => void }) => (
  <button type="button" className="facet-clear-all" onClick={onClear}>
    {translate("Clear")}
  </button>
);

const NOT_LIVE: readonly Status[] = ["not_uploaded", "pending", "rejected", "not_marked"];
const LIVE: readonly Status[] = ["uploaded"];

export function PlatformsPopover({ platforms, state, onChange, onClear, facet }: PopoverProps) {
  const [search, setSearch] = useState("");
  const hint =
    state.platformIds.length > 0 && state.statuses.length === 0
      ? translate("Pick a status too — platforms alone match every track.")
      : state.statuses.length > 0 && state.platformIds.length === 0
        ? translate("Any platform in one of the chosen statuses. Pick platforms to narrow it.")
        : translate("Show tracks where the chosen platform(s) are in one of the chosen statuses — e.g. “not live yet on Pond5”.");
  const shown = platforms.filter((p) => p.name.toLowerCase().includes(search.trim().toLowerCase()));
  return (
    <div className="facet-pop is-platforms">
      <p className="facet-hint">{hint}</p>
      <div className="facet-columns">
        <div className="facet-col" role="group" aria-label={translate("Platform")}>
          <div className="facet-col-head">{translate("Platform")}</div>
          <SearchField value={search} onChange={setSearch} />
          {shown.length === 0 && <p className="facet-none">{translate("No matches")}</p>}
          {shown.map((p) => (
            <Row key={p.id} label={p.name} on={state.platformIds.includes(p.id)} onToggle={() => onChange({ ...state, platformIds: toggled(state.platformIds, p.id) })} />
          ))}
        </div>
        <div className="facet-col" role="group" aria-label={translate("Status")}>
          <div className="facet-col-head">{translate("Status")}</div>
          <div className="facet-presets">
            <button type="button" aria-pressed={sameSet(state.statuses, NOT_LIVE)} onClick={() => onChange({ ...state, statuses: [...NOT_LIVE] })}>
              {translate("Not live yet")}
            </button>
            <button type="button" aria-pressed={sameSet(state.statuses, LIVE)} onClick={() => onChange({ ...state, statuses: [...LIVE] })}>
              {translate("Live")}
            </button>
          </div>
          {statusOrder.map((s) => (
            <Row
              key={s}
              label={statusLabels[s].label}
              dot={statusLabels[s].className}
              on={state.statuses.includes(s)}
              onToggle={() => onChange({ ...state, statuses: toggled(state.statuses, s) })}
            />
          ))}
        </div>
      </div>
      {facetActive(state, facet) && <ClearButton onClear={onClear} />}
    </div>
  );
}

export function ValuesPopover({ facet, tracks, state, onChange, onClear, duplicateIds }: PopoverProps) {
  const [search, setSearch] = useState("");
  const ref = facet.ref;
  const options = useMemo(() => facetValues(tracks, ref, duplicateIds), [tracks, ref, duplicateIds]);
  if (ref.kind !== "list" && ref.kind !== "attr") return null;
  const chosen = (ref.kind === "list" ? state.listVals[ref.key] : state.attrVals[ref.listId]) ?? [];
  const set = (values: string[]) =>
    onChange(
      ref.kind === "list"
        ? { ...state, listVals: { ...state.listVals, [ref.key]: values } }
        : { ...state, attrVals: { ...state.attrVals, [ref.listId]: values } },
    );
  const limit = ref.kind === "list" && ref.key === "year" ? 12 : 8;
  const needle = search.trim().toLowerCase();
  const shown = needle ? options.filter((o: FacetOption) => o.label.toLowerCase().includes(needle)) : options;
  const isKey = ref.kind === "list" && ref.key === "musicalKey";
  return (
    <div className="facet-pop" role="menu" aria-label={facet.label}>
      <Row pinned label={facet.emptyLabel ?? ""} count={emptyCount(tracks, ref)} on={chosen.includes(EMPTY_MARK)} onToggle={() => set(toggled(chosen, EMPTY_MARK))} />
      {isKey && (
        <Row
          pinned
          label={facet.filledLabel ?? ""}
          count={tracks.filter((t) => hasValue(t, "musicalKey")).length}
          on={chosen.includes(FILLED_MARK)}
          onToggle={() => set(toggled(chosen, FILLED_MARK))}
        />
      )}
      {options.length > limit && <SearchField value={search} onChange={setSearch} />}
      {shown.length === 0 && options.length > 0 && <p className="facet-none">{translate("No matches")}</p>}
      <div className="facet-options">
        {shown.map((o) => (
          <Row key={o.value} label={o.label} count={o.count} on={chosen.includes(o.value)} onToggle={() => set(toggled(chosen, o.value))} />
        ))}
      </div>
      {facetActive(state, facet) && <ClearButton onClear={onClear} />}
    </div>
  );
}

export function PresencePopover({ facet, tracks, state, onChange }: PopoverProps) {
  if (facet.ref.kind !== "presence") return null;
  const key = facet.ref.key;
  const filled = tracks.filter((t) => hasValue(t, key)).length;
  const choose = (v: "empty" | "filled") => {
    const presence = { ...state.presence };
    if (presence[key] === v) delete presence[key];
    else presence[key] = v;
    onChange({ ...state, presence });
  };
  return (
    <div className="facet-pop" role="menu" aria-label={facet.label}>
      <Row label={facet.emptyLabel ?? ""} count={tracks.length - filled} on={state.presence[key] === "empty"} onToggle={() => choose("empty")} />
      <Row label={facet.filledLabel ?? ""} count={filled} on={state.presence[key] === "filled"} onToggle={() => choose("filled")} />
    </div>
  );
}

// A decimal number with a comma read as a point; nothing for blank or unreadable text.
export function readDecimal(text: string): number | undefined {
  const t = text.trim().replace(",", ".");
  if (t === "") return undefined;
  const n = Number(t);
  return Number.isFinite(n) ? n : undefined;
}

const shownNumber = (n: number | undefined) => (n === undefined ? "" : String(n));

export function BpmPopover({ facet, tracks, state, onChange }: PopoverProps) {
  const [from, setFrom] = useState(shownNumber(state.bpm?.min));
  const [to, setTo] = useState(shownNumber(state.bpm?.max));
  const emptyOn = state.presence.bpm === "empty";
  const setRange = (nextFrom: string, nextTo: string) => {
    const min = readDecimal(nextFrom);
    const max = readDecimal(nextTo);
    const presence = { ...state.presence };
    delete presence.bpm;
    const next: FilterState = { ...state, presence };
    if (min === undefined && max === undefined) delete next.bpm;
    else next.bpm = { ...(min !== undefined ? { min } : {}), ...(max !== undefined ? { max } : {}) };
    onChange(next);
  };
  const toggleEmpty = () => {
    const presence = { ...state.presence };
    const next: FilterState = { ...state, presence };
    delete next.bpm;
    if (emptyOn) delete presence.bpm;
    else {
      presence.bpm = "empty";
      setFrom("");
      setTo("");
    }
    onChange(next);
  };
  const range = state.bpm;
  const inRange = range
    ? tracks.filter((t) => {
        const b = bpmOf(t);
        return b !== undefined && (range.min === undefined || b >= range.min) && (range.max === undefined || b <= range.max);
      }).length
    : 0;
  return (
    <div className="facet-pop is-bpm" role="group" aria-label={facet.label}>
      <Row pinned label={facet.emptyLabel ?? ""} count={emptyCount(tracks, facet.ref)} on={emptyOn} onToggle={toggleEmpty} />
      <div className="facet-bpm-fields">
        <label>
          <span>{translate("From")}</span>
          <input
            autoFocus
            inputMode="decimal"
            aria-label={translate("BPM from")}
            value={from}
            onChange={(e) => {
              setFrom(e.target.value);
              setRange(e.target.value, to);
            }}
          />
        </label>
        <label>
          <span>{translate("To")}</span>
          <input
            inputMode="decimal"
            aria-label={translate("BPM to")}
            value={to}
            onChange={(e) => {
              setTo(e.target.value);
              setRange(from, e.target.value);
            }}
          />
        </label>
      </div>
      {range && <p className="facet-count">{translatePlural(inRange, "{n} tracks in this range", "{n} tracks in this range")}</p>}
    </div>
  );
}

export function StemsPopover({ facet, state, onChange }: PopoverProps) {
  const choose = (v: boolean) => {
    const next = { ...state };
    if (state.stems === v) delete next.stems;
    else next.stems = v;
    onChange(next);
  };
  return (
    <div className="facet-pop" role="menu" aria-label={facet.label}>
      <Row label={translate("Stems included")} on={state.stems === true} onToggle={() => choose(true)} />
      <Row label={translate("No stems")} on={state.stems === false} onToggle={() => choose(false)} />
    </div>
  );
}

export function CheckPopover({ facet, tracks, state, onChange }: PopoverProps) {
  if (facet.ref.kind !== "check") return null;
  const id = facet.ref.checkId;
  const done = tracks.filter((t) => hasCheckMark(t.attributes, id)).length;
  const choose = (v: boolean) => {
    const checks = { ...state.checks };
    if (checks[id] === v) delete checks[id];
    else checks[id] = v;
    onChange({ ...state, checks });
  };
  return (
    <div className="facet-pop" role="menu" aria-label={facet.label}>
      <Row label={translate("Done")} count={done} on={state.checks[id] === true} onToggle={() => choose(true)} />
      <Row label={translate("Not yet")} count={tracks.length - done} on={state.checks[id] === false} onToggle={() => choose(false)} />
    </div>
  );
}
