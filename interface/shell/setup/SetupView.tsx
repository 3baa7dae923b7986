// The first-run setup: where to start (step 1) and which platforms to track (step 2). The
// main window decides when it opens and what the chosen door then does.

import { useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { addCatalogPlatforms, groupDisplayName, codeFromName, type CatalogItem } from "../../catalogue/platforms";
import { recordUsage } from "../../services/usage";
import { errorText } from "../../catalogue/changes";
import type { Database } from "../host";
import { translate } from "../texts";
import { DoorMark, startDoors, type DoorId } from "./startDoors";
import { addTyped, enteredName, offeredName, orderedPicks, shownGroups } from "./setupPicks";
import "./setup.css";

export interface SetupViewProps {
  db: Database;
  listId: string | null;
  step: 1 | 2;
  again: boolean;
  // The doors whose way in exists; the others are not offered.
  doors: readonly DoorId[];
  onSkip(): void;
  onDone(door: DoorId | null): void;
  // Adding the ticked platforms failed, with the sentence to show.
  onFailed(text: string): void;
}

const FOCUSABLE = "button:not(:disabled), input:not(:disabled)";

export function SetupView({ db, listId, step: firstStep, again, doors, onSkip, onDone, onFailed }: SetupViewProps) {
  const [step, setStep] = useState<1 | 2>(firstStep);
  const [ticked, setTicked] = useState<Set<string>>(() => new Set());
  const [own, setOwn] = useState<CatalogItem[]>([]);
  const [search, setSearch] = useState("");
  const [busy, setBusy] = useState(false);
  const busyRef = useRef(false);
  const dialog = useRef<HTMLDivElement>(null);
  const searchBox = useRef<HTMLInputElement>(null);
  const live = useRef({ ticked, step, onSkip });
  live.current = { ticked, step, onSkip };

  const offered = doors.length > 0 ? startDoors.filter((d) => doors.includes(d.id)) : [];

  useLayoutEffect(() => {
    if (step === 2) searchBox.current?.focus();
    else dialog.current?.focus();
  }, [step]);

  // Escape goes to the setup before anything else; it skips only while nothing is ticked.
  useLayoutEffect(() => {
    const onKey = (e: globalThis.KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      e.stopImmediatePropagation();
      const { ticked: now, step: at, onSkip: skip } = live.current;
      if (now.size > 0) return;
      recordUsage("setup_step", { step: at, action: "skip" });
      skip();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);

  // Tab and Shift+Tab stay inside the dialog.
  const onKeyDown = (e: KeyboardEvent) => {
    if (e.key !== "Tab" || !dialog.current) return;
    const all = [...dialog.current.querySelectorAll<HTMLElement>(FOCUSABLE)];
    if (all.length === 0) return;
    const at = all.indexOf(document.activeElement as HTMLElement);
    const next = e.shiftKey ? (at <= 0 ? all.length - 1 : at - 1) : at === -1 || at === all.length - 1 ? 0 : at + 1;
    e.preventDefault();
    all[next].focus();
  };

  const skip = () => {
    recordUsage("setup_step", { step, action: "skip" });
    onSkip();
  };

  const finish = async (door: DoorId | null) => {
    if (busyRef.current) return;
    busyRef.current = true;
    setBusy(true);
    try {
      const picks = orderedPicks(own, ticked);
      if (picks.length > 0) await addCatalogPlatforms(db, picks, listId);
      recordUsage("setup_step", { step, action: "done" });
      if (door) recordUsage("setup_door", { door });
      onDone(door);
    } catch (e) {
      // The dialog stays with its ticks; platforms added before the failure stay too.
      onFailed(translate("Couldn’t {what}: {err}", { what: translate("add that platform"), err: errorText(e) }));
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  };

  const toggle = (name: string) =>
    setTicked((now) => {
      const next = new Set(now);
      if (next.has(name)) next.delete(name);
      else next.add(name);
      return next;
    });

  const offer = offeredName(own, search);
  const add = (name: string | null) => {
    if (!name) return;
    const next = addTyped(name, own, ticked);
    setOwn(next.own);
    setTicked(next.ticked);
    setSearch("");
    searchBox.current?.focus();
  };

  const groups = step === 2 ? shownGroups(own, search) : [];
  const firstRun = step === 1 && !again;

  return (
    <div className="setup-scrim">
      <div
        ref={dialog}
        className="setup-card"
        role="dialog"
        aria-modal="true"
        aria-label={translate("Set up tunewell")}
        tabIndex={-1}
        onKeyDown={onKeyDown}
      >
        {step === 1 ? (
          <div className="setup-body">
            <h2 className="setup-heading">{translate("Start with what you have")}</h2>
            <p className="setup-line">
              {translate("tunewell keeps one record for every track: what is left to finish, where the files are, and where the track is live.")}
            </p>
            <div className="setup-doors">
              {offered.map((d) => (
                <button key={d.id} type="button" className="setup-door" disabled={busy} onClick={() => void finish(d.id)}>
                  <DoorMark door={d.id} />
                  <span className="setup-door-question">{translate(d.question)}</span>
                  <span className="setup-door-more">{`${translate(d.next)} ${translate(d.description)}`}</span>
                </button>
              ))}
            </div>
          </div>
        ) : (
          <div className="setup-body">
            <h2 className="setup-heading">{translate("Where do you upload?")}</h2>
            <p className="setup-line">
              {translate(
                "Tick every site you upload to or register with. Each one becomes a column in your table, so you can see where every track is. Pick at least one.",
              )}
            </p>
            <input
              ref={searchBox}
              className="setup-search"
              type="search"
              autoComplete="off"
              value={search}
              placeholder={translate("Search, or type a platform of your own…")}
              aria-label={translate("Search, or type a platform of your own…")}
              onChange={(e) => setSearch(e.target.value)}
              onKeyDown={(e) => {
                if (e.key !== "Enter") return;
                e.preventDefault();
                add(enteredName(search));
              }}
            />
            <div className="setup-list">
              {offer && (
                <button type="button" className="setup-own" onClick={() => add(offer)}>
                  <span>{translate("Add “{name}” as your own platform", { name: offer })}</span>
                  <span className="setup-code">{codeFromName(offer)}</span>
                </button>
              )}
              {groups.map((g) => (
                <section key={g.name} className="setup-group" aria-label={groupDisplayName(g.name)}>
                  <div className="setup-group-head">
                    <span className="setup-group-name">{groupDisplayName(g.name)}</span>
                    <span className="setup-group-hint">{translate(g.hint)}</span>
                  </div>
                  {g.items.map((it) => (
                    <label key={it.name} className="setup-item">
                      <input type="checkbox" checked={ticked.has(it.name)} onChange={() => toggle(it.name)} />
                      <span className="setup-item-name">{it.name}</span>
                      <span className="setup-code">{it.code}</span>
                    </label>
                  ))}
                </section>
              ))}
              {!offer && groups.length === 0 && (
                <p className="setup-none">{translate("Nothing matches “{name}”.", { name: search.trim() })}</p>
              )}
            </div>
          </div>
        )}
        <div className="setup-foot">
          <button type="button" className="setup-skip" onClick={skip}>
            {firstRun ? translate("Skip setup") : translate("Cancel")}
          </button>
          <span className="setup-foot-gap" />
          {step === 1 && (again || offered.length === 0) && (
            <button
              type="button"
              className="setup-next"
              onClick={() => {
                recordUsage("setup_step", { step: 1, action: "next" });
                setStep(2);
              }}
            >
              {translate("Pick platforms")}
            </button>
          )}
          {step === 2 && (
            <>
              <span className="setup-count">{translate("{n} selected", { n: ticked.size })}</span>
              <button type="button" className="setup-add" disabled={busy} onClick={() => void finish(null)}>
                {busy ? translate("Setting up…") : translate("Add platforms")}
              </button>
            </>
          )}
        </div>
      </div>
    </div>
  );
}
