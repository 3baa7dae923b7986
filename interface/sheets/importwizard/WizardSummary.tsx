// The summary above the sheet (how many tracks come in and where, what happens to tracks and
// numbers already there), its panels, and the footer line.

import { useEffect, useRef, useState, type ReactNode } from "react";
import { reducedMotion } from "../../shell/frame";
import { joinList, translate, translatePlural } from "../../shell/texts";
import { nextListColor } from "../../catalogue/lists";
import type { DuplicatePolicy, NumberPolicy } from "../importengine";
import type { Blocker, ImportCounts } from "./wizardModel";

export type Panel = "list" | "policy" | "numbers" | "row" | "sheet";

export interface ListOption {
  id: string;
  name: string;
  color: string | null;
}

export interface SummaryExtras {
  releases: number;
  // Shortened names of the release and UPC columns; none when one lacks a header.
  releaseColumns: string[] | null;
  newStages: string[];
  workLeftOut: string[];
  folded: number;
  orphans: number;
}

export interface SummaryProps {
  counts: ImportCounts;
  extras: SummaryExtras;
  // The look list: its length, the columns not looked at yet, and whether one's picker is open.
  lookTotal: number;
  undone: number;
  lookOpen: boolean;
  onLook(): void;
  hasTitle: boolean;
  lists: readonly ListOption[];
  listId: string | null;
  newListName: string | null;
  typing: string | null;
  policy: DuplicatePolicy;
  numbers: NumberPolicy;
  rows: readonly (readonly string[])[];
  headerRow: number;
  sheetNames: readonly string[];
  sheetIndex: number;
  blocker: Blocker | null;
  panel: Panel | null;
  onPanel(panel: Panel | null): void;
  onChooseList(listId: string): void;
  onTyping(text: string | null): void;
  onResolveTyping(): void;
  onPolicy(policy: DuplicatePolicy): void;
  onNumbers(policy: NumberPolicy): void;
  onHeaderRow(row: number): void;
  onSheet(index: number): void;
}

const panelNames: Record<Panel, string> = {
  list: "List these tracks go into",
  policy: "Tracks already in your catalog",
  numbers: "Numbers already in your catalog",
  row: "Row with the column names",
  sheet: "Sheet of the workbook",
};

function Swatch({ color }: { color: string | null }) {
  return <span className="import-swatch" style={{ background: color ?? "var(--accent)" }} aria-hidden="true" />;
}

// The first line's swatch plays a short arrival when its colour changes (not on first show).
function ArrivingSwatch({ color }: { color: string | null }) {
  const first = useRef(color);
  const arrived = first.current !== color && !reducedMotion();
  return (
    <span key={color ?? ""} className={arrived ? "import-arrive" : undefined}>
      <Swatch color={color} />
    </span>
  );
}

function Chip({ pressed, onClick, children, title }: { pressed: boolean; onClick(): void; children: ReactNode; title?: string }) {
  return (
    <button type="button" className="import-chip" aria-pressed={pressed} title={title} onClick={onClick}>
      {children}
    </button>
  );
}

const nonEmpty = (row: readonly string[] | undefined) => (row ?? []).map((c) => c.trim()).filter((c) => c !== "");

