// The colour button of the list dialog and its popover: the eight palette colours and one
// custom colour whose hue a slider sets.

import { useLayoutEffect, useRef, useState } from "react";
import { customListColor, customListHue, isCustomListColor, listPalette } from "../../catalogue/lists";
import { translate } from "../texts";

const WIDTH = 228;
const GAP = 6;
const MARGIN = 12;

// Where the popover goes: under the button's right end, or above it when it would come
// within the margin of the window's bottom.
export function popoverPlace(
  button: { left: number; right: number; top: number; bottom: number },
  withSlider: boolean,
  view: { width: number; height: number },
): { left: number; top: number } {
  const height = withSlider ? 200 : 120;
  const left = Math.max(MARGIN, Math.min(button.right - WIDTH, view.width - MARGIN - WIDTH));
  let top = button.bottom + GAP;
  if (top + height > view.height - MARGIN) top = Math.max(MARGIN, button.top - GAP - height);
  return { left, top };
}

export interface ColourPickerProps {
  color: string;
  // The hue the custom swatch starts from.
  hue: number;
  onChange(color: string): void;
  onOpenChange?(open: boolean): void;
}

export function ColourPicker({ color, hue, onChange, onOpenChange }: ColourPickerProps) {
  const [open, setOpenState] = useState(false);
  const [place, setPlace] = useState({ left: 0, top: 0 });
  const button = useRef<HTMLButtonElement>(null);
  const pop = useRef<HTMLDivElement>(null);
  const custom = isCustomListColor(color);

  const setOpen = (next: boolean) => {
    setOpenState(next);
    onOpenChange?.(next);
  };

  useLayoutEffect(() => {
    if (!open || !button.current) return;
    setPlace(popoverPlace(button.current.getBoundingClientRect(), custom, { width: window.innerWidth, height: window.innerHeight }));
  }, [open, custom]);

  useLayoutEffect(() => {
    if (!open) return;
    const down = (e: MouseEvent) => {
      const t = e.target as Node;
      if (pop.current?.contains(t) || button.current?.contains(t)) return;
      setOpen(false);
    };
    const scrolled = () => setOpen(false);
    const key = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      e.stopPropagation();
      setOpen(false);
      button.current?.focus();
    };
    document.addEventListener("mousedown", down, true);
    document.addEventListener("scroll", scrolled, true);
    document.addEventListener("keydown", key, true);
    return () => {
      document.removeEventListener("mousedown", down, true);
      document.removeEventListener("scroll", scrolled, true);
      document.removeEventListener("keydown", key, true);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);

  const choose = (c: string) => {
    onChange(c);
    setOpen(false);
  };

  const currentHue = custom ? customListHue(color) : hue;
  const rainbow = Array.from({ length: 19 }, (_, i) => customListColor(i * 20)).join(", ");

  return (
    <>
      <button
        ref={button}
        type="button"
        className="list-colour-button"
        aria-label={translate("List colour")}
        aria-expanded={open}
        style={{ background: color }}
        onClick={() => setOpen(!open)}
      />
      {open && (
        <div ref={pop} className="list-colour-pop" role="dialog" aria-label={translate("Choose a colour")} style={{ left: place.left, top: place.top, width: WIDTH }}>
          <div className="list-colour-swatches">
            {listPalette.map((p) => (
              <button
                key={p.color}
                type="button"
                className="list-colour-swatch"
                aria-label={translate(p.name)}
                aria-pressed={color === p.color}
                style={{ background: p.color }}
                onClick={() => choose(p.color)}
              >
                {color === p.color ? "✓" : null}
              </button>
            ))}
            <button
              type="button"
              className="list-colour-swatch is-custom"
              aria-label={translate("Custom colour")}
              aria-pressed={custom}
              style={custom ? { background: color } : undefined}
              onClick={() => onChange(customListColor(currentHue))}
            >
              {custom ? "✓" : "+"}
            </button>
          </div>
          {custom && (
            <div className="list-colour-hue" style={{ background: `linear-gradient(to right, ${rainbow})` }}>
              <input
                type="range"
                min={0}
                max={360}
                value={Math.round(currentHue)}
                aria-label={translate("Hue")}
                aria-valuetext={translate("{hue} degrees", { hue: Math.round(currentHue) })}
                onChange={(e) => onChange(customListColor(Number(e.target.value)))}
              />
            </div>
          )}
        </div>
      )}
    </>
  );
}
