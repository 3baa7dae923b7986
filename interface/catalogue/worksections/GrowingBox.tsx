// A one-line text box that grows with its text (a textarea kept as tall as its content).

import { forwardRef, useLayoutEffect, useRef, type TextareaHTMLAttributes } from "react";

export const GrowingBox = forwardRef<HTMLTextAreaElement, TextareaHTMLAttributes<HTMLTextAreaElement>>(function GrowingBox(props, outer) {
  const inner = useRef<HTMLTextAreaElement | null>(null);
  useLayoutEffect(() => {
    const el = inner.current;
    if (!el) return;
    el.style.height = "auto";
    if (el.scrollHeight > 0) el.style.height = `${el.scrollHeight}px`;
  }, [props.value]);
  return (
    <textarea
      rows={1}
      spellCheck={false}
      {...props}
      className={"ws-box " + (props.className ?? "")}
      ref={(el) => {
        inner.current = el;
        if (typeof outer === "function") outer(el);
        else if (outer) outer.current = el;
      }}
    />
  );
});
