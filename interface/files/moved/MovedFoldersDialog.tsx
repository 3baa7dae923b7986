// "Moved folders": reads where the moved tracks' folders may be now, shows per track where
// its versions, stems and project were found, lets the user pick where the finder is not
// sure, and relinks the chosen tracks in one undoable step. Nothing moves on disk.

import { useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import type { ScheduleUndo } from "../../catalogue/changes";
import { Icon } from "../../lib/icons";
import type { Database } from "../../shell/host";
import { confirmOpen, useGuardedClose } from "../../shell/main/confirm";
import { currentLocale, translate, translatePlural } from "../../shell/texts";
import { shortPathSegments } from "../finder";
import { CheckRow, FoundRow, NoneRow, type RowProps } from "./MovedRows";
import { firstProgress, readMovedFolders, type MovedRead, type MovedSource } from "./reading";
import { relinkMovedTracks } from "./relink";
import { checkGroupLabel, displayName, onDrivesText } from "./texts";
import { chosenOptions, crumbPaths, groupsOf, notFoundLine, tabsOf, ROWS_SHOWN, type MovedGroup } from "./view";
import "./moved.css";

export interface MovedFoldersDialogProps {
  db: Database;
  source: MovedSource;
  onClose(): void;
  onChanged(): void;
  onScheduleUndo: ScheduleUndo;
  onFlash(text: string): void;
  // Asks for another folder (the dialog closes first); absent when it may not ask.
  onFindFiles?: () => void;
}

type Phase = "reading" | "error" | "shown" | "relinking";

const FOCUSABLE = 'button, a[href], input, textarea, select, [tabindex]:not([tabindex="-1"])';

const TAB_LABEL: Record<MovedGroup, () => string> = {
  found: () => translate("Found"),
  check: checkGroupLabel,
  none: () => translate("Not found"),
};

const formatCount = (n: number) => n.toLocaleString(currentLocale());

export function MovedFoldersDialog(props: MovedFoldersDialogProps) {
  const { db, source } = props;
  const [phase, setPhase] = useState<Phase>("reading");
  const [progress, setProgress] = useState(() => firstProgress(source));
  const [failure, setFailure] = useState<string | null>(null);
  const [read, setRead] = useState<MovedRead | null>(null);
  const [choices, setChoices] = useState<Record<string, number>>({});
  const [picked, setPicked] = useState<MovedGroup | null>(null);
  const [all, setAll] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  const tabs = useRef<(HTMLButtonElement | null)[]>([]);
  const open = useRef(true);

  useEffect(() => {
    open.current = true;
    box.current?.focus();
    readMovedFolders(db, source, (t) => open.current && setProgress(t), () => open.current).then(
      (r) => {
        if (!r || !open.current) return;
        setRead(r);
        setPhase("shown");
      },
      (e: unknown) => {
        if (!open.current) return;
        setFailure(e instanceof Error ? e.message : String(e));
        setPhase("error");
      },
    );
    return () => {
      open.current = false;
    };
    // One opening reads once.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const groups = useMemo(() => (read ? groupsOf(read.matches) : null), [read]);
  const shownTabs = useMemo(() => (groups ? tabsOf(groups) : []), [groups]);
  const group = picked && shownTabs.includes(picked) ? picked : (shownTabs[0] ?? null);
  const segments = useMemo(() => (read ? shortPathSegments(crumbPaths(read.matches), read.places) : (p: string) => [p]), [read]);
  const chosen = useMemo(() => (read ? chosenOptions(read.matches, choices) : []), [read, choices]);
  const busy = phase === "relinking";
  const dirty = Object.values(choices).some((k) => k >= 0);

  const guard = useGuardedClose({
    onClose: props.onClose,
    dirty,
    busy,
    title: translate("Leave without relinking?"),
    message: translate("The folders you picked are not relinked."),
    note: translate("Your catalog and your drives are not changed."),
    confirmLabel: translate("Leave"),
    cancelLabel: translate("Keep choosing"),
  });

  const pick = (g: MovedGroup) => {
    setPicked(g);
    setAll(false);
  };
  const choose = useCallback((trackId: string, k: number) => !busy && setChoices((c) => ({ ...c, [trackId]: k })), [busy]);
  const findElsewhere = props.onFindFiles
    ? () => {
        if (busy) return;
        props.onClose();
        props.onFindFiles?.();
      }
    : undefined;

  const relink = async () => {
    if (busy || chosen.length === 0) return;
    setPhase("relinking");
    try {
      await relinkMovedTracks({ db, onScheduleUndo: props.onScheduleUndo, onChanged: props.onChanged, onFlash: props.onFlash }, chosen);
    } finally {
      props.onClose();
    }
  };

  const onTabKey = (e: KeyboardEvent, at: number) => {
    const n = shownTabs.length;
    let to: number | null = null;
    if (e.key === "ArrowDown" || e.key === "ArrowRight") to = (at + 1) % n;
    else if (e.key === "ArrowUp" || e.key === "ArrowLeft") to = (at - 1 + n) % n;
    else if (e.key === "Home") to = 0;
    else if (e.key === "End") to = n - 1;
    if (to === null) return;
    e.preventDefault();
    e.stopPropagation();
    pick(shownTabs[to]);
    tabs.current[to]?.focus();
  };

  const onKeyDown = (e: KeyboardEvent) => {
    if (confirmOpen()) return;
    if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      if (!busy) void guard.requestClose();
    } else if (e.key === "Tab") {
      const el = box.current;
      if (!el) return;
      e.preventDefault();
      const items = [...el.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((x) => !(x as HTMLButtonElement).disabled);
      if (items.length === 0) return;
      const at = items.indexOf(document.activeElement as HTMLElement);
      const next = e.shiftKey ? (at <= 0 ? items[items.length - 1] : items[at - 1]) : at < 0 || at === items.length - 1 ? items[0] : items[at + 1];
      next.focus();
    }
  };

  let body: ReactNode;
  if (!read || !groups) {
    body =
      phase === "error" ? (
        <div className="mv-center">
          <p>{failure}</p>
        </div>
      ) : (
        <div className="mv-center">
          <p>{progress}</p>
          <div className="mv-indeterminate" />
        </div>
      );
  } else if (read.matches.length === 0 || group === null) {
    body = <p className="mv-center mv-quiet">{translate("No track’s folders were moved.")}</p>;
  } else {
    const rows = groups[group];
    const shown = all ? rows : rows.slice(0, ROWS_SHOWN);
    const rest = rows.length - shown.length;
    const rowProps = (m: (typeof rows)[number]): RowProps => ({ match: m, segments, choices, busy, onChoose: choose, onFind: findElsewhere });
    const where =
      source.kind === "folder" ? translate("in {name}", { name: displayName(source.path) }) : source.where || onDrivesText(source.names);
    body = (
      <div className="mv-panes">
        <div className="mv-tabs" role="tablist" aria-orientation="vertical" aria-label={translate("Groups")}>
          {shownTabs.map((g, i) => (
            <button
              key={g}
              ref={(el) => void (tabs.current[i] = el)}
              type="button"
              role="tab"
              aria-selected={group === g}
              tabIndex={group === g ? 0 : -1}
              className={`mv-tab${group === g ? " is-on" : ""}`}
              disabled={busy}
              onClick={() => pick(g)}
              onKeyDown={(e) => onTabKey(e, i)}
            >
              <span className={`mv-dot is-${g}`} aria-hidden="true" />
              <span>{TAB_LABEL[g]()}</span>
              <span className="mv-count">{formatCount(groups[g].length)}</span>
            </button>
          ))}
        </div>
        <div className="mv-pane" role="tabpanel">
          <h3 className="mv-heading">{TAB_LABEL[group]()}</h3>
          {group === "found" && <p className="mv-hint">{translate("These tracks were found in their new folders {where}.", { where })}</p>}
          {group === "check" && <p className="mv-hint">{translate("tunewell is not sure about these. Pick the right folder, or skip the track.")}</p>}
          {group === "none" && (
            <>
              {findElsewhere && (
                <button type="button" className="btn-quiet mv-find" disabled={busy} onClick={findElsewhere}>
                  {translate("Find them in another folder…")}
                </button>
              )}
              <p className="mv-hint">{notFoundLine(rows)}</p>
            </>
          )}
          {shown.map((m) =>
            group === "found" ? <FoundRow key={m.id} {...rowProps(m)} /> : group === "check" ? <CheckRow key={m.id} {...rowProps(m)} /> : <NoneRow key={m.id} {...rowProps(m)} />,
          )}
          {rest > 0 && (
            <button type="button" className="btn-quiet mv-more" disabled={busy} onClick={() => setAll(true)}>
              {translate("Show {n} more", { n: rest })}
            </button>
          )}
        </div>
      </div>
    );
  }

  return (
    <div className="mv-scrim" {...guard.scrimProps}>
      <div
        ref={box}
        className={`mv-dialog${guard.nudging ? " is-shaking" : ""}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby="mv-title"
        tabIndex={-1}
        onKeyDown={onKeyDown}
      >
        <header className="mv-head">
          <h2 id="mv-title">{translate("Moved folders")}</h2>
          <button type="button" className="mv-close" aria-label={translate("Close")} title={translate("Close")} disabled={busy} onClick={() => void guard.requestClose()}>
            <Icon name="close" />
          </button>
        </header>
        <div className="mv-main">{body}</div>
        <footer className="mv-foot">
          <span className="mv-foot-note">{busy ? translate("Relinking…") : translate("Nothing is moved on your drives.")}</span>
          <button type="button" className="btn-quiet" disabled={busy} onClick={() => void guard.requestClose()}>
            {translate("Cancel")}
          </button>
          <button type="button" className="btn-accent" disabled={busy || chosen.length === 0} onClick={() => void relink()}>
            {translatePlural(chosen.length, "Relink {n} track", "Relink {n} tracks")}
          </button>
        </footer>
      </div>
    </div>
  );
}
