// The board's search box. Its placeholder is the longest of three that fits the box, measured
// in the box's own font, again whenever the box resizes and once fonts have loaded.

import { useLayoutEffect, useState, type RefObject } from "react";
import { translate } from "../../shell/texts";

let canvas: HTMLCanvasElement | null = null;
function textWidth(text: string, font: string): number {
  canvas ??= document.createElement("canvas");
  const ctx = canvas.getContext?.("2d");
  if (!ctx) return text.length * 7;
  ctx.font = font;
  return ctx.measureText(text).width;
}

export function placeholderFor(inner: number, findKeys: string | null, measure: (t: string) => number): string {
  const choices = [
    ...(findKeys ? [translate("Search tracks…  ({key})", { key: findKeys })] : []),
    translate("Search tracks…"),
    translate("Search…"),
  ];
  return choices.find((c) => measure(c) <= inner) ?? "";
}

export function SearchBox(props: {
  inputRef: RefObject<HTMLInputElement | null>;
  text: string;
  setText(text: string): void;
  findKeys: string | null;
  onArrowDown(): void;
}) {
  const { inputRef, text, setText, findKeys } = props;
  const [placeholder, setPlaceholder] = useState(translate("Search tracks…"));
  useLayoutEffect(() => {
    const el = inputRef.current;
    if (!el) return;
    const measure = () => {
      const cs = getComputedStyle(el);
      const inner = el.clientWidth - (parseFloat(cs.paddingLeft) || 0) - (parseFloat(cs.paddingRight) || 0);
      const font = cs.font || `${cs.fontSize} ${cs.fontFamily}`;
      // Unlaid out (no width yet): keep the middle choice.
      if (inner <= 0) return;
      setPlaceholder(placeholderFor(inner, findKeys, (t) => textWidth(t, font)));
    };
    measure();
    const ro = typeof ResizeObserver !== "undefined" ? new ResizeObserver(measure) : null;
    ro?.observe(el);
    let live = true;
    void document.fonts?.ready.then(() => live && measure());
    return () => {
      live = false;
      ro?.disconnect();
    };
  }, [inputRef, findKeys]);
  return (
    <span className="bv-search">
      <input
        ref={inputRef}
        type="search"
        value={text}
        placeholder={placeholder}
        aria-label={translate("Search tracks")}
        spellCheck={false}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Escape" && text) {
            e.preventDefault();
            e.stopPropagation();
            e.nativeEvent.stopImmediatePropagation();
            setText("");
          } else if (e.key === "ArrowDown" && !e.ctrlKey && !e.altKey && !e.shiftKey && !e.metaKey) {
            e.preventDefault();
            props.onArrowDown();
          }
        }}
      />
      {text && (
        <button
          type="button"
          className="bv-clear"
          aria-label={translate("Clear search")}
          title={translate("Clear search")}
          onClick={() => {
            setText("");
            inputRef.current?.focus();
          }}
        >
          ×
        </button>
      )}
    </span>
  );
}
