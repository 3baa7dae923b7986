// The open-source licences of this build. The inventory is a script of its own, loaded
// only when the view opens, so the licence texts cost nothing until someone asks.

import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { invoke } from "../../host";
import { translate, translatePlural } from "../../texts";

export interface InventoryItem {
  kind: "npm" | "host" | "font";
  n: string;
  v: string;
  l: string;
  src: string;
  t: number[];
  // Items of another build ("demo") are never shown.
  only?: string;
}

export interface Inventory {
  items: InventoryItem[];
  texts: string[];
}

export const loadInventory = (): Promise<Inventory> => import("virtual:open-source-inventory").then((m) => m.default);

const CYCLE = "button:not([disabled]), input:not([disabled]), summary";

export interface LicensesViewProps {
  onClose(): void;
  load?: () => Promise<Inventory>;
}

function Entry({ item, texts }: { item: InventoryItem; texts: string[] }) {
  const [open, setOpen] = useState(false);
  return (
    <details className="lic-item" open={open} onToggle={(e) => setOpen(e.currentTarget.open)}>
      <summary>
        <svg className="lic-chevron" viewBox="0 0 12 12" width="10" height="10" aria-hidden="true">
          <path d="M4 2.5 7.5 6 4 9.5" fill="none" stroke="currentColor" strokeWidth="1.5" strokeLinecap="round" strokeLinejoin="round" />
        </svg>
        <span className="lic-name">{item.n}</span>
        {item.v && <span className="lic-version">{item.v}</span>}
        <span className="lic-licence">{item.l}</span>
      </summary>
      {open && (
        <div className="lic-body">
          <button type="button" className="settings-button" onClick={() => void invoke("plugin:opener|open_url", { url: item.src }).catch(() => {})}>
            {translate("Source")}
          </button>
          {item.t.map((i) => (
            <pre key={i} className="lic-text">
              {texts[i]}
            </pre>
          ))}
        </div>
      )}
    </details>
  );
}

export function LicensesView({ onClose, load = loadInventory }: LicensesViewProps) {
  const [inventory, setInventory] = useState<Inventory | null>(null);
  const [failed, setFailed] = useState(false);
  const [query, setQuery] = useState("");
  const dialog = useRef<HTMLDivElement>(null);
  const search = useRef<HTMLInputElement>(null);

  useEffect(() => {
    let live = true;
    search.current?.focus();
    load().then(
      (inv) => live && setInventory(inv),
      () => live && setFailed(true),
    );
    return () => {
      live = false;
    };
  }, [load]);

  const shownItems = useMemo(() => (inventory?.items ?? []).filter((i) => i.only !== "demo"), [inventory]);
  const libraries = shownItems.filter((i) => i.kind !== "font").length;
  const needle = query.trim().toLowerCase();
  const found = needle ? shownItems.filter((i) => i.n.toLowerCase().includes(needle) || i.l.toLowerCase().includes(needle)) : shownItems;

  const onKeyDown = (e: KeyboardEvent) => {
    if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      if (query) setQuery("");
      else onClose();
      return;
    }
    if (e.key !== "Tab" || !dialog.current) return;
    const stops = [...dialog.current.querySelectorAll<HTMLElement>(CYCLE)];
    if (stops.length === 0) return;
    const at = stops.indexOf(document.activeElement as HTMLElement);
    const next = e.shiftKey ? (at <= 0 ? stops.length - 1 : at - 1) : at === stops.length - 1 ? 0 : at + 1;
    e.preventDefault();
    stops[next].focus();
  };

  return (
    <div className="lic-scrim" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div className="lic-view" role="dialog" aria-modal="true" aria-labelledby="lic-title" ref={dialog} onKeyDown={onKeyDown}>
        <header className="lic-head">
          <h2 id="lic-title">{translate("Open-source licenses")}</h2>
          <button type="button" className="settings-close" aria-label={translate("Close")} onClick={onClose}>
            <svg viewBox="0 0 16 16" width="12" height="12" aria-hidden="true">
              <path d="M4 4l8 8M12 4l-8 8" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" />
            </svg>
          </button>
        </header>
        <div className="lic-tools">
          <input
            ref={search}
            type="search"
            className="lic-search"
            placeholder={translate("Find a library")}
            aria-label={translate("Find a library")}
            value={query}
            onChange={(e) => setQuery(e.currentTarget.value)}
          />
          {inventory && (
            <span className="lic-count">
              {translate("{n} libraries and one font.", { n: libraries, libraries: translatePlural(libraries, "library", "libraries") })}
            </span>
          )}
        </div>
        <div className="lic-list">
          {failed && <p className="lic-failed">{translate("The list couldn’t be loaded.")}</p>}
          {inventory && found.map((item) => <Entry key={`${item.kind}:${item.n}`} item={item} texts={inventory.texts} />)}
        </div>
        <footer className="lic-foot">
          <button type="button" className="settings-button" onClick={onClose}>
            {translate("Close")}
          </button>
        </footer>
      </div>
    </div>
  );
}
