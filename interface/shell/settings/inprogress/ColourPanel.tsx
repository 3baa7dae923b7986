// The stage colour panel: the twelve palette colours and "No colour", placed under its
// button (or above it when it would not fit), closed by a press outside, Escape or scrolling.

import { useLayoutEffect, useRef } from "react";
import { createPortal } from "react-dom";
import { stageColours } from "../../../catalogue/board";
import { translate } from "../../texts";

export const PANEL_WIDTH = 308;
export const PANEL_HEIGHT = 92;
const MARGIN = 12;
const GAP = 6;

export function placeColourPanel(button: { left: number; top: number; bottom: number }, view: { width: number; height: number }): { left: number; top: number } {
  const left = Math.max(MARGIN, Math.min(button.left, view.width - MARGIN - PANEL_WIDTH));
  let top = button.bottom + GAP;
  if (top + PANEL_HEIGHT > view.height - MARGIN) top = Math.max(MARGIN, button.top - GAP - PANEL_HEIGHT);
  return { left, top };
}

export function ColourPanel(props: { anchor: HTMLElement; colour: number; onChoose(colour: number): void; onClose(): void }) {
  const panel = useRef<HTMLDivElement>(null);
  const live = useRef(props);
  live.current = props;
  const r = props.anchor.getBoundingClientRect();
  const place = placeColourPanel(r, { width: window.innerWidth, height: window.innerHeight });

  useLayoutEffect(() => {
    const down = (e: MouseEvent) => {
      if (panel.current?.contains(e.target as Node) || live.current.anchor.contains(e.target as Node)) return;
      live.current.onClose();
    };
    const key = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      e.stopPropagation();
      live.current.onClose();
      live.current.anchor.focus();
    };
    const scroll = (e: Event) => {
      if (panel.current?.contains(e.target as Node)) return;
      live.current.onClose();
    };
    document.addEventListener("mousedown", down, true);
    document.addEventListener("keydown", key, true);
    window.addEventListener("scroll", scroll, true);
    return () => {
      document.removeEventListener("mousedown", down, true);
      document.removeEventListener("keydown", key, true);
      window.removeEventListener("scroll", scroll, true);
    };
  }, []);

  return createPortal(
    <div ref={panel} className="ip-colours" data-own-escape="" role="group" aria-label={translate("Choose a colour")} style={{ left: place.left, top: place.top, width: PANEL_WIDTH }}>
      {stageColours().map((c, i) => (
        <button
          key={c.name}
          type="button"
          className="ip-swatch"
          style={{ background: c.h }}
          aria-label={c.name}
          title={c.name}
          aria-pressed={props.colour === i + 1}
          onClick={() => props.onChoose(i + 1)}
        />
      ))}
      <button type="button" className="ip-no-colour" aria-pressed={props.colour < 1 || props.colour > 12} onClick={() => props.onChoose(0)}>
        {translate("No colour")}
      </button>
    </div>,
    document.body,
  );
}
