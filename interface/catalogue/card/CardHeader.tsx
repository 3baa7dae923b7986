// The card's head: title, list, number and date, former titles, the name-clash box, the
// board stage of a track in progress and "Mark ready →".

import { useEffect, useReducer, type CSSProperties } from "react";
import { translate } from "../../shell/texts";
import { stageColourVars, type Stage } from "../board";
import { isGroupKept, keptDuplicates, showGroupsAgain, duplicateGroups, cardNameClashes, type NameUser } from "../duplicates";
import { briefLine, NO_LIST_COLOR, type TrackBrief } from "../lists";
import { useContextMenu } from "../menus";
import { HighlightNumber, HighlightText } from "../search";
import type { NameIndexEntry, TitleHistoryEntry, TrackDetail } from "../store";
import { DatePicker } from "./DatePicker";
import { copyText } from "./fieldParts";
import { PastNames } from "./pastNames";
import { formatDate, readPrecision, type DateValue } from "./dates";

export interface CardHeaderProps {
  track: TrackDetail;
  titleBuf: string;
  numberBuf: string;
  editTitle: boolean;
  editNo: boolean;
  setTitle(v: string): void;
  setNumber(v: string): void;
  startTitle(): void;
  startNumber(): void;
  endTitle(save: boolean): void;
  endNumber(save: boolean): void;
  saveDate(v: DateValue | null): void;
  listName: string | null;
  listColor: string | null;
  history: TitleHistoryEntry[];
  pastOpen: boolean;
  togglePast(): void;
  used(name: string): boolean;
  onRestoreTitle(e: TitleHistoryEntry): void;
  onDeleteHistory(e: TitleHistoryEntry): void;
  nameEntries: readonly NameIndexEntry[];
  briefOf?(id: string): TrackBrief | undefined;
  onOpenTrack?(id: string): void;
  stages: readonly Stage[];
  wipStageId: string | null;
  onMoveToStage?(ids: string[], stageId: string, neighbour: null): void;
  onSetStage?(id: string, stage: "catalog"): void;
  query: string;
  fill: boolean;
  notice(text: string): void;
  rise(i: number): CSSProperties | undefined;
}

export function CardHeader(p: CardHeaderProps) {
  const openMenu = useContextMenu();
  const t = p.track;
  const inCatalog = t.stage === "catalog";
  const stored = t.title.trim();
  const dateValue: DateValue | null = t.catalogDate ? { iso: t.catalogDate, precision: readPrecision(t.datePrecision) } : null;
  const formerTitles = p.history.filter((h) => h.platformId === null);
  const working = !inCatalog && !(t.catalogNo ?? "").trim();
  const key = (e: React.KeyboardEvent<HTMLInputElement>, end: (save: boolean) => void) => {
    if (e.key === "Enter") e.currentTarget.blur();
    if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      end(false);
    }
  };
  return (
    <header className="card-head card-rise" style={p.rise(0)}>
      {p.editTitle ? (
        <input
          className="card-title-box"
          autoFocus
          onFocus={(e) => e.currentTarget.select()}
          value={p.titleBuf}
          placeholder={translate("Track title")}
          aria-label={translate("Track title")}
          onChange={(e) => p.setTitle(e.target.value)}
          onBlur={() => p.endTitle(true)}
          onKeyDown={(e) => key(e, p.endTitle)}
        />
      ) : (
        <button
          type="button"
          className={`card-title${stored ? "" : " empty"}`}
          data-fill={stored || undefined}
          aria-label={stored ? translate("Rename: {title}", { title: t.title }) : translate("Add a title")}
          onClick={p.startTitle}
          onContextMenu={(e) => {
            e.preventDefault();
            openMenu(e, {
              title: translate("Track title"),
              items: [
                { id: "copy", label: translate("Copy title"), disabled: !stored, onSelect: () => void copyText(t.title, translate("Title"), p.notice) },
                { id: "rename", label: translate("Rename"), onSelect: p.startTitle },
              ],
            });
          }}
        >
          {stored ? <HighlightText text={t.title} query={p.query} mode="any" /> : translate("Track title")}
        </button>
      )}
      <div className="card-meta">
        {inCatalog && (
          <span className="card-list">
            <span className="card-swatch" style={{ background: p.listColor ?? NO_LIST_COLOR }} />
            {p.listName ?? translate("Unfiled")}
          </span>
        )}
        {inCatalog &&
          (p.editNo ? (
            <span className="card-no">
              #
              <input
                autoFocus
                value={p.numberBuf}
                placeholder="—"
                aria-label={translate("Catalog number")}
                size={Math.max(4, p.numberBuf.length + 1)}
                onChange={(e) => p.setNumber(e.target.value)}
                onBlur={() => p.endNumber(true)}
                onKeyDown={(e) => key(e, p.endNumber)}
              />
            </span>
          ) : (
            <button type="button" className="card-no" aria-label={translate("Catalog number")} data-fill={t.catalogNo || undefined} onClick={p.startNumber}>
              #{t.catalogNo ? <HighlightNumber text={t.catalogNo} query={p.query} /> : "—"}
            </button>
          ))}
        {p.fill && dateValue ? (
          <span className="card-date-text" data-fill={dateValue.iso}>
            {formatDate(dateValue.iso, dateValue.precision)}
          </span>
        ) : (
          <DatePicker value={dateValue} onChange={p.saveDate} placeholder={translate("Add date")} label={translate("Date written — when the track was made")} />
        )}
      </div>
      {formerTitles.length > 0 && !working && (
        <PastNames
          kind="title"
          entries={formerTitles}
          open={p.pastOpen}
          onToggle={p.togglePast}
          used={p.used}
          dotWhileClosed
          onRestore={p.onRestoreTitle}
          onDelete={p.onDeleteHistory}
        />
      )}
      <ClashBox {...p} />
      {!inCatalog && p.stages.length > 0 && (
        <div className="card-stages" role="group" aria-label={translate("Board stage")}>
          <span className="card-label">{translate("Board stage")}</span>
          {p.stages.map((s) => {
            const on = (p.wipStageId && p.stages.some((x) => x.id === p.wipStageId) ? p.wipStageId : p.stages[0].id) === s.id;
            return (
              <button
                key={s.id}
                type="button"
                className={`card-stage${on ? " on" : ""}`}
                aria-pressed={on}
                style={stageColourVars(s.color) as CSSProperties | undefined}
                onClick={() => !on && p.onMoveToStage?.([t.id], s.id, null)}
              >
                {s.name}
              </button>
            );
          })}
        </div>
      )}
      {!inCatalog && p.onSetStage && (
        <button type="button" className="card-ready" onClick={() => p.onSetStage?.(t.id, "catalog")}>
          {translate("Mark ready →")}
        </button>
      )}
    </header>
  );
}

