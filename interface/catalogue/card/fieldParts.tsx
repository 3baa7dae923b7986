// The small editors every zone of the card is built from: the labelled field row with its
// copy and clear menu, the copy button, the growing text box and the check row.

import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { translate } from "../../shell/texts";
import { reducedMotion } from "../../shell/frame";
import { useContextMenu } from "../menus";
import { matchRanges, SearchFieldOverlay } from "../search";

// Copies the trimmed text; a blank text copies nothing and answers false.
export async function copyText(text: string, label: string, notice: (text: string) => void): Promise<boolean> {
  const value = text.trim();
  if (!value) return false;
  try {
    await navigator.clipboard.writeText(value);
    notice(translate("{label} copied", { label }));
    return true;
  } catch {
    notice(translate("Couldn't copy — clipboard unavailable"));
    return false;
  }
}

export const COPIED_MS = 1400;

export function CopyButton(p: { value: string; label: string; notice(text: string): void; variant?: "button" | "ghost"; text?: string }) {
  const [copied, setCopied] = useState(false);
  const variant = p.variant ?? "button";
  useEffect(() => {
    if (!copied) return;
    const t = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(t);
  }, [copied]);
  const name = translate("Copy {label}", { label: p.label });
  return (
    <button
      type="button"
      className={`card-copy copybtn card-copy-${variant}${copied ? " copied" : ""}`}
      disabled={!p.value.trim()}
      title={name}
      aria-label={name}
      data-fill={p.value.trim() || undefined}
      onClick={() => void copyText(p.value, p.label, p.notice).then((ok) => ok && setCopied(true))}
    >
      {copied ? "✓" : <CopyGlyph />}
      {variant === "button" && <span>{copied ? translate("Copied") : (p.text ?? translate("Copy"))}</span>}
    </button>
  );
}

export interface FieldRowProps {
  label: string;
  align?: "start" | "center";
  copyValue?: string;
  onCopy?(): void;
  onClear?(): void;
  labelNote?: string | number;
  labelTip?: string;
  noFill?: boolean;
  field?: string;
  children: ReactNode;
}

export function FieldRow(p: FieldRowProps) {
  const openMenu = useContextMenu();
  const value = (p.copyValue ?? "").trim();
  const hasMenu = p.copyValue !== undefined || p.onClear !== undefined;
  const empty = translate("This field is empty.");
  return (
    <div
      className={`card-row frow card-row-${p.align ?? "center"}`}
      data-field={p.field}
      data-fill={!p.noFill && value ? value : undefined}
      onContextMenu={
        hasMenu
          ? (e) => {
              if ((e.target as HTMLElement).closest("input, textarea")) return;
              e.preventDefault();
              openMenu(e, {
                title: p.label,
                items: [
                  { id: "copy", label: translate("Copy value"), disabled: !value || !p.onCopy, note: value ? undefined : empty, onSelect: p.onCopy },
                  { id: "clear", label: translate("Clear field"), disabled: !value || !p.onClear, note: value ? undefined : empty, onSelect: p.onClear },
                ],
              });
            }
          : undefined
      }
    >
      <span className="card-label frow-label" title={p.labelTip}>
        {p.label}
        {p.labelNote !== undefined && p.labelNote !== "" && <span className="card-label-note"> ({p.labelNote})</span>}
      </span>
      <div className="card-row-body frow-value">{p.children}</div>
    </div>
  );
}

export const AUTO_PEEK = 108;

export interface AutoTextProps {
  value: string;
  onChange(v: string): void;
  onBlur(): void;
  placeholder: string;
  label: string;
  minHeight?: number;
  peekHeight?: number;
  collapseKey: string;
  query?: string;
  corner?: ReactNode;
}

// A text box that grows with its text up to the peek height; past it the text is clipped
// with "Show all". A box whose text matches the search opens by itself until toggled.
export function AutoText(p: AutoTextProps) {
  const min = p.minHeight ?? 84;
  const peek = p.peekHeight ?? AUTO_PEEK;
  const box = useRef<HTMLTextAreaElement>(null);
  const [full, setFull] = useState(0);
  const [open, setOpen] = useState<boolean | null>(null);
  useEffect(() => setOpen(null), [p.collapseKey]);
  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    const was = el.style.height;
    el.style.height = "auto";
    setFull(el.scrollHeight);
    el.style.height = was;
  }, [p.value]);
  const matched = !!p.query && matchRanges(p.value, p.query, "word").length > 0;
  const opened = open ?? matched;
  const clipped = full > peek;
  const height = Math.max(min, clipped && !opened ? peek : full);
  return (
    <div className="card-auto">
      <textarea
        ref={box}
        value={p.value}
        placeholder={p.placeholder}
        aria-label={p.label}
        style={{ height, transition: reducedMotion() ? "none" : "height 180ms ease" }}
        onChange={(e) => p.onChange(e.target.value)}
        onFocus={() => clipped && !opened && setOpen(true)}
        onBlur={p.onBlur}
      />
      <SearchFieldOverlay field={box} value={p.value} query={p.query ?? ""} />
      {p.corner && <span className="card-auto-corner autotext-corner">{p.corner}</span>}
      {clipped && (
        <button type="button" className="card-auto-more" onClick={() => setOpen(!opened)}>
          {translate(opened ? "Show less" : "Show all")}
        </button>
      )}
    </div>
  );
}

export function CheckRow(p: { name: string; done: boolean; disabled?: boolean; onChange(done: boolean): void }) {
  return (
    <FieldRow label={p.name} field="check" noFill>
      <label className="card-check">
        <input type="checkbox" checked={p.done} disabled={p.disabled} aria-label={p.name} onChange={(e) => p.onChange(e.target.checked)} />
        <span>{translate(p.done ? "Done" : "Not yet")}</span>
      </label>
    </FieldRow>
  );
}

function CopyGlyph() {
  return (
    <svg width="12" height="12" viewBox="0 0 12 12" aria-hidden="true" fill="none" stroke="currentColor" strokeWidth="1.2">
      <rect x="3.5" y="3.5" width="7" height="7" rx="1.2" />
      <path d="M8.5 1.5h-6a1 1 0 0 0-1 1v6" />
    </svg>
  );
}
