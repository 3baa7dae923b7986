// The searchable pick list: a 280 px panel below (or above) an anchor with a text box, the
// matching items, an optional create row and footer. Escape closes and gives focus back to
// the anchor; a press outside the panel and the anchor closes.

import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { translate } from "../../shell/texts";
import "./menus.css";

export interface PickerItem {
  id: string;
  label: string;
  meta?: string;
}

export interface SearchPickerProps {
  anchor: HTMLElement | null;
  items: readonly PickerItem[];
  placeholder?: string;
  label: string;
  pick(id: string): void;
  close(): void;
  create?(name: string): void;
  createLabel?(name: string): string;
  emptyNote?: string;
  footer?: { label: string; select(): void };
  searchable?: boolean;
}

const WIDTH = 280;
const MAX_LIST = 300;
const key = (text: string) => text.trim().toLowerCase();

type Row = { kind: "item"; item: PickerItem } | { kind: "create"; name: string } | { kind: "footer" };

export function pickerPlace(anchor: { left: number; top: number; bottom: number }, listHeight: number, win: { width: number; height: number }) {
  const height = Math.min(listHeight, MAX_LIST);
  const below = win.height - anchor.bottom - 6;
  const above = anchor.top - 6;
  const top = below >= height || below >= above ? anchor.bottom + 6 : Math.max(8, anchor.top - 6 - height);
  const left = Math.max(8, Math.min(anchor.left, win.width - 8 - WIDTH));
  return { left, top: Math.max(8, top) };
}

export function SearchPicker(props: SearchPickerProps) {
  const { anchor, items, placeholder, label, pick, close, create, emptyNote, footer, searchable = true } = props;
  const [text, setText] = useState("");
  const [hi, setHi] = useState(0);
  const [moved, setMoved] = useState(false);
  const panel = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);

  const wanted = key(text);
  const shown = useMemo(() => items.filter((i) => wanted === "" || i.label.toLowerCase().includes(wanted)), [items, wanted]);
  const exact = items.find((i) => key(i.label) === wanted);
  const rows: Row[] = [
    ...shown.map((item) => ({ kind: "item" as const, item })),
    ...(create && wanted !== "" && !exact ? [{ kind: "create" as const, name: text.trim() }] : []),
    ...(footer ? [{ kind: "footer" as const }] : []),
  ];
  const hasCreate = rows.some((r) => r.kind === "create");

  useLayoutEffect(() => {
    const el = panel.current;
    if (!el) return;
    const r = anchor?.getBoundingClientRect() ?? { left: 8, top: 8, bottom: 8 };
    setPlace(pickerPlace(r, el.offsetHeight, { width: window.innerWidth, height: window.innerHeight }));
    // Placed once, at opening.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // The panel stays hidden until it is placed, and a hidden element can't take the focus.
  const placed = place !== null;
  useEffect(() => {
    if (!placed) return;
    if (searchable) input.current?.focus();
    else panel.current?.focus();
  }, [placed, searchable]);

  useEffect(() => {
    const onPress = (e: PointerEvent) => {
      const t = e.target as Node;
      if (panel.current?.contains(t) || anchor?.contains(t)) return;
      close();
    };
    document.addEventListener("pointerdown", onPress, true);
    return () => document.removeEventListener("pointerdown", onPress, true);
  }, [anchor, close]);

  useEffect(() => {
    panel.current?.querySelector(".search-picker-row.is-hi")?.scrollIntoView?.({ block: "nearest" });
  }, [hi]);

  const run = (row: Row | undefined) => {
    if (!row) return;
    if (row.kind === "item") pick(row.item.id);
    else if (row.kind === "create") create?.(row.name);
    else footer?.select();
  };

  const onKey = (e: React.KeyboardEvent) => {
    if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      close();
      anchor?.focus();
    } else if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      if (rows.length === 0) return;
      setHi((h) => (h + (e.key === "ArrowDown" ? 1 : -1) + rows.length) % rows.length);
      setMoved(true);
    } else if (e.key === "Enter") {
      e.preventDefault();
      if (!moved && exact && wanted !== "") pick(exact.id);
      else if (!moved && hasCreate) create?.(text.trim());
      else run(rows[hi]);
    }
  };

  const drawHi = moved || wanted === "";
  const createText = (name: string) => (props.createLabel ? props.createLabel(name) : translate("+ New “{name}”", { name }));

  return createPortal(
    <div
      ref={panel}
      className="search-picker"
      role="dialog"
      aria-label={label}
      tabIndex={-1}
      style={{ left: place?.left ?? 0, top: place?.top ?? 0, visibility: place ? "visible" : "hidden" }}
      onKeyDown={onKey}
    >
      {searchable && (
        <input
          ref={input}
          type="text"
          value={text}
          placeholder={placeholder}
          aria-label={placeholder ?? label}
          onChange={(e) => {
            setText(e.target.value);
            setHi(0);
            setMoved(false);
          }}
        />
      )}
      <div className="search-picker-rows" role="listbox" aria-label={label}>
        {rows.map((row, i) => (
          <div
            key={row.kind === "item" ? row.item.id : row.kind}
            role="option"
            aria-selected={drawHi && hi === i}
            className={`search-picker-row${drawHi && hi === i ? " is-hi" : ""}`}
            onPointerMove={() => {
              setHi(i);
              setMoved(true);
            }}
            onClick={() => run(row)}
          >
            {row.kind === "item" ? (
              <>
                <span>{row.item.label}</span>
                {row.item.meta && <span className="search-picker-meta">{row.item.meta}</span>}
              </>
            ) : row.kind === "create" ? (
              <span>{createText(row.name)}</span>
            ) : (
              <span>{footer?.label}</span>
            )}
          </div>
        ))}
        {shown.length === 0 && !hasCreate && emptyNote && <div className="search-picker-empty">{emptyNote}</div>}
      </div>
    </div>,
    document.body,
  );
}
