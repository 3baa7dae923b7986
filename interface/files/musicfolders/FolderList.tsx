// The status card and the list of music folders: each row's breadcrumb (cut to fit its
// width), its state lines, count and dot, and its buttons.

import { forwardRef, useLayoutEffect, useMemo, useRef, type MutableRefObject } from "react";
import { Icon } from "../../lib/icons";
import { translate } from "../../shell/texts";
import { folderDisplayName, pathCrumbs } from "../crumbs";
import { parentPath, pathKey } from "../paths";
import type { Place } from "../storage";
import { breadcrumbForms, breadcrumbParts, rowLines, type CardAction, type FolderRow, type StatusCard } from "./model";

export function StatusCardView({ card, onAct, onShowMissing }: { card: StatusCard; onAct?(act: CardAction): void; onShowMissing(): void }) {
  return (
    <div className={`mf-card is-${card.tone}`} role="status" aria-live="polite">
      <div className="mf-card-text">
        <p className="mf-card-title">{card.title}</p>
        {card.lines.map((line) => (
          <p key={line} className="mf-card-line">
            {line}
            {card.showMissing && (
              <>
                {" "}
                <button type="button" className="mf-link" onClick={onShowMissing}>
                  {translate("Show them")}
                </button>
              </>
            )}
          </p>
        ))}
        {card.quiet && <p className="mf-card-quiet">{card.quiet}</p>}
      </div>
      {card.action && onAct && (
        <button type="button" className={card.tone === "ok" ? "mf-btn" : "mf-btn is-accent"} data-card-action="" onClick={() => onAct(card.action!.act)}>
          {card.action.label}
        </button>
      )}
    </div>
  );
}

function overflows(el: HTMLElement): boolean {
  return el.scrollWidth - el.clientWidth > 0.5;
}

// The folder's drive and folders joined by " › ", the last one stressed; while too wide, the
// parts after the first go into one "…", one more at a time.
export function Breadcrumb({ place }: { place: Place }) {
  const forms = useMemo(() => breadcrumbForms(breadcrumbParts(place)), [place]);
  const ref = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const fit = () => {
      let k = 0;
      const write = (i: number) => {
        el.dataset.form = String(i);
        const parts = forms[i];
        el.replaceChildren(
          ...parts.flatMap((part, j) => {
            const node = j === parts.length - 1 ? Object.assign(document.createElement("strong"), { textContent: part }) : document.createTextNode(part);
            return j === 0 ? [node] : [document.createTextNode(" › "), node];
          }),
        );
      };
      write(0);
      while (k < forms.length - 1 && overflows(el)) write(++k);
    };
    fit();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(fit);
    observer.observe(el);
    return () => observer.disconnect();
  }, [forms]);
  // The parts are written here, not rendered by React, so that measuring can try each form.
  return <span ref={ref} className="mf-crumb" title={place.path} />;
}

const DOT_TITLES = { here: "Here", off: "Drive not connected", gone: "Folder isn’t there" } as const;

export interface FolderListProps {
  rows: readonly FolderRow[];
  toLink: ReadonlyMap<string, number>;
  firstGroupRoot: string | null;
  removeRefs: MutableRefObject<Map<string, HTMLButtonElement>>;
  onAdd(): void;
  onRemove(place: Place): void;
  onLocate(row: FolderRow): void;
  onNotCopy(place: Place): void;
  addRef: MutableRefObject<HTMLButtonElement | null>;
}

export const FolderList = forwardRef<HTMLUListElement, FolderListProps>(function FolderList(p, listRef) {
  const names = new Map<string, number>();
  for (const r of p.rows) {
    const key = pathKey(folderDisplayName(r.place.path));
    names.set(key, (names.get(key) ?? 0) + 1);
  }
  const places = p.rows.map((r) => r.place);
  return (
    <ul className="mf-list" ref={listRef} tabIndex={-1} aria-label={translate("Music folders")}>
      {p.rows.map((row) => {
        const { place } = row;
        const shown = rowLines(row, p.rows, p.toLink.get(place.id) ?? 0, p.firstGroupRoot);
        const display = folderDisplayName(place.path);
        const label =
          (names.get(pathKey(display)) ?? 0) > 1 ? translate("{name}, {path}", { name: display, path: pathCrumbs(parentPath(place.path), places) }) : display;
        return (
          <li key={place.id} className={`mf-row is-${row.state}`} data-place-id={place.id}>
            <span className={`mf-dot is-${row.state}`} title={translate(DOT_TITLES[row.state])} role="img" aria-label={translate(DOT_TITLES[row.state])} />
            <div className="mf-row-main">
              <Breadcrumb place={place} />
              {shown.lines.map((line) => (
                <span key={line} className="mf-row-line">
                  {line}
                </span>
              ))}
            </div>
            {shown.count !== "" && <span className="mf-count">{shown.count}</span>}
            {shown.locate && (
              <button type="button" className="mf-btn" onClick={() => p.onLocate(row)}>
                {translate("Locate…")}
              </button>
            )}
            {shown.notCopy && (
              <button type="button" className="mf-btn" onClick={() => p.onNotCopy(place)}>
                {translate("Not a copy")}
              </button>
            )}
            <button
              type="button"
              className="mf-remove"
              title={translate("Remove from music folders. Your files are not touched.")}
              aria-label={translate("Remove {name}", { name: label })}
              ref={(el) => {
                if (el) p.removeRefs.current.set(place.id, el);
                else p.removeRefs.current.delete(place.id);
              }}
              onClick={() => p.onRemove(place)}
            >
              <Icon name="close" size={12} />
            </button>
          </li>
        );
      })}
      <li className="mf-row mf-add-row">
        <button type="button" className="mf-btn" ref={p.addRef} onClick={p.onAdd}>
          {translate("Add folder…")}
        </button>
      </li>
    </ul>
  );
});