// The text of another track in the box: its brief, after its title when that differs.
export function otherTrackText(user: NameUser, name: string, brief: TrackBrief | undefined): string {
  let base = brief ? briefLine(brief) : translate("Another track");
  if (brief && user.title.trim().toLowerCase() !== name.trim().toLowerCase()) base = `${user.title.trim()} — ${base}`;
  return user.formerOnly ? `${base} · ${translate("former name")}` : base;
}

function ClashBox(p: CardHeaderProps) {
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  useEffect(() => keptDuplicates.subscribe(redraw), []);
  const t = p.track;
  const self = p.nameEntries.find((e) => e.id === t.id) ?? { id: t.id, title: t.title, stage: t.stage, aliases: {}, pastNames: [] };
  const me = { ...self, title: t.title, stage: t.stage };
  const { sameAs, names } = cardNameClashes(p.nameEntries, me, p.titleBuf);
  if (sameAs.length === 0 && names.length === 0) return null;
  const groups = t.stage === "catalog" ? duplicateGroups(p.nameEntries).filter((g) => g.ids.includes(t.id)) : [];
  const store = keptDuplicates.read();
  const kept = groups.length > 0 && groups.every((g) => isGroupKept(g, store)) && p.titleBuf.trim() === t.title.trim();
  const link = (u: NameUser, name: string) => {
    const brief = p.briefOf?.(u.id);
    return (
      <li key={u.id}>
        <button type="button" className="card-clash-link" onClick={() => p.onOpenTrack?.(u.id)}>
          <span className="card-swatch" style={{ background: brief?.listColor ?? NO_LIST_COLOR }} />
          {otherTrackText(u, name, brief)}
        </button>
      </li>
    );
  };
  return (
    <section className={`card-clashes${kept ? " settled" : ""}`} aria-label={translate(kept ? "Kept duplicate" : "Name conflict")}>
      <h3>{translate(kept ? "Kept duplicate" : "Name conflict")}</h3>
      {sameAs.length > 0 && (
        <>
          <p>{translate("Same name as:")}</p>
          <ul>{sameAs.map((u) => link(u, p.titleBuf))}</ul>
        </>
      )}
      {names.map((n) => (
        <div key={n.name}>
          <p>
            “{n.name}” {translate(n.formerOnly ? "— a former name of this track — is also used by:" : "is also used by:")}
          </p>
          <ul>{n.others.map((u) => link(u, n.name))}</ul>
        </div>
      ))}
      {kept && (
        <button
          type="button"
          onClick={() => {
            const all = duplicateGroups(p.nameEntries);
            keptDuplicates.write(showGroupsAgain(store, groups.map((g) => g.key), all));
            p.notice(translate("Back among the new duplicates."));
          }}
        >
          {translate("Show again")}
        </button>
      )}
    </section>
  );
}
