// The floating bar over the ticked tracks: a status for many platforms, checks, moving to a
// list, adding to a release, back to in progress, delete and clearing the ticks.

import { useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { translate, translatePlural } from "../../shell/texts";
import type { List } from "../lists";
import type { Platform } from "../platforms";
import { platformHead } from "../platforms";
import { statusLabels, statusOrder, type Status } from "../statuses";
import type { Track } from "../store";
import type { CheckInfo } from "./menuSpecs";

export interface BulkBarProps {
  ticked: readonly string[];
  clear(): void;
  platforms: readonly Platform[];
  checks: readonly CheckInfo[];
  lists: readonly List[];
  activeList: string;
  tracksById: ReadonlyMap<string, Track>;
  // The table's rows in their order: the release gets the shown tracks first.
  shownIds: readonly string[];
  applyStatus(ids: string[], platforms: Platform[], status: Status, where: string): Promise<boolean>;
  bulkCheck(check: CheckInfo, done: boolean, ids: string[]): void;
  onMoveTracks(ids: string[], listId: string): void;
  pickRelease(ids: string[], anchor: HTMLElement): void;
  onSetStage?(ids: string[], stage: "in_progress"): void;
  onDeleteTracks(ids: string[]): void;
}

type Pop = "status" | "checks" | "move" | null;

// The apply button's text for the chosen platforms and status.
export function applyText(running: boolean, platforms: readonly Platform[], status: Status | null, n: number): string {
  if (running) return translate("Applying…");
  if (platforms.length === 0) return translate("Pick at least one platform");
  if (!status) return translate("Pick a status");
  return translatePlural(n, "Set {status} on {where} for {n} track", "Set {status} on {where} for {n} tracks", {
    status: statusLabels[status].label,
    where: whereText(platforms),
  });
}

export function whereText(platforms: readonly Platform[]): string {
  return platforms.length === 1 ? platforms[0].name : translatePlural(platforms.length, "{n} platform", "{n} platforms");
}

// Closes a popover on a press outside it (and Escape when asked).
function usePopoverClose(open: boolean, box: React.RefObject<HTMLElement | null>, close: () => void, escape: boolean) {
  useLayoutEffect(() => {
    if (!open) return;
    const onPress = (e: PointerEvent) => {
      if (!box.current?.contains(e.target as Node)) close();
    };
    const onKey = (e: KeyboardEvent) => {
      if (escape && e.key === "Escape") {
        e.stopPropagation();
        close();
      }
    };
    document.addEventListener("pointerdown", onPress, true);
    document.addEventListener("keydown", onKey, true);
    return () => {
      document.removeEventListener("pointerdown", onPress, true);
      document.removeEventListener("keydown", onKey, true);
    };
  }, [open, box, close, escape]);
}

function Popover({ open, onClose, escape, button, children }: { open: boolean; onClose: () => void; escape: boolean; button: ReactNode; children: ReactNode }) {
  const box = useRef<HTMLSpanElement>(null);
  usePopoverClose(open, box, onClose, escape);
  return (
    <span className="bulk-pop-anchor" ref={box} style={{ position: "relative" }}>
      {button}
      {open && children}
    </span>
  );
}

export function BulkBar(props: BulkBarProps) {
  const { ticked, platforms, checks, lists, activeList, tracksById } = props;
  const n = ticked.length;
  const [pop, setPop] = useState<Pop>(null);
  const [chosen, setChosen] = useState<ReadonlySet<string>>(new Set());
  const [status, setStatus] = useState<Status | null>(null);
  const [running, setRunning] = useState(false);
  const releaseButton = useRef<HTMLButtonElement>(null);
  const close = () => setPop(null);
  const toggle = (p: Pop) => setPop((was) => (was === p ? null : p));
  const ids = () => [...ticked];

  const chosenPlatforms = platforms.filter((p) => chosen.has(p.id));
  const allChosen = platforms.length > 0 && chosenPlatforms.length === platforms.length;
  const canApply = chosenPlatforms.length > 0 && status !== null && !running;
  const apply = async () => {
    if (!canApply || !status) return;
    setRunning(true);
    const ok = await props.applyStatus(ids(), chosenPlatforms, status, whereText(chosenPlatforms));
    setRunning(false);
    if (ok) {
      setChosen(new Set());
      setStatus(null);
      close();
    }
  };

  const others = lists.filter((l) => l.id !== activeList);
  // Ticked tracks shown in the table first, in row order, then the rest.
  const releaseOrder = () => {
    const tickedSet = new Set(ticked);
    const shown = props.shownIds.filter((id) => tickedSet.has(id));
    const shownSet = new Set(shown);
    return [...shown, ...ticked.filter((id) => !shownSet.has(id))];
  };

  return (
    <div className="bulk-bar" role="region" aria-label={translate("Bulk edit selected tracks")}>
      <span className="bulk-count">{translate("{n} selected", { n })}</span>
      {platforms.length > 0 && (
        <Popover
          open={pop === "status"}
          onClose={close}
          escape
          button={
            <button type="button" aria-expanded={pop === "status"} onClick={() => toggle("status")}>
              {translate("Set status…")}
            </button>
          }
        >
          <div className="bulk-pop" role="dialog" aria-label={translate("Set a status on the selected tracks")}>
            <h3>{translate("Set a status on the selected tracks")}</h3>
            <div className="bulk-pop-row">
              <span>{translate("On which platforms")}</span>
              <button type="button" onClick={() => setChosen(allChosen ? new Set() : new Set(platforms.map((p) => p.id)))}>
                {allChosen ? translate("None") : translate("All in this list")}
              </button>
            </div>
            {platforms.map((p) => (
              <label key={p.id} className="bulk-pop-row">
                <input
                  type="checkbox"
                  checked={chosen.has(p.id)}
                  onChange={() =>
                    setChosen((was) => {
                      const next = new Set(was);
                      if (next.has(p.id)) next.delete(p.id);
                      else next.add(p.id);
                      return next;
                    })
                  }
                />
                <span>{p.name}</span>
                <span className="ctx-sub">{platformHead(p)}</span>
              </label>
            ))}
            <div className="bulk-pop-row">{translate("Set to")}</div>
            <div className="bulk-pop-row">
              {statusOrder.map((s) => (
                <button
                  key={s}
                  type="button"
                  className={`bulk-chip ${statusLabels[s].className}${status === s ? " is-on" : ""}`}
                  aria-pressed={status === s}
                  onClick={() => setStatus((was) => (was === s ? null : s))}
                >
                  {statusLabels[s].label}
                </button>
              ))}
            </div>
            <button type="button" className="bulk-apply" disabled={!canApply} onClick={() => void apply()}>
              {applyText(running, chosenPlatforms, status, n)}
            </button>
          </div>
        </Popover>
      )}
      {checks.length > 0 && (
        <Popover
          open={pop === "checks"}
          onClose={close}
          escape
          button={
            <button type="button" aria-expanded={pop === "checks"} onClick={() => toggle("checks")}>
              {translate("Checks")}
            </button>
          }
        >
          <div className="bulk-pop" role="dialog" aria-label={translate("Checks")}>
            {checks.map((c) => {
              const have = ticked.filter((id) => (tracksById.get(id)?.attributes[c.id]?.length ?? 0) > 0).length;
              return (
                <div key={c.id} className="bulk-pop-row">
                  <span>{c.name}</span>
                  <span className="ctx-sub">
                    {have}/{n}
                  </span>
                  <button
                    type="button"
                    disabled={have === n}
                    onClick={() => {
                      close();
                      props.bulkCheck(c, true, ids());
                    }}
                  >
                    {translate("Mark done")}
                  </button>
                  <button
                    type="button"
                    disabled={have === 0}
                    onClick={() => {
                      close();
                      props.bulkCheck(c, false, ids());
                    }}
                  >
                    {translate("Clear")}
                  </button>
                </div>
              );
            })}
          </div>
        </Popover>
      )}
      <Popover
        open={pop === "move"}
        onClose={close}
        escape={false}
        button={
          <button type="button" aria-expanded={pop === "move"} disabled={others.length === 0} onClick={() => toggle("move")}>
            {translate("Move to list")}
          </button>
        }
      >
        <div className="bulk-pop" role="menu" aria-label={translate("Move to list")}>
          {others.map((l) => (
            <button
              key={l.id}
              type="button"
              role="menuitem"
              className="bulk-pop-row"
              onClick={() => {
                close();
                props.onMoveTracks(ids(), l.id);
                props.clear();
              }}
            >
              {l.name}
            </button>
          ))}
        </div>
      </Popover>
      <button
        ref={releaseButton}
        type="button"
        title={translate("Add the selected tracks to an album, EP, single or pack")}
        onClick={() => releaseButton.current && props.pickRelease(releaseOrder(), releaseButton.current)}
      >
        {translate("Add to release…")}
      </button>
      {props.onSetStage && (
        <button type="button" title={translate("Take the selected tracks back out of the catalog")} onClick={() => props.onSetStage?.(ids(), "in_progress")}>
          {translate("Back to in progress")}
        </button>
      )}
      <button type="button" className="bulk-delete" onClick={() => props.onDeleteTracks(ids())}>
        {translatePlural(n, "Delete {n} track", "Delete {n} tracks")}
      </button>
      <button type="button" onClick={props.clear}>
        {translate("Clear selection")}
      </button>
    </div>
  );
}
