// Former titles and former names on a platform: a toggle with their count, and each entry
// with its date and the two actions.

import { currentLocale, translate, translatePlural } from "../../shell/texts";
import type { TitleHistoryEntry } from "../store";

export function ClashDot() {
  const label = translate("Another track uses this name");
  return <span className="card-clash" role="img" aria-label={label} title={label} />;
}

// The day of a change as short month and day; the raw text when it can't be read.
export function changeDay(text: string): string {
  const d = new Date(text.includes("T") ? text : `${text.replace(" ", "T")}Z`);
  if (Number.isNaN(d.getTime())) return text;
  return new Intl.DateTimeFormat(currentLocale(), { month: "short", day: "numeric" }).format(d);
}

export interface PastNamesProps {
  kind: "title" | "name";
  entries: TitleHistoryEntry[];
  open: boolean;
  onToggle(): void;
  // Whether a former name is used by another track; the closed toggle shows a dot for any.
  used(name: string): boolean;
  dotWhileClosed: boolean;
  onRestore(entry: TitleHistoryEntry): void;
  onDelete(entry: TitleHistoryEntry): void;
}

export function PastNames(p: PastNamesProps) {
  const n = p.entries.length;
  const toggle =
    p.kind === "title" ? translatePlural(n, "{n} past title", "{n} past titles", { n }) : translatePlural(n, "{n} past name", "{n} past names", { n });
  return (
    <div className={`card-past card-past-${p.kind}`}>
      <button type="button" className="card-past-toggle" aria-expanded={p.open} onClick={p.onToggle}>
        {p.open ? "▾" : "▸"} {toggle}
        {!p.open && p.dotWhileClosed && p.entries.some((e) => p.used(e.oldTitle)) && <ClashDot />}
      </button>
      {p.open && (
        <ul className="card-past-list">
          {p.entries.map((e) => (
            <li key={e.id} data-fill={e.oldTitle}>
              <span className="card-past-name" data-search-mode="any">
                {e.oldTitle}
                {p.used(e.oldTitle) && <ClashDot />}
              </span>
              <span className="card-past-when">{changeDay(e.changedAt)}</span>
              <button type="button" onClick={() => p.onRestore(e)}>
                {translate(p.kind === "title" ? "Restore this title" : "Restore this name")}
              </button>
              <button type="button" onClick={() => p.onDelete(e)}>
                {translate("Delete from history")}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