export function WizardSummary(p: SummaryProps) {
  const { counts } = p;
  const chosen = p.newListName === null ? p.lists.find((l) => l.id === p.listId) : undefined;
  const newColor = nextListColor(p.lists.length);
  const link = (panel: Panel, label: string, name?: string) => (
    <button type="button" className="import-link" data-opens={panel} aria-label={name} aria-expanded={p.panel === panel} onClick={() => p.onPanel(p.panel === panel ? null : panel)}>
      {label}
    </button>
  );
  let where: ReactNode;
  if (chosen) {
    where = <>{translate("to the list")} <ArrivingSwatch color={chosen.color} /> <b>{chosen.name}</b></>;
  } else if (p.newListName) {
    where = <>{translate("to a new list")} <ArrivingSwatch color={newColor} /> <b>{p.newListName}</b></>;
  } else {
    where = <>{translate("to")} <ArrivingSwatch color={newColor} /> {translate("a new list")}</>;
  }
  const policyText: Record<DuplicatePolicy, [string, string]> = {
    skip: ["already in your catalog is skipped.", "already in your catalog are skipped."],
    fill: ["already in your catalog gets its empty fields filled in.", "already in your catalog get their empty fields filled in."],
    add: ["already in your catalog comes in again, as a duplicate.", "already in your catalog come in again, as duplicates."],
  };
  return (
    <div className="import-summary">
      <div className="import-summary-lines">
        <p data-guide="result">
          {counts.insert > 0 ? (
            <>
              <b>
                <CountingNumber value={counts.insert} />
              </b>{" "}
              {translatePlural(counts.insert, "new track goes", "new tracks go")}
            </>
          ) : (
            translate("No new tracks go")
          )}{" "}
          {where}. {link("list", translate("Change list"))}
        </p>
        {counts.inCatalog > 0 && p.hasTitle && (
          <p data-guide="already">
            <b>
              {counts.inCatalog} {translatePlural(counts.inCatalog, "track", "tracks")}
            </b>{" "}
            {translatePlural(counts.inCatalog, ...policyText[p.policy])}{" "}
            {link("policy", translate("Change"), translate("Change what happens to tracks already in your catalog"))}
          </p>
        )}
        {counts.collisions > 0 && (
          <p>
            <b>{translatePlural(counts.collisions, "{n} number is", "{n} numbers are")}</b> {translatePlural(counts.collisions, "already used by your tracks.", "already used by your tracks.")}{" "}
            {p.numbers === "keep" ? translatePlural(counts.collisions, "They are kept.", "They are kept.") : translatePlural(counts.collisions, "They are numbered after yours.", "They are numbered after yours.")}{" "}
            {link("numbers", translate("Change"), translate("Change what happens to numbers already used in your catalog"))}
          </p>
        )}
        <ExtraLines extras={p.extras} />
      </div>
      <div className="import-status" aria-live="polite">
        {p.blocker && (
          <>
            <span className="import-dot" aria-hidden="true" /> {p.blocker.text}{" "}
            {p.blocker.changeRow && <span data-change-row>{link("row", translate("Change the row"))}</span>}
          </>
        )}
        {!p.blocker && p.lookTotal > 0 && p.undone === 0 && (
          <span className="import-ready">
            ✓ {p.lookTotal === 1 ? translate("The column is done.") : translatePlural(p.lookTotal, "All {n} columns done.", "All {n} columns done.")}{" "}
            {counts.insert > 0
              ? translatePlural(counts.insert, "{n} track is ready.", "{n} tracks are ready.")
              : translatePlural(counts.update, "{n} track gets its empty fields filled in.", "{n} tracks get their empty fields filled in.")}
          </span>
        )}
        {!p.blocker && p.undone > 0 && p.undone < p.lookTotal && translate("{done} of {total} done", { done: p.lookTotal - p.undone, total: p.lookTotal })}
        {p.undone > 0 && !p.lookOpen && (
          <button type="button" className="import-look-button" data-guide="yellow" onClick={p.onLook}>
            {translatePlural(p.undone, "Look at {n} column", "Look at {n} columns")}
          </button>
        )}
      </div>
      {p.panel && (
        <section className="import-panel" aria-label={translate(panelNames[p.panel])}>
          <PanelBody {...p} />
        </section>
      )}
    </div>
  );
}

