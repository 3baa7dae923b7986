// The guided tours over the main window: a dimmed frame around the parts a step points at
// and a small card beside it. Which tour runs follows the window's view and counts, the
// hints setting and the modals on screen.

import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { reducedMotion } from "../frame";
import { translate } from "../texts";
import { anchorsOnScreen, countedSteps, frameOf, placeCard, type Box } from "./hintGeometry";
import { HINTS_EVENT, hintsOn, markTourSeen, seenTours, setHints, type TourId } from "./hintSettings";
import { chooseTour, hintTours, type HintStep } from "./hintTours";
import "./hints.css";

export interface HintsLayerProps {
  ready: boolean;
  view: string;
  trackCount: number;
  boardCount: number;
  readyNow: boolean;
  openTrackId: string | null;
  // Opens the given track, or the first one shown.
  openFirstTrack(id?: string): void;
  showCatalog(): void;
  // A tour was skipped: hints are now off.
  onSkipped(): void;
}

export const MODAL_POLL_MS = 400;
export const FIRST_CHECK_MS = 600;
export const NEXT_CHECK_MS = 250;
export const START_CHECKS = 12;
export const STEP_DELAY_MS = 260;
export const LEAVE_MS = 180;
const REMEASURE_MS = 300;
const RESIZING_MS = 250;
const CARD_WIDTH = 300;

const MODALS = '[aria-modal="true"], .le-scrim, .sm-scrim';
// Escape belongs to these while they show.
const POPUPS = `${MODALS}, [role="menu"], [role="listbox"], .popover, .status-picker, .facet-popover`;

const viewSize = () => ({ width: window.innerWidth, height: window.innerHeight });
const onScreen = (s: HintStep) => anchorsOnScreen(s, viewSize());
const modalOpen = () => document.querySelector(MODALS) !== null;

interface Running {
  id: TourId;
  at: number;
  phase: "entering" | "shown" | "leaving";
  // The track open when the waiting step began.
  waitFrom: string | null;
}

function useHintSettings() {
  const read = () => ({ on: hintsOn(), seen: seenTours() });
  const [settings, setSettings] = useState(read);
  useEffect(() => {
    const reread = () => setSettings(read());
    window.addEventListener(HINTS_EVENT, reread);
    return () => window.removeEventListener(HINTS_EVENT, reread);
  }, []);
  return settings;
}

function useModalPoll(): boolean {
  const [modal, setModal] = useState(modalOpen);
  useEffect(() => {
    const timer = setInterval(() => setModal(modalOpen()), MODAL_POLL_MS);
    return () => clearInterval(timer);
  }, []);
  return modal;
}

