// The card's platform rows: the status on each platform with its pill, the track's own name
// there, and the former names, with the row's menu.

import { Fragment, useEffect, useState } from "react";
import { translate } from "../../shell/texts";
import { useContextMenu } from "../menus";
import { statusLabels, statusOrder, toggleStatus, type Status } from "../statuses";
import { HighlightText } from "../search";
import { DotFace, StatusDot, useStatusPicker } from "../table";
import type { TitleHistoryEntry } from "../store";
import { ClashDot, PastNames } from "./pastNames";
import { CopyButton, copyText } from "./fieldParts";

export interface PlatformRow {
  platformId: string;
  name: string;
  groupId: string | null;
  status: Status;
  alias: string | null;
}

export interface PlatformRowsProps {
  rows: PlatformRow[];
  title: string;
  history: TitleHistoryEntry[];
  namesEdit: boolean;
  editing: ReadonlySet<string>;
  expanded: ReadonlySet<string>;
  setEditing(id: string, on: boolean): void;
  toggleExpanded(key: string): void;
  fromList: boolean;
  listName: string | null;
  query: string;
  used(name: string): boolean;
  notice(text: string): void;
  onStatus(row: PlatformRow, status: Status): void;
  onSaveName(row: PlatformRow, text: string): void;
  onRestoreName(row: PlatformRow, entry: TitleHistoryEntry): void;
  onDeleteHistory(entry: TitleHistoryEntry): void;
  onEditTrackList?(): void;
  onOpenPlatformSettings?(): void;
}

export function PlatformRows(p: PlatformRowsProps) {
  const openMenu = useContextMenu();
  const picker = useStatusPicker<PlatformRow>({ variant: "pill", onPick: (row, status) => p.onStatus(row, status) });

  if (p.rows.length === 0) {
    return p.fromList ? (
      <div className="card-platforms-empty">
        <p>{p.listName ? translate("“{name}” uses no platforms yet.", { name: p.listName }) : translate("This list uses no platforms yet.")}</p>
        {p.onEditTrackList && (
          <button type="button" onClick={p.onEditTrackList}>
            {translate("Pick platforms")}
          </button>
        )}
      </div>
    ) : (
      <div className="card-platforms-empty">
        <p>{translate("No platforms in the catalog yet.")}</p>
        {p.onOpenPlatformSettings && (
          <button type="button" onClick={p.onOpenPlatformSettings}>
            {translate("Add platforms")}
          </button>
        )}
      </div>
    );
  }

  return (
    <div className="card-platforms">
      {p.rows.map((row, i) => {
        const past = p.history.filter((h) => h.platformId === row.platformId);
        const historyOpen = p.expanded.has(row.platformId);
        const pastUsed = past.some((h) => p.used(h.oldTitle));
        const alias = (row.alias ?? "").trim();
        const nameDot = (alias !== "" && p.used(alias)) || (pastUsed && !historyOpen);
        const label = translate(statusLabels[row.status].english);
        return (
          <Fragment key={row.platformId}>
            {i > 0 && p.rows[i - 1].groupId !== row.groupId && <div className="card-platform-gap" />}
            <div
              className="card-platform"
              data-platform={row.platformId}
              onContextMenu={(e) => {
                if ((e.target as HTMLElement).closest("input")) return;
                e.preventDefault();
                const copyLabel = translate("Name on {platform}", { platform: row.name });
                openMenu(e, {
                  title: row.name,
                  items: [
                    {
                      id: "copy",
                      label: translate("Copy name on {platform}", { platform: row.name }),
                      note: alias ? undefined : translate("No own name there — this copies the title"),
                      onSelect: () => void copyText(alias || p.title, copyLabel, p.notice),
                    },
                    {
                      id: "status",
                      label: translate("Status"),
                      items: statusOrder.map((s) => ({
                        id: s,
                        label: translate(statusLabels[s].english),
                        dot: s,
                        checked: s === row.status,
                        onSelect: () => p.onStatus(row, s),
                      })),
                    },
                  ],
                });
              }}
            >
              <div className="card-platform-line">
                <span className={`pdot pdot-${row.status} card-platform-dot`} aria-hidden="true">
                  <DotFace status={row.status} />
                </span>
                <span className="card-platform-name">{row.name}</span>
                {!alias && !p.namesEdit && pastUsed && <ClashDot />}
              </div>
              <StatusDot
                status={row.status}
                className="card-pill"
                ariaLabel={`${row.name}: ${label}`}
                title={translate("Click to toggle · hold for all statuses")}
                expanded={picker.openTarget?.platformId === row.platformId}
                onQuickToggle={() => p.onStatus(row, toggleStatus(row.status))}
                onOpenPicker={(rect) => picker.open(row, row.status, rect)}
                onDragPick={(s) => s && p.onStatus(row, s)}
              >
                <span className="card-pill-text">{label}</span>
              </StatusDot>
              <OwnName row={row} alias={alias} dot={nameDot} {...p} />
              {p.namesEdit && past.length > 0 && (
                <PastNames
                  kind="name"
                  entries={past}
                  open={historyOpen}
                  onToggle={() => p.toggleExpanded(row.platformId)}
                  used={p.used}
                  dotWhileClosed={!alias}
                  onRestore={(e) => p.onRestoreName(row, e)}
                  onDelete={p.onDeleteHistory}
                />
              )}
            </div>
          </Fragment>
        );
      })}
      {picker.pop}
    </div>
  );
}

function OwnName(p: PlatformRowsProps & { row: PlatformRow; alias: string; dot: boolean }) {
  const { row, alias } = p;
  const editing = p.editing.has(row.platformId);
  const [text, setText] = useState(alias);
  // Outside an edit the box follows the stored name (a save or an undo changes it).
  useEffect(() => {
    if (!editing) setText(alias);
  }, [alias, editing]);
  const boxShown = editing || (p.namesEdit && alias !== "");
  if (boxShown) {
    return (
      <span className="card-own-name">
        <input
          autoFocus={editing}
          value={text}
          aria-label={translate("Name on {platform}", { platform: row.name })}
          onChange={(e) => setText(e.target.value)}
          onBlur={() => {
            if (text.trim() !== alias) p.onSaveName(row, text);
            if (!p.namesEdit) p.setEditing(row.platformId, false);
          }}
          onKeyDown={(e) => {
            if (e.key === "Enter") e.currentTarget.blur();
            if (e.key === "Escape") {
              e.preventDefault();
              e.stopPropagation();
              setText(alias);
              // The stored name is back: leaving now saves nothing.
              const el = e.currentTarget;
              requestAnimationFrame(() => el.blur());
              p.setEditing(row.platformId, false);
            }
          }}
        />
        {p.dot && <ClashDot />}
      </span>
    );
  }
  if (p.namesEdit) {
    return (
      <button
        type="button"
        className="card-own-add"
        aria-label={translate("Give this track a different name on {platform}", { platform: row.name })}
        onClick={() => p.setEditing(row.platformId, true)}
      >
        {translate("+ different name")}
      </button>
    );
  }
  if (!alias) return null;
  return (
    <span className="card-own-name">
      <button
        type="button"
        title={alias}
        data-fill={alias}
        aria-label={translate("Edit the name on {platform}: {alias}", { platform: row.name, alias })}
        onClick={() => p.setEditing(row.platformId, true)}
      >
        <HighlightText text={alias} query={p.query} mode="any" />
      </button>
      {p.dot && <ClashDot />}
      <CopyButton value={alias} label={translate("Name on {platform}", { platform: row.name })} notice={p.notice} variant="ghost" />
    </span>
  );
}
