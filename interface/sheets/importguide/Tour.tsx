// The guided tour over the live import wizard: a card beside each part of the dialog, a frame
// around that part, and a layer that keeps the mouse off the wizard while the tour shows.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject, type SyntheticEvent } from "react";
import { createPortal } from "react-dom";
import { reducedMotion } from "../../shell/frame";
import { translate } from "../../shell/texts";
import { confirmOpen } from "../../shell/main/index";
import { clip, frameAround, placeCard, union, type Box, type Preference } from "./placement";
import { cardText, openingCard, tourCards, type TourCard, type TourFacts } from "./tourModel";
import "./guide.css";

export interface TourProps {
  // The wizard's dialog, where the tour finds what it points at.
  root: RefObject<HTMLElement | null>;
  // Null while the wizard is still reading the sheet or the catalogue.
  facts: TourFacts | null;
  // Whether Back on the opening card returns to the picture pages.
  canGoBack: boolean;
  onBackToPictures(): void;
  onEnd(): void;
  openPicker(column: number): void;
  closePicker(): void;
}

const preferred: Record<TourCard | "bridge", Preference> = {
  bridge: "centre",
  result: "below",
  already: "below",
  head: "below",
  yellow: "below",
  pick: "below",
  rows: "right",
  platform: "right",
  list: "right",
  import: "above",
};

const FADE_MS = 180;
const REPLACE_MS = 200;
const RESIZE_STILL_MS = 250;

const boxOf = (el: Element): Box => {
  const r = el.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
};
const boxes = (els: Iterable<Element>) => [...els].map(boxOf);

// The grid scrolled to its top left, or so that a column stands at its left edge.
export function scrollGrid(root: HTMLElement | null, column: number | null): void {
  const wrap = root?.querySelector<HTMLElement>(".import-grid-wrap");
  if (!wrap) return;
  if (column === null) {
    wrap.scrollLeft = 0;
    wrap.scrollTop = 0;
    return;
  }
  const th = wrap.querySelector<HTMLElement>(`th[data-column='${column}']`);
  const gutter = wrap.querySelector<HTMLElement>("thead th:first-child");
  if (!th) return;
  wrap.scrollTop = 0;
  wrap.scrollLeft += th.getBoundingClientRect().left - wrap.getBoundingClientRect().left - (gutter?.getBoundingClientRect().width ?? 0);
}

// The area a card points at; the whole dialog when its part isn't there.
export function targetArea(root: HTMLElement, card: TourCard | "bridge", facts: TourFacts | null): Box {
  const whole = boxOf(root);
  const wrap = root.querySelector(".import-grid-wrap");
  const grid = wrap ? boxOf(wrap) : null;
  const cut = (list: Box[]) => (grid ? list.map((b) => clip(b, grid)).filter((b): b is Box => b !== null) : list);
  const column = (c: number | undefined) => (c === undefined ? [] : cut(boxes(root.querySelectorAll(`.import-grid [data-column='${c}']`))));
  const one = (css: string) => boxes(root.querySelectorAll(css));
  let area: Box | null = null;
  switch (card) {
    case "bridge":
      area = whole;
      break;
    case "result":
    case "already":
    case "import":
      area = union(one(`[data-guide='${card}']`));
      break;
    case "rows":
      area = union(cut(one("[data-guide='rows'] > tr:not(.import-more)")));
      break;
    case "head":
      area = union(cut(one("[data-guide='head']")));
      break;
    case "platform":
      area = union(column(facts?.platform?.column));
      break;
    case "list":
      area = union(column(facts?.list?.column));
      break;
    case "yellow": {
      const heads = one(".import-grid th.import-look").filter((b) => !grid || (Math.min(b.right, grid.right) - Math.max(b.left, grid.left) > 10 && b.bottom > grid.top && b.top < grid.bottom));
      area = union([...cut(heads), ...one("[data-guide='yellow']")]);
      break;
    }
    case "pick":
      area = union([...column(facts?.undone[0]), ...one(".import-picker")]);
      break;
  }
  return area ?? whole;
}

