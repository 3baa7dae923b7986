// The date control of the card and of Add track: a button showing the date that opens a
// small calendar with a typed box, month and year steps, a Monday-first grid and coarse
// choices (the whole month, the year only).

import { useLayoutEffect, useRef, useState } from "react";
import { today } from "../../lib/dates";
import { currentLanguage, translate } from "../../shell/texts";
import { describeDateText, formatDate, formatDateShort, monthName, parseDateText, type DateValue } from "./dates";

const EN_HEADS = ["M", "T", "W", "T", "F", "S", "S"];
const RU_HEADS = ["пн", "вт", "ср", "чт", "пт", "сб", "вс"];
const WIDTH = 268;
const HEIGHT = 340;
const pad = (n: number) => String(n).padStart(2, "0");

export interface DatePickerProps {
  value: DateValue | null;
  onChange(value: DateValue | null): void;
  placeholder?: string;
  label?: string;
  tooltip?: boolean;
  short?: boolean;
  className?: string;
  before?: React.ReactNode;
  after?: React.ReactNode;
}

// Where the popup goes: under the trigger, or above it when it would reach the bottom.
export function placePopup(trigger: DOMRect, view: { width: number; height: number }): { left: number; top: number } {
  const left = Math.max(12, Math.min(trigger.left, view.width - WIDTH - 12));
  const below = trigger.bottom + 6;
  if (below + HEIGHT > view.height - 12) return { left, top: Math.max(12, trigger.top - 6 - HEIGHT) };
  return { left, top: below };
}

export function DatePicker({ value, onChange, placeholder, label, tooltip = true, short = false, className, before, after }: DatePickerProps) {
  const [open, setOpen] = useState(false);
  const trigger = useRef<HTMLButtonElement>(null);
  const shownText = value ? (short ? formatDateShort : formatDate)(value.iso, value.precision) : "";
  const labelText = label ?? translate("Date written");
  return (
    <>
      <button
        type="button"
        ref={trigger}
        className={`date-trigger ${className ?? ""}`}
        aria-label={labelText}
        title={tooltip ? labelText : undefined}
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      >
        {before}
        <span className={value ? "" : "date-empty"}>{shownText || (placeholder ?? translate("Add date"))}</span>
        {after}
      </button>
      {open && (
        <DatePopup
          value={value}
          trigger={trigger}
          onClose={() => {
            setOpen(false);
            trigger.current?.focus();
          }}
          onPick={(v) => {
            setOpen(false);
            trigger.current?.focus();
            onChange(v);
          }}
        />
      )}
    </>
  );
}

function DatePopup({
  value,
  trigger,
  onClose,
  onPick,
}: {
  value: DateValue | null;
  trigger: React.RefObject<HTMLButtonElement | null>;
  onClose(): void;
  onPick(v: DateValue | null): void;
}) {
  const now = today();
  const start = value?.iso ?? now;
  const [year, setYear] = useState(Number(start.slice(0, 4)) || Number(now.slice(0, 4)));
  const [month, setMonth] = useState(Number(start.slice(5, 7)) || 1);
  const [typed, setTyped] = useState(value ? formatDate(value.iso, value.precision) : "");
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  const box = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    const r = trigger.current?.getBoundingClientRect();
    if (r) setPlace(placePopup(r, { width: window.innerWidth, height: window.innerHeight }));
    input.current?.select();
  }, [trigger]);

  useLayoutEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      e.stopImmediatePropagation();
      onClose();
    };
    const onDown = (e: MouseEvent) => {
      const t = e.target as Node;
      if (box.current?.contains(t) || trigger.current?.contains(t)) return;
      onClose();
    };
    const onScroll = (e: Event) => {
      if (box.current?.contains(e.target as Node)) return;
      onClose();
    };
    window.addEventListener("keydown", onKey, true);
    document.addEventListener("mousedown", onDown, true);
    window.addEventListener("scroll", onScroll, true);
    return () => {
      window.removeEventListener("keydown", onKey, true);
      document.removeEventListener("mousedown", onDown, true);
      window.removeEventListener("scroll", onScroll, true);
    };
  }, [onClose, trigger]);

  const step = (months: number) => {
    const k = year * 12 + (month - 1) + months;
    setYear(Math.floor(k / 12));
    setMonth((k % 12) + 1);
  };
  const reading = describeDateText(typed);
  const first = new Date(year, month - 1, 1).getDay();
  const blanks = (first + 6) % 7;
  const days = new Date(year, month, 0).getDate();
  const heads = currentLanguage() === "ru" ? RU_HEADS : EN_HEADS;
  const dayIso = (d: number) => `${year}-${pad(month)}-${pad(d)}`;

  return (
    <div
      className="date-popup"
      role="dialog"
      aria-label={translate("Pick a date")}
      ref={box}
      style={{ position: "fixed", width: WIDTH, left: place?.left ?? 12, top: place?.top ?? 12 }}
    >
      <input
        ref={input}
        className={reading.bad ? "date-typed bad" : "date-typed"}
        value={typed}
        placeholder="2026 · March 2026 · 12.03.2026"
        aria-label={translate("Type a date")}
        onChange={(e) => setTyped(e.target.value)}
        onKeyDown={(e) => {
          if (e.key !== "Enter") return;
          const v = parseDateText(typed);
          if (v) onPick(v);
        }}
      />
      {reading.text && <div className={reading.bad ? "date-reading bad" : "date-reading"}>{reading.text}</div>}
      <div className="date-head">
        <button type="button" aria-label={translate("Previous month")} title={translate("Previous month")} onClick={() => step(-1)}>‹</button>
        <span>{monthName(month)}</span>
        <button type="button" aria-label={translate("Next month")} title={translate("Next month")} onClick={() => step(1)}>›</button>
        <button type="button" aria-label={translate("Previous year")} title={translate("Previous year")} onClick={() => step(-12)}>‹</button>
        <span>{year}</span>
        <button type="button" aria-label={translate("Next year")} title={translate("Next year")} onClick={() => step(12)}>›</button>
      </div>
      <div className="date-grid">
        {heads.map((h, k) => (
          <span key={`h${k}`} className="date-weekday">{h}</span>
        ))}
        {Array.from({ length: blanks }, (_, k) => (
          <span key={`b${k}`} />
        ))}
        {Array.from({ length: days }, (_, k) => {
          const iso = dayIso(k + 1);
          const chosen = value?.precision === "day" && value.iso === iso;
          return (
            <button
              key={iso}
              type="button"
              className={`date-day${chosen ? " on" : ""}${iso === now ? " today" : ""}`}
              aria-pressed={chosen}
              onClick={() => onPick({ iso, precision: "day" })}
            >
              {k + 1}
            </button>
          );
        })}
      </div>
      <div className="date-coarse">
        <button type="button" className={value?.precision === "month" ? "on" : ""} onClick={() => onPick({ iso: `${year}-${pad(month)}-01`, precision: "month" })}>
          {`${monthName(month)} ${year}`}
        </button>
        <button type="button" className={value?.precision === "year" ? "on" : ""} onClick={() => onPick({ iso: `${year}-01-01`, precision: "year" })}>
          {translate("{year} only", { year })}
        </button>
      </div>
      <div className="date-foot">
        <button type="button" onClick={() => onPick({ iso: today(), precision: "day" })}>{translate("Today")}</button>
        {value && (
          <button type="button" onClick={() => onPick(null)}>{translate("Clear")}</button>
        )}
      </div>
    </div>
  );
}