function PanelBody(p: SummaryProps) {
  const field = useRef<HTMLInputElement>(null);
  switch (p.panel) {
    case "list":
      return (
        <>
          {p.lists.map((l) => (
            <Chip key={l.id} pressed={p.listId === l.id && p.newListName === null && p.typing === null} onClick={() => p.onChooseList(l.id)}>
              <Swatch color={l.color} /> {l.name}
            </Chip>
          ))}
          {p.typing !== null ? (
            <>
              <input
                ref={field}
                autoFocus
                value={p.typing}
                placeholder={translate("Name the new list")}
                aria-label={translate("Name for the new list")}
                onChange={(e) => p.onTyping(e.target.value)}
                onKeyDown={(e) => {
                  if (e.key === "Enter") {
                    e.preventDefault();
                    p.onResolveTyping();
                    p.onPanel(null);
                  }
                }}
              />
              <span className="import-note">{translate("Made when you import. Undo removes it.")}</span>
            </>
          ) : p.newListName ? (
            <Chip pressed title={translate("Rename this list")} onClick={() => p.onTyping(p.newListName ?? "")}>
              <Swatch color={nextListColor(p.lists.length)} /> {p.newListName} <span className="import-tag">{translate("new")}</span>
            </Chip>
          ) : (
            <Chip pressed={false} onClick={() => p.onTyping("")}>
              + {translate("New list")}
            </Chip>
          )}
          <button
            type="button"
            className="import-link"
            onClick={() => {
              p.onResolveTyping();
              p.onPanel(null);
            }}
          >
            {translate("Done")}
          </button>
        </>
      );
    case "policy": {
      const shown = p.counts.examples.slice(0, 3).map((n) => `“${n}”`).join(", ");
      const more = p.counts.inCatalog > 3 ? " " + translate("and {n} more", { n: p.counts.inCatalog - 3 }) : "";
      return (
        <>
          <Chip pressed={p.policy === "skip"} onClick={() => p.onPolicy("skip")}>{translate("Skip them")}</Chip>
          <Chip pressed={p.policy === "fill"} onClick={() => p.onPolicy("fill")}>{translate("Fill in the blanks")}</Chip>
          <Chip pressed={p.policy === "add"} onClick={() => p.onPolicy("add")}>{translate("Add again")}</Chip>
          {shown !== "" && <span className="import-note">{shown + more}.</span>}
        </>
      );
    }
    case "numbers":
      return (
        <>
          <Chip pressed={p.numbers === "keep"} onClick={() => p.onNumbers("keep")}>{translate("Keep them")}</Chip>
          <Chip pressed={p.numbers === "renumber"} onClick={() => p.onNumbers("renumber")}>{translate("Number them after mine")}</Chip>
        </>
      );
    case "row": {
      const header = p.headerRow >= 0 ? nonEmpty(p.rows[p.headerRow]) : [];
      const note =
        p.headerRow < 0
          ? translate("No names. Every row is a track, and columns get numbers.")
          : header.length === 0
            ? translate("Row {n} is empty. Columns get numbers.", { n: p.headerRow + 1 })
            : translate("Row {n} starts with {names}.", { n: p.headerRow + 1, names: header.slice(0, 3).join(", ") });
      return (
        <>
          <span className="import-lead">{translate("Which row has the column names?")}</span>
          {p.rows.slice(0, 6).map((row, i) => (
            <Chip key={i} pressed={p.headerRow === i} title={nonEmpty(row).slice(0, 4).join(", ")} onClick={() => p.onHeaderRow(i)}>
              {translate("Row {n}", { n: i + 1 })}
            </Chip>
          ))}
          <Chip pressed={p.headerRow < 0} onClick={() => p.onHeaderRow(-1)}>{translate("None")}</Chip>
          <span className="import-note">{note}</span>
        </>
      );
    }
    case "sheet":
      return (
        <>
          {p.sheetNames.map((name, i) => (
            <Chip key={i} pressed={p.sheetIndex === i} onClick={() => p.onSheet(i)}>{name}</Chip>
          ))}
        </>
      );
    default:
      return null;
  }
}

const COUNT_MS = 450;

// Counts from the last shown value to the new one along 1 − (1 − t)⁴; at once on first show
// and with reduced motion.
function CountingNumber({ value }: { value: number }) {
  const [shown, setShown] = useState(value);
  const from = useRef(value);
  useEffect(() => {
    const start = from.current;
    from.current = value;
    if (start === value || reducedMotion()) {
      setShown(value);
      return;
    }
    const began = performance.now();
    let frame = 0;
    const step = (now: number) => {
      const t = Math.min(1, (now - began) / COUNT_MS);
      setShown(Math.round(start + (value - start) * (1 - (1 - t) ** 4)));
      if (t < 1) frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [value]);
  return <>{shown}</>;
}

function ExtraLines({ extras: x }: { extras: SummaryExtras }) {
  const cols = x.releaseColumns ?? [translate("UPC"), translate("Release")];
  const from =
    cols.length === 1
      ? translate("the {name} column", { name: cols[0] })
      : translate("the {names} and {last} columns", { names: cols.slice(0, -1).join(", "), last: cols[cols.length - 1] });
  return (
    <>
      {x.releases > 0 && (
        <p>
          <b>{translatePlural(x.releases, "{n} release is", "{n} releases are")}</b>{" "}
          {translatePlural(x.releases, "made from {from}.", "made from {from}.", { from })}
        </p>
      )}
      {x.newStages.length > 0 && <p>{translate("New stages on the board: {names}.", { names: x.newStages.join(", ") })}</p>}
      {x.workLeftOut.length > 0 && (
        <p>
          {translatePlural(x.workLeftOut.length, "{names} doesn’t come into tunewell.", "{names} don’t come into tunewell.", {
            names: joinList(x.workLeftOut.map((n) => translate(n))),
          })}
        </p>
      )}
      {x.folded > 0 && (
        <p>
          <b>{translatePlural(x.folded, "{n} version", "{n} versions")}</b> {translatePlural(x.folded, "joins its main track.", "join their main tracks.")}
        </p>
      )}
      {x.orphans > 0 && (
        <p>
          <b>{translatePlural(x.orphans, "{n} version", "{n} versions")}</b>{" "}
          {translatePlural(x.orphans, "has no main track in this file. It comes in as a track.", "have no main track in this file. They come in as tracks.")}
        </p>
      )}
    </>
  );
}