interface Placed {
  frame: Box;
  left: number;
  top: number;
}

export function Tour({ root, facts, canGoBack, onBackToPictures, onEnd, openPicker, closePicker }: TourProps) {
  const [at, setAt] = useState(-1);
  const [cards, setCards] = useState<TourCard[] | null>(null);
  const [ending, setEnding] = useState(false);
  const [entered, setEntered] = useState(false);
  const [still, setStill] = useState(false);
  const [placed, setPlaced] = useState<Placed | null>(null);
  const cardRef = useRef<HTMLDivElement>(null);
  const forwardRef = useRef<HTMLButtonElement>(null);
  const card: TourCard | "bridge" = at < 0 || !cards ? "bridge" : cards[at];
  const text = card === "bridge" ? openingCard() : facts ? cardText(card, facts) : { title: "", text: "" };
  const total = cards?.length ?? 0;
  const forwardDisabled = card === "bridge" && (!facts || tourCards(facts).length === 0);
  const last = cards !== null && at === cards.length - 1;
  const canBack = at > 0 || (card === "bridge" && canGoBack);

  const end = useCallback(() => {
    if (ending) return;
    setEnding(true);
    if (reducedMotion()) onEnd();
    else setTimeout(onEnd, FADE_MS);
  }, [ending, onEnd]);

  const forward = useCallback(() => {
    if (card === "bridge") {
      if (!facts) return;
      const list = tourCards(facts);
      if (list.length === 0) return;
      setCards(list);
      setAt(0);
    } else if (last) end();
    else setAt((n) => n + 1);
  }, [card, facts, last, end]);

  const back = useCallback(() => {
    if (card === "bridge") {
      if (canGoBack) onBackToPictures();
    } else if (at > 0) setAt((n) => n - 1);
  }, [card, at, canGoBack, onBackToPictures]);

  // Entering a card scrolls the grid to what it shows; the pick card opens the picker there
  // and closes it again when left.
  useEffect(() => {
    const el = root.current;
    switch (card) {
      case "rows":
      case "head":
        scrollGrid(el, null);
        break;
      case "platform":
        scrollGrid(el, facts?.platform?.column ?? null);
        break;
      case "list":
        scrollGrid(el, facts?.list?.column ?? null);
        break;
      case "yellow":
        scrollGrid(el, facts?.undone[0] ?? null);
        break;
      case "pick": {
        const first = facts?.undone[0];
        if (first === undefined) break;
        scrollGrid(el, first);
        openPicker(first);
        return () => closePicker();
      }
    }
    // Only a change of card moves the grid or the picker; the facts it reads are those of now.
  }, [card, at]);

  const place = useCallback(() => {
    const el = root.current;
    const cardEl = cardRef.current;
    if (!el || !cardEl) return;
    const win = { width: window.innerWidth, height: window.innerHeight };
    const frame = frameAround(targetArea(el, card, facts), win);
    const size = cardEl.getBoundingClientRect();
    const spot = placeCard(frame, { width: size.width, height: size.height }, preferred[card], win);
    setPlaced((old) =>
      old &&
      old.left === spot.left &&
      old.top === spot.top &&
      old.frame.left === frame.left &&
      old.frame.top === frame.top &&
      old.frame.right === frame.right &&
      old.frame.bottom === frame.bottom
        ? old
        : { frame, left: spot.left, top: spot.top },
    );
  }, [root, card, facts]);

  useLayoutEffect(place, [place, text.title, text.text]);

  useEffect(() => {
    const timer = setInterval(place, REPLACE_MS);
    let stillTimer: ReturnType<typeof setTimeout> | undefined;
    const onResize = () => {
      setStill(true);
      clearTimeout(stillTimer);
      stillTimer = setTimeout(() => setStill(false), RESIZE_STILL_MS);
      place();
    };
    window.addEventListener("resize", onResize);
    window.addEventListener("kt:zoomchange", place);
    return () => {
      clearInterval(timer);
      clearTimeout(stillTimer);
      window.removeEventListener("resize", onResize);
      window.removeEventListener("kt:zoomchange", place);
    };
  }, [place]);

  // The card comes in two frames after the tour starts.
  useEffect(() => {
    let second = 0;
    const first = requestAnimationFrame(() => {
      second = requestAnimationFrame(() => setEntered(true));
    });
    return () => {
      cancelAnimationFrame(first);
      cancelAnimationFrame(second);
    };
  }, []);

  // The focus stays on the card: on its forward button, or the card itself while that waits.
  const holdFocus = useCallback(() => {
    const button = forwardRef.current;
    if (button && !button.disabled) button.focus();
    else cardRef.current?.focus();
  }, []);
  useEffect(holdFocus, [holdFocus, at, forwardDisabled]);
  useEffect(() => {
    const onFocus = (e: FocusEvent) => {
      if (!cardRef.current?.contains(e.target as Node)) holdFocus();
    };
    document.addEventListener("focusin", onFocus);
    return () => document.removeEventListener("focusin", onFocus);
  }, [holdFocus]);

  useLayoutEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (confirmOpen()) return;
      const handled = () => {
        e.preventDefault();
        e.stopPropagation();
      };
      if (e.key === "Escape") {
        handled();
        end();
      } else if (e.key === "ArrowRight") {
        handled();
        if (!forwardDisabled) forward();
      } else if (e.key === "ArrowLeft") {
        handled();
        if (canBack) back();
      } else if (e.key === "Tab") {
        handled();
        const buttons = [...(cardRef.current?.querySelectorAll<HTMLButtonElement>("button") ?? [])].filter((b) => !b.disabled);
        if (buttons.length === 0) return;
        const i = buttons.indexOf(document.activeElement as HTMLButtonElement);
        buttons[e.shiftKey ? (i <= 0 ? buttons.length - 1 : i - 1) : i < 0 || i === buttons.length - 1 ? 0 : i + 1].focus();
      }
    };
    document.addEventListener("keydown", onKey, true);
    return () => document.removeEventListener("keydown", onKey, true);
  }, [end, forward, back, forwardDisabled, canBack]);

  const stop = (e: SyntheticEvent) => {
    e.preventDefault();
    e.stopPropagation();
  };
  const frameStyle = placed && {
    left: placed.frame.left,
    top: placed.frame.top,
    width: placed.frame.right - placed.frame.left,
    height: placed.frame.bottom - placed.frame.top,
  };
  return createPortal(
    <div className={"guide-tour" + (entered && !ending ? " guide-in" : "") + (still ? " guide-still" : "")} data-card={card} data-import-guide="">
      <div className="guide-layer" onMouseDown={stop} onClick={stop} onPointerDown={(e) => e.stopPropagation()} />
      {frameStyle && <div className="guide-frame" style={frameStyle} aria-hidden="true" />}
      <div
        ref={cardRef}
        className="guide-card"
        role="dialog"
        aria-label={translate("Guide to the import window")}
        tabIndex={-1}
        style={placed ? { left: placed.left, top: placed.top } : { left: 12, top: 12, visibility: "hidden" }}
        onMouseDown={(e) => e.stopPropagation()}
        onClick={(e) => e.stopPropagation()}
      >
        {card !== "bridge" && <div className="guide-count">{translate("{k} of {total}", { k: at + 1, total })}</div>}
        <div aria-live="polite">
          <b className="guide-card-title">{text.title}</b> <span className="guide-card-text">{text.text}</span>
        </div>
        <div className="guide-card-foot">
          <button type="button" onClick={end}>
            {translate("Skip")}
          </button>
          <span className="guide-spacer" />
          {canBack && (
            <button type="button" onClick={back}>
              {translate("Back")}
            </button>
          )}
          <button ref={forwardRef} type="button" className="guide-forward" disabled={forwardDisabled} onClick={forward}>
            {card === "bridge" ? translate("Show me") : last ? translate("Done") : translate("Next")}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
