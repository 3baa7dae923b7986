// A collapsible zone of the card with its done count.

import { useId, useState, type ReactNode } from "react";

export function Zone(props: { title: string; done: number; total: number; startsOpen: boolean; className: string; children: ReactNode }) {
  const [open, setOpen] = useState(props.startsOpen);
  const body = useId();
  return (
    <section className={"card-zone ws-zone " + props.className}>
      <button type="button" className="ws-zone-head" aria-expanded={open} aria-controls={body} onClick={() => setOpen((o) => !o)}>
        <span className="ws-chevron" aria-hidden="true">
          {open ? "▾" : "▸"}
        </span>
        <span className="ws-zone-title">{props.title}</span>
        {props.total > 0 && (
          <span className="ws-zone-count">
            {props.done}/{props.total}
          </span>
        )}
      </button>
      {open && (
        <div id={body} className="ws-zone-body">
          {props.children}
        </div>
      )}
    </section>
  );
}
