// The chip picker of a vocabulary list: favourites first, then the track's other values;
// "+" opens a search over the list's library, which typing can grow.

import { useRef, useState } from "react";
import { translate } from "../../shell/texts";
import { loadCustomValues, loadFavouriteValues, saveCustomValues } from "../fields";
import { useContextMenu } from "../menus";
import { HighlightText } from "../search";

const lower = (s: string) => s.trim().toLowerCase();

export interface AddResult {
  // The track's values after the add (unchanged when it already carried the text).
  values: string[];
  // The text to append to the list's own values, when it goes into the library.
  toLibrary: string | null;
}

// Adding a typed text: the library's or the track's own form wins over the typed case.
export function addVocabText(typed: string, library: readonly string[], values: readonly string[], intoLibrary: boolean): AddResult | null {
  const text = typed.trim();
  if (!text) return null;
  const key = lower(text);
  const inLibrary = library.find((v) => lower(v) === key);
  const onTrack = values.find((v) => lower(v) === key);
  if (onTrack) return { values: [...values], toLibrary: null };
  const used = inLibrary ?? text;
  return { values: [...values, used], toLibrary: intoLibrary && !inLibrary ? text : null };
}

export function appendCustomValue(listId: string, text: string): void {
  const custom = loadCustomValues();
  const own = custom[listId] ?? [];
  if (own.some((v) => lower(v) === lower(text))) return;
  saveCustomValues({ ...custom, [listId]: [...own, text] });
}

export interface VocabPickerProps {
  listId: string;
  label: string;
  values: string[];
  onChange(values: string[]): void;
  // The list's library: built-in, own and in-use values, sorted.
  options: string[];
  onFind?(value: string): void;
  onCopy(value: string): void;
  query?: string;
  disabled?: boolean;
}

export function VocabPicker(p: VocabPickerProps) {
  const openMenu = useContextMenu();
  const [adding, setAdding] = useState(false);
  const [typed, setTyped] = useState("");
  const plus = useRef<HTMLButtonElement>(null);
  const box = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const favourites = loadFavouriteValues()[p.listId] ?? [];
  const carried = new Set(p.values.map(lower));
  const chips = [...favourites, ...p.values.filter((v) => !favourites.some((f) => lower(f) === lower(v)))];
  const lowLabel = p.label.toLowerCase();
  const chipKeys = new Set(chips.map(lower));
  const needle = lower(typed);
  const suggestions = p.options.filter((v) => !chipKeys.has(lower(v)) && lower(v).includes(needle));
  const offerNew = needle !== "" && !p.options.some((v) => lower(v) === needle) && !carried.has(needle);

  const toggle = (value: string) =>
    p.onChange(carried.has(lower(value)) ? p.values.filter((v) => lower(v) !== lower(value)) : [...p.values, value]);

  const add = (text: string, intoLibrary: boolean) => {
    const result = addVocabText(text, p.options, p.values, intoLibrary);
    setTyped("");
    box.current?.focus();
    if (!result) return;
    if (result.toLibrary) appendCustomValue(p.listId, result.toLibrary);
    if (result.values.length !== p.values.length) p.onChange(result.values);
  };

  const close = () => {
    setTyped("");
    setAdding(false);
    plus.current?.focus();
  };

  const moveIn = (el: HTMLElement, step: number) => {
    const items = [...(list.current?.querySelectorAll<HTMLButtonElement>("button") ?? [])];
    if (!items.length) return;
    const at = items.indexOf(el as HTMLButtonElement);
    items[(at + step + items.length) % items.length].focus();
  };

  const findable = ["genre", "subgenre", "mood", "theme"].includes(p.listId) && p.onFind;
  return (
    <div className="vocab" data-list={p.listId}>
      {chips.map((value) => {
        const on = carried.has(lower(value));
        return (
          <button
            key={value}
            type="button"
            className={`vocab-chip${on ? " on" : ""}`}
            aria-pressed={on}
            disabled={p.disabled}
            data-fill={value}
            onClick={() => toggle(value)}
            onContextMenu={(e) => {
              e.preventDefault();
              openMenu(e, {
                title: value,
                items: [
                  ...(findable
                    ? [{ id: "find", label: translate("Find tracks with this {label}", { label: lowLabel }), onSelect: () => p.onFind?.(value) }]
                    : []),
                  { id: "copy", label: translate("Copy value"), onSelect: () => p.onCopy(value) },
                  "sep",
                  {
                    id: "remove",
                    label: translate("Remove from track"),
                    disabled: !on,
                    note: on ? undefined : translate("Not on this track."),
                    onSelect: () => toggle(value),
                  },
                ],
              });
            }}
          >
            <HighlightText text={value} query={p.query ?? ""} />
          </button>
        );
      })}
      {!adding ? (
        <button
          ref={plus}
          type="button"
          className="vocab-plus"
          disabled={p.disabled}
          title={translate("Add {label}", { label: lowLabel })}
          aria-label={translate("Add {label}", { label: lowLabel })}
          onClick={() => setAdding(true)}
        >
          +
        </button>
      ) : (
        <div className="vocab-add">
          <input
            ref={box}
            autoFocus
            value={typed}
            placeholder={translate("add from library…")}
            aria-label={translate("Add {label} from the library", { label: lowLabel })}
            onChange={(e) => setTyped(e.target.value)}
            onBlur={(e) => {
              if (!typed.trim() && !list.current?.contains(e.relatedTarget as Node)) setAdding(false);
            }}
            onKeyDown={(e) => {
              if (e.key === "Enter") {
                e.preventDefault();
                const exact = p.options.find((v) => lower(v) === needle);
                add(exact ?? typed, true);
              } else if (e.key === "Escape") {
                e.preventDefault();
                e.stopPropagation();
                close();
              } else if (e.key === "ArrowDown") {
                e.preventDefault();
                list.current?.querySelector<HTMLButtonElement>("button")?.focus();
              }
            }}
          />
          <div
            ref={list}
            className="vocab-suggest"
            role="listbox"
            onKeyDown={(e) => {
              if (e.key === "ArrowDown" || e.key === "ArrowUp") {
                e.preventDefault();
                moveIn(e.target as HTMLElement, e.key === "ArrowDown" ? 1 : -1);
              } else if (e.key === "Escape") {
                e.preventDefault();
                e.stopPropagation();
                box.current?.focus();
              }
            }}
          >
            {suggestions.map((v) => (
              <button key={v} type="button" role="option" aria-selected={false} onMouseDown={(e) => e.preventDefault()} onClick={() => add(v, false)}>
                {v}
              </button>
            ))}
            {offerNew && (
              <button type="button" role="option" aria-selected={false} onMouseDown={(e) => e.preventDefault()} onClick={() => add(typed, true)}>
                {translate("+ Add “{value}” to the library", { value: typed.trim() })}
              </button>
            )}
            {suggestions.length === 0 && !offerNew && (
              <p className="vocab-empty">
                {p.options.length === 0 ? translate("This list is empty — type a value to start it.") : translate("Everything in this list is already on the track.")}
              </p>
            )}
          </div>
        </div>
      )}
    </div>
  );
}
