// The version picker: the current item's label, and with several items a pill that opens
// the list of versions (or stems) above it.

import { useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore, type KeyboardEvent } from "react";
import { formatClock, versionOfCount } from "../../files/player";
import { Icon } from "../../lib/icons";
import { reducedMotion } from "../frame";
import { keysLabelOf, onShortcutsChange } from "../shortcuts";
import { translate } from "../texts";
import { usePlayer, usePlayerSlice } from "./usePlayer";

const LEAVE_MS = 160;

function useCut<T extends HTMLElement>(text: string): [React.RefObject<T | null>, boolean] {
  const ref = useRef<T>(null);
  const [cut, setCut] = useState(false);
  useLayoutEffect(() => {
    const el = ref.current;
    setCut(!!el && el.scrollWidth > el.clientWidth);
  }, [text]);
  return [ref, cut];
}

function Row({ label, secs, selected, settled, cursor, onPick, rowRef }: {
  label: string;
  secs: number | null;
  selected: boolean;
  settled: boolean;
  cursor: boolean;
  onPick(): void;
  rowRef(el: HTMLDivElement | null): void;
}) {
  const [labelRef, cut] = useCut<HTMLSpanElement>(label);
  return (
    <div
      ref={rowRef}
      role="option"
      aria-selected={selected}
      tabIndex={cursor ? 0 : -1}
      className={"ply-vp-row" + (selected ? " is-current" : "") + (settled ? " is-settled" : "") + (cursor ? " is-cursor" : "")}
      onClick={onPick}
    >
      <span className="ply-vp-mark" aria-hidden="true" />
      <span ref={labelRef} className="ply-vp-label" title={cut ? label : undefined}>
        {label}
      </span>
      <span className="ply-vp-len">{secs === null ? "—" : formatClock(secs)}</span>
    </div>
  );
}

export function VersionPicker({ narrow }: { narrow: boolean }) {
  const p = usePlayer();
  const items = usePlayerSlice((s) => s.items);
  const index = usePlayerSlice((s) => s.index);
  const trackId = usePlayerSlice((s) => s.trackId);
  const [open, setOpen] = useState(false);
  const [leaving, setLeaving] = useState(false);
  const [cursor, setCursor] = useState(index);
  // The highlight slides to the current row; its mark takes the accent once it arrives.
  const [highlight, setHighlight] = useState<{ top: number; height: number } | null>(null);
  const [settled, setSettled] = useState(index);
  const root = useRef<HTMLDivElement>(null);
  const pill = useRef<HTMLButtonElement>(null);
  const rows = useRef<(HTMLDivElement | null)[]>([]);
  const leaveTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const current = items[index];
  const [pillLabelRef, pillCut] = useCut<HTMLSpanElement>(current?.label ?? "");
  const [plainRef, plainCut] = useCut<HTMLSpanElement>(current?.label ?? "");
  const stems = items[0]?.kind === "stem";
  const hint = useSyncExternalStore(onShortcutsChange, () => keysLabelOf("next-version"));
  const listName = stems ? translate("Stems") : translate("Versions");

  const close = (refocus: boolean) => {
    setOpen(false);
    if (refocus) pill.current?.focus();
    if (reducedMotion()) return;
    setLeaving(true);
    if (leaveTimer.current) clearTimeout(leaveTimer.current);
    leaveTimer.current = setTimeout(() => setLeaving(false), LEAVE_MS);
  };

  // Another track closes the list at once.
  useEffect(() => {
    setOpen(false);
    setLeaving(false);
  }, [trackId]);
  useEffect(() => () => void (leaveTimer.current && clearTimeout(leaveTimer.current)), []);

  useEffect(() => {
    if (!open) return;
    const onDown = (e: PointerEvent) => {
      if (root.current && e.target instanceof Node && !root.current.contains(e.target)) close(false);
    };
    document.addEventListener("pointerdown", onDown, true);
    return () => document.removeEventListener("pointerdown", onDown, true);
  }, [open]);

  useLayoutEffect(() => {
    if (!open) return setHighlight(null);
    const row = rows.current[index];
    if (row) setHighlight({ top: row.offsetTop, height: row.offsetHeight });
    if (reducedMotion()) return setSettled(index);
    const timer = setTimeout(() => setSettled(index), LEAVE_MS);
    return () => clearTimeout(timer);
  }, [open, index]);

  useEffect(() => {
    if (!open) return;
    const row = rows.current[cursor];
    row?.focus();
    row?.scrollIntoView?.({ block: "nearest" });
  }, [open, cursor]);

  if (!current) return null;
  if (items.length === 1) {
    return (
      <span ref={plainRef} className="ply-vp-plain" title={plainCut ? current.label : undefined}>
        {current.label}
      </span>
    );
  }

  const line = versionOfCount(items, index);
  const label = stems
    ? translate("Version: {line}. Show all stems", { line })
    : translate("Version: {line}. Show all versions", { line });
  const tooltip =
    (pillCut ? `${label}\n` : "") + listName + (hint ? ` ${translate("({hint} next)", { hint })}` : "");

  const pick = (i: number) => {
    setCursor(i);
    p.pickVersion(i);
  };
  const onListKey = (e: KeyboardEvent) => {
    const last = items.length - 1;
    let handled = true;
    if (e.key === "ArrowDown") setCursor((c) => Math.min(last, c + 1));
    else if (e.key === "ArrowUp") setCursor((c) => Math.max(0, c - 1));
    else if (e.key === "Home") setCursor(0);
    else if (e.key === "End") setCursor(last);
    else if (e.key === "Enter" || e.key === " ") pick(cursor);
    else if (e.key === "Escape") close(true);
    else if (e.key === "Tab") {
      close(false);
      handled = false;
    } else if ([...e.key].length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey) {
      const ch = e.key.toLowerCase();
      let found = -1;
      for (let k = 1; k <= items.length; k++) {
        const i = (cursor + k) % items.length;
        if (items[i].label.toLowerCase().startsWith(ch)) {
          found = i;
          break;
        }
      }
      if (found < 0) return;
      setCursor(found);
    } else handled = false;
    if (handled) {
      e.preventDefault();
      e.stopPropagation();
    }
  };

  return (
    <div ref={root} className={"ply-vp" + (narrow ? " is-narrow" : "")}>
      {(open || leaving) && (
        <div
          role="listbox"
          aria-label={listName}
          className={"ply-vp-list" + (open ? "" : " is-leaving")}
          onKeyDown={onListKey}
        >
          {highlight && (
            <span className="ply-vp-highlight" style={{ top: highlight.top, height: highlight.height }} aria-hidden="true" />
          )}
          {items.map((item, i) => (
            <Row
              key={item.id}
              label={item.label}
              secs={item.secs}
              selected={i === index}
              settled={i === index && settled === index}
              cursor={i === cursor}
              onPick={() => pick(i)}
              rowRef={(el) => void (rows.current[i] = el)}
            />
          ))}
        </div>
      )}
      <button
        ref={pill}
        type="button"
        className="ply-vp-pill"
        aria-label={label}
        aria-haspopup="listbox"
        aria-expanded={open}
        title={open ? undefined : tooltip}
        onClick={() => {
          if (open) close(true);
          else {
            setCursor(index);
            setOpen(true);
          }
        }}
      >
        <span ref={pillLabelRef} className="ply-vp-pill-label">
          {current.label}
        </span>
        <Icon name="chevron-up" size={12} />
      </button>
    </div>
  );
}
