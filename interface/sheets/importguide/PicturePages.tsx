// The guide's two picture pages: a usual producer's sheet, then the same tracks in the
// catalogue. The same view serves the first import's own dialog and the wizard's "?".

import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { reducedMotion } from "../../shell/frame";
import { translate } from "../../shell/texts";
import { confirmOpen } from "../../shell/main/index";
import sheetPicture from "../../assets/sheet-map.svg";
import catalogPicture from "../../assets/catalog-map.svg";

export const PICTURE_PAGES = 2;

export interface PicturePagesProps {
  page: number;
  onPage(page: number): void;
  // Forward on the last page, and its label there ("Next" when none is given).
  onFinish(): void;
  lastLabel?: string;
  onSkip(): void;
  // What Escape does in the host: close the dialog, or end the guide.
  onEscape(): void;
}

const MORPH_DELAY_MS = 900;

// The picture's height: the larger of 200 px and the smaller of the free height and the
// width the page allows at 16:10.
export function pictureHeight(page: { width: number; height: number }, others: number, parts: number): number {
  const free = page.height - others - 14 * Math.max(0, parts - 1) - 30;
  return Math.max(200, Math.min(free, ((page.width - 56) * 1200) / 1920));
}

export function PicturePages({ page, onPage, onFinish, lastLabel, onSkip, onEscape }: PicturePagesProps) {
  const region = useRef<HTMLDivElement>(null);
  const forward = useRef<HTMLButtonElement>(null);
  const [height, setHeight] = useState(200);
  const [shown, setShown] = useState<"sheet" | "app">("sheet");
  const last = page === PICTURE_PAGES - 1;

  // The morph page starts on the sheet and fades to the catalogue after a moment.
  useEffect(() => {
    if (page !== 1) return;
    if (reducedMotion()) {
      setShown("app");
      return;
    }
    setShown("sheet");
    const timer = setTimeout(() => setShown("app"), MORPH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [page]);

  useEffect(() => {
    forward.current?.focus();
  }, [page]);

  useLayoutEffect(() => {
    const measure = () => {
      const el = region.current;
      if (!el) return;
      const box = el.getBoundingClientRect();
      const parts = [...el.children].filter((c) => !c.classList.contains("guide-picture"));
      const others = parts.reduce((sum, c) => sum + c.getBoundingClientRect().height, 0);
      setHeight(pictureHeight({ width: box.width, height: box.height }, others, el.children.length));
    };
    measure();
    window.addEventListener("resize", measure);
    return () => window.removeEventListener("resize", measure);
  }, [page]);

  useLayoutEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (confirmOpen()) return;
      if (e.key === "Escape") {
        e.preventDefault();
        e.stopPropagation();
        onEscape();
      } else if (e.key === "Tab") {
        const buttons = [...(region.current?.querySelectorAll<HTMLElement>("button") ?? [])].filter(
          (b) => !(b as HTMLButtonElement).disabled && b.getClientRects().length > 0,
        );
        const list = buttons.length > 0 ? buttons : [...(region.current?.querySelectorAll<HTMLElement>("button") ?? [])];
        if (list.length === 0) return;
        e.preventDefault();
        e.stopPropagation();
        const at = list.indexOf(document.activeElement as HTMLElement);
        const next = e.shiftKey ? (at <= 0 ? list.length - 1 : at - 1) : at < 0 || at === list.length - 1 ? 0 : at + 1;
        list[next].focus();
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [onEscape]);

  const sheetText = translate("A usual producer's sheet: a row per track, columns for platforms, genre, mood and notes");
  const appText = translate("The same tracks in tunewell: a row per track, a dot per platform");
  return (
    <div ref={region} className="guide-pages" role="region" aria-label={translate("How the import works")}>
      <h3 className="guide-page-title">
        {page === 0 ? translate("The sheet most producers keep will do.") : translate("In tunewell it will be the same, only tidier.")}
      </h3>
      <p className="guide-page-text">
        {page === 0
          ? translate("One row is one track. One column is one piece of information: a platform, a genre, a note. If your sheet looks like this, it is ready to import.")
          : translate("A row stays a track. A platform stays a column, only with a dot instead of a word.")}
      </p>
      {page === 0 ? (
        <div className="guide-picture" style={{ height }}>
          <img src={sheetPicture} alt={sheetText} />
        </div>
      ) : (
        <div className="guide-picture guide-morph" style={{ height }} role="img" aria-label={translate("{sheet}, and then {app}", { sheet: sheetText, app: appText })}>
          <img src={sheetPicture} alt="" />
          <img src={catalogPicture} alt="" className={"guide-over" + (shown === "app" ? " guide-over-on" : "")} data-shown={shown} />
        </div>
      )}
      {page === 1 && (
        <div className="guide-toggle" role="group" aria-label={translate("What to show")}>
          <button type="button" aria-pressed={shown === "sheet"} onClick={() => setShown("sheet")}>
            {translate("Your sheet")}
          </button>
          <button type="button" aria-pressed={shown === "app"} onClick={() => setShown("app")}>
            {translate("In tunewell")}
          </button>
        </div>
      )}
      <div className="guide-page-foot">
        <button type="button" onClick={onSkip}>
          {translate("Skip")}
        </button>
        <span className="guide-spacer" />
        {page > 0 && (
          <button type="button" onClick={() => onPage(page - 1)}>
            {translate("Back")}
          </button>
        )}
        <button ref={forward} type="button" className="guide-forward" onClick={() => (last ? onFinish() : onPage(page + 1))}>
          {last && lastLabel ? lastLabel : translate("Next")}
        </button>
      </div>
    </div>
  );
}