export function HintsLayer(props: HintsLayerProps) {
  const { on, seen } = useHintSettings();
  const modal = useModalPoll();
  const chosen = chooseTour({ on, seen, modal, ...props });
  const [run, setRun] = useState<Running | null>(null);
  const live = useRef({ props, run });
  live.current = { props, run };

  // A new choice waits 600 ms, then checks every 250 ms (12 checks in all) until every step
  // can show, and starts anyway after the last check.
  useEffect(() => {
    if (chosen === null) {
      setRun(null);
      return;
    }
    if (live.current.run?.id === chosen) return;
    setRun(null);
    const steps = hintTours[chosen];
    let checks = 0;
    let timer: ReturnType<typeof setTimeout>;
    const check = () => {
      checks += 1;
      let waited = false;
      const ready = steps.every((s) => {
        const ok = waited || s.waitFor || s.inCard || onScreen(s);
        if (s.waitFor) waited = true;
        return ok;
      });
      if (!ready && checks < START_CHECKS) {
        timer = setTimeout(check, NEXT_CHECK_MS);
        return;
      }
      const first = steps.findIndex((s) => s.waitFor || s.inCard || onScreen(s));
      if (first < 0) return;
      setRun({ id: chosen, at: first, phase: "entering", waitFrom: live.current.props.openTrackId });
      // The entering phase lasts two animation frames.
      requestAnimationFrame(() =>
        requestAnimationFrame(() => setRun((r) => (r && r.id === chosen && r.phase === "entering" ? { ...r, phase: "shown" } : r))),
      );
    };
    timer = setTimeout(check, FIRST_CHECK_MS);
    return () => clearTimeout(timer);
  }, [chosen]);

  const end = useCallback((skipped: boolean) => {
    const r = live.current.run;
    if (!r || r.phase === "leaving") return;
    window.dispatchEvent(new CustomEvent("kt:tour-end", { detail: { id: r.id, skipped } }));
    setRun({ ...r, phase: "leaving" });
    const finish = () => {
      setRun(null);
      if (skipped) {
        setHints(false);
        live.current.props.onSkipped();
      } else {
        markTourSeen(r.id);
        window.dispatchEvent(new Event(HINTS_EVENT));
      }
    };
    if (reducedMotion()) finish();
    else setTimeout(finish, LEAVE_MS);
  }, []);

  const goTo = useCallback((index: number) => {
    const r = live.current.run;
    if (!r) return;
    const step = hintTours[r.id][index];
    if (!step) return;
    const move = () => setRun((now) => (now && now.id === r.id ? { ...now, at: index, waitFrom: live.current.props.openTrackId } : now));
    if (step.inCard && live.current.props.openTrackId === null) {
      live.current.props.openFirstTrack();
      setTimeout(move, STEP_DELAY_MS);
    } else move();
  }, []);

  // Escape skips the tour, unless a dialog, menu or picker takes it.
  useLayoutEffect(() => {
    if (!run || run.phase === "leaving") return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape" || document.querySelector(POPUPS)) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      end(true);
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [run, end]);

  // A waiting step goes on once another track is open.
  const step = run ? hintTours[run.id][run.at] : null;
  const waiting = run && step?.waitFor && props.openTrackId !== null && props.openTrackId !== run.waitFrom ? run.at : null;
  useEffect(() => {
    if (waiting === null) return;
    const timer = setTimeout(() => goTo(waiting + 1), STEP_DELAY_MS);
    return () => clearTimeout(timer);
  }, [waiting, goTo]);

  if (!run || !step) return null;
  return <HintView run={run} step={step} goTo={goTo} end={end} showCatalog={props.showCatalog} openFirstTrack={props.openFirstTrack} openTrackId={props.openTrackId} />;
}

function HintView({ run, step, goTo, end, showCatalog, openFirstTrack, openTrackId }: {
  run: Running;
  step: HintStep;
  goTo(index: number): void;
  end(skipped: boolean): void;
  showCatalog(): void;
  openFirstTrack(id?: string): void;
  openTrackId: string | null;
}) {
  const steps = hintTours[run.id];
  const card = useRef<HTMLDivElement>(null);
  const [frame, setFrame] = useState<Box | null>(null);
  const [spot, setSpot] = useState<{ x: number; y: number } | null>(null);
  const [counted, setCounted] = useState<number[]>([run.at]);
  const [resizing, setResizing] = useState(false);
  const misses = useRef(0);

  // Misses count only on the timed and event-driven measurements, not on the layout passes
  // that a measurement's own state change brings.
  const measure = useCallback((countMiss = true) => {
    const view = viewSize();
    const now = frameOf(step, view);
    const list = countedSteps(steps, run.at, onScreen);
    setCounted((old) => (old.join() === list.join() ? old : list));
    if (!now) {
      setFrame(null);
      if (step.waitFor || !countMiss) return;
      misses.current += 1;
      if (misses.current < 2) return;
      misses.current = 0;
      const next = list.find((i) => i > run.at && onScreen(steps[i]));
      const back = [...list].reverse().find((i) => i < run.at && onScreen(steps[i]));
      if (next !== undefined) goTo(next);
      else if (back !== undefined) goTo(back);
      else end(false);
      return;
    }
    misses.current = 0;
    setFrame((old) => (old && JSON.stringify(old) === JSON.stringify(now) ? old : now));
    const size = { width: CARD_WIDTH, height: card.current?.offsetHeight ?? 0 };
    const place = placeCard(now, step.side, size, view);
    setSpot((old) => (old && old.x === place.x && old.y === place.y ? old : { x: place.x, y: place.y }));
  }, [step, steps, run.at, goTo, end]);

  useLayoutEffect(() => measure(false));
  useEffect(() => {
    let resizeTimer: ReturnType<typeof setTimeout> | null = null;
    const onResize = () => {
      setResizing(true);
      if (resizeTimer) clearTimeout(resizeTimer);
      resizeTimer = setTimeout(() => setResizing(false), RESIZING_MS);
      measure();
    };
    const timer = setInterval(() => measure(), REMEASURE_MS);
    const onScroll = () => measure();
    window.addEventListener("resize", onResize);
    window.addEventListener("kt:zoomchange", onResize);
    window.addEventListener("scroll", onScroll, true);
    return () => {
      clearInterval(timer);
      if (resizeTimer) clearTimeout(resizeTimer);
      window.removeEventListener("resize", onResize);
      window.removeEventListener("kt:zoomchange", onResize);
      window.removeEventListener("scroll", onScroll, true);
    };
  }, [measure]);

  const pos = counted.indexOf(run.at);
  const earlier = counted.filter((i) => i < run.at);
  const later = counted.filter((i) => i > run.at);
  const forward = () => {
    if (step.action === "show-catalog") {
      showCatalog();
      end(false);
    } else if (step.waitFor) {
      if (openTrackId !== null) goTo(run.at + 1);
      else openFirstTrack();
    } else if (later.length > 0) goTo(later[0]);
    else end(false);
  };
  const forwardLabel = step.action === "show-catalog" || step.waitFor ? translate("Show me") : later.length > 0 ? translate("Next") : translate("Done");

  return (
    <div className={`hints-layer is-${run.phase}${resizing ? " is-resizing" : ""}`} data-tour={run.id} data-step={step.id}>
      {frame && (
        <div
          className="hint-frame"
          style={{ left: frame.left, top: frame.top, width: frame.right - frame.left, height: frame.bottom - frame.top }}
        />
      )}
      <div
        ref={card}
        className="hint-card"
        role="dialog"
        aria-label={translate("Hint")}
        style={{ width: CARD_WIDTH, left: spot?.x ?? 12, top: spot?.y ?? 12, visibility: spot ? "visible" : "hidden" }}
      >
        {counted.length > 1 && pos >= 0 && (
          <div className="hint-pos">{translate("{pos} of {total}", { pos: pos + 1, total: counted.length })}</div>
        )}
        <p className="hint-text">
          <b>{translate(step.title)}</b> {translate(step.text)}
        </p>
        <div className="hint-foot">
          <button type="button" className="hint-skip" onClick={() => end(true)}>
            {translate("Skip")}
          </button>
          <span className="hint-gap" />
          {earlier.length > 0 && (
            <button type="button" className="hint-back" onClick={() => goTo(earlier[earlier.length - 1])}>
              {translate("Back")}
            </button>
          )}
          <button type="button" className="hint-next" onClick={forward}>
            {forwardLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
