// A collapsible zone of the card with its done count. It tells the card whether it is open
// (the card's "open all" / "close all" counts it) and follows the card's requests.

import { createContext, useContext, useEffect, useId, useRef, useState, type ReactNode } from "react";
import type { CardWorkContext } from "../card";

export const ZoneLink = createContext<Pick<CardWorkContext, "reportOpen" | "openRequest">>({});

export function Zone(props: { section: "todos" | "fixes"; title: string; done: number; total: number; startsOpen: boolean; className: string; children: ReactNode }) {
  const [open, setOpen] = useState(props.startsOpen);
  const body = useId();
  const link = useContext(ZoneLink);
  const report = useRef(link.reportOpen);
  report.current = link.reportOpen;
  useEffect(() => {
    report.current?.(props.section, open);
  }, [open, props.section]);
  const seq = useRef(link.openRequest?.seq ?? 0);
  useEffect(() => {
    const request = link.openRequest;
    if (!request || request.seq === seq.current) return;
    seq.current = request.seq;
    setOpen(request.open);
  }, [link.openRequest]);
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
