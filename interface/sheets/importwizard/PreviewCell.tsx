// One cell of the preview grid, drawn the way its column's target will read it: platform
// marks as status dots, platform lists as chips per platform, checks as tick boxes, list
// values as chips, and the title column as the names the tracks get.

import type { ReactNode } from "react";
import { statusLabels } from "../../catalogue/statuses";
import { translate } from "../../shell/texts";
import { collapse, isStatusCell, isTick, rowTitle, statusOfCell, titleCellIndex, type Status } from "../cells";
import type { ImportTarget, MapContext } from "../columns";
import type { ListWordChoice } from "../importengine";
import { matchPlatform, splitPlatformCell } from "../platformwords";
import { isNumberColumn } from "./gridWidths";
import { wordDecision } from "./mapping";

// A row as the title chain names it.
export interface RowName {
  name: string;
  note: string;
  inCatalog: boolean;
}

export interface CellProps {
  target: ImportTarget;
  raw: string;
  isTitle: boolean;
  row: RowName;
  // Whether the row's platform words count (a row without a name has none collected).
  named: boolean;
  context: MapContext;
  words: ReadonlyMap<string, ListWordChoice | null>;
}

const label = (s: Status) => translate(statusLabels[s].english);

function Dot({ status, unknown }: { status: Status; unknown?: boolean }) {
  return <span className={`import-sdot import-sdot-${unknown ? "unknown" : status}`} role="img" aria-label={label(status)} />;
}

const blank = (raw: string) => raw.trim() === "";

// What a cell shows, and its tooltip.
export function cellView(p: CellProps): { body: ReactNode; title?: string; className?: string } {
  const { target, raw } = p;
  const text = blank(raw) ? null : <span className="import-raw">{raw}</span>;
  switch (target.kind) {
    case "platformList":
      return { body: <PlatformChips {...p} /> };
    case "platform": {
      const status = statusOfCell(raw);
      const known = isStatusCell(raw);
      const title = blank(raw)
        ? translate("Empty. Comes in as Not marked.")
        : known
          ? translate("{raw} becomes {label}", { raw: raw.trim(), label: label(status) })
          : translate("{raw} isn’t a status tunewell knows. It comes in as Not marked.", { raw: raw.trim() });
      return { body: <><Dot status={status} unknown={!known} />{text}</>, title };
    }
    case "check":
    case "newCheck": {
      const on = isTick(raw);
      const title = blank(raw)
        ? translate("Empty. Comes in unticked.")
        : on
          ? translate("{raw} comes in ticked.", { raw: raw.trim() })
          : translate("{raw} isn’t a yes. It comes in unticked.", { raw: raw.trim() });
      return {
        body: (
          <>
            <span className={"import-tickbox" + (on ? " is-on" : "")} role="img" aria-label={on ? translate("Ticked") : translate("Not ticked")} />
            {text}
          </>
        ),
        title,
      };
    }
    default:
      break;
  }
  if ((target.kind === "vocab" || target.kind === "newVocab" || (target.kind === "track" && target.key === "tags")) && !blank(raw)) {
    const parts = raw.split(/[,;]/u).map((x) => x.trim()).filter((x) => x !== "");
    return {
      body: parts.map((part, i) => (
        <span key={i} className="import-cell-chip">
          {part}
        </span>
      )),
    };
  }
  const className = [isNumberColumn(target) ? "import-num" : "", target.kind === "skip" ? "import-cell-skipped" : ""].join(" ").trim() || undefined;
  if (p.isTitle && p.row.name !== "") {
    const badge = p.row.inCatalog && (
      <span className="import-badge" title={translate("In your catalog")}>
        <span aria-hidden="true">✓ </span>
        <span aria-hidden="true">{translate("in catalog")}</span>
        <span className="sr-only">{translate("In your catalog.")}</span>
      </span>
    );
    if (p.row.note === "") return { body: <>{raw}{badge}</>, className };
    return {
      body: (
        <>
          {p.row.name}
          <span className="sr-only"> {p.row.note}</span>
          {badge}
        </>
      ),
      title: p.row.note,
      className,
    };
  }
  return { body: raw, className };
}

function PlatformChips(p: CellProps) {
  const assumed = p.target.kind === "platformList" ? p.target.assumed : "uploaded";
  return (
    <>
      {splitPlatformCell(p.raw, p.context.platforms).map((w, i) => {
        const decision = p.named ? wordDecision({ words: p.words }, { ...w, match: matchPlatform(w.word, p.context.platforms) }) : null;
        if (decision === undefined) {
          return (
            <span key={i} className="import-cell-chip import-chip-undecided" title={translate("Not decided yet")}>
              {w.word}
              <span className="sr-only">{translate(", not decided yet")}</span>
            </span>
          );
        }
        if (decision === null) {
          return (
            <span key={i} className="import-cell-chip import-chip-skipped" title={translate("Skipped")}>
              {w.word}
              <span className="sr-only">{translate(", skipped")}</span>
            </span>
          );
        }
        const fresh = decision.platformId === undefined;
        return (
          <span key={i} className="import-cell-chip" title={fresh ? undefined : translate("{word} is {name}", { word: w.word, name: decision.name })}>
            <Dot status={w.status ?? assumed} />
            {decision.name}
            {fresh && <span className="import-tag">{translate("new")}</span>}
          </span>
        );
      })}
    </>
  );
}

// The name a row gets over the title chain, with a note when it doesn't come plainly from
// the title column's own text.
export function rowNameOf(row: readonly string[], chain: readonly number[], colName: (c: number) => string): { name: string; note: string } {
  if (chain.length === 0) return { name: "", note: "" };
  const at = titleCellIndex(row, chain);
  const name = rowTitle(row, chain);
  if (at < 0 || name === "") return { name: "", note: translate("No name. This row is left out.") };
  const fromLink = name !== collapse(row[at] ?? "");
  if (at === chain[0]) return { name, note: fromLink ? translate("Read from the store link in this cell.") : "" };
  return { name, note: fromLink ? translate("Read from the store link in {col}.", { col: colName(at) }) : translate("From {col}.", { col: colName(at) }) };
}
