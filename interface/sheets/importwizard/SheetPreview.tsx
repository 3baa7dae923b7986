// The first rows of the sheet as they will come in: each column's header with what it
// becomes (a button that opens the column's picker), cells drawn as their target reads
// them, rows without a name dimmed, and the corner button that opens the row panel.

import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { translate, translatePlural } from "../../shell/texts";
import type { ImportTarget, MapContext } from "../columns";
import type { ListWordChoice } from "../importengine";
import { columnWidth, GUTTER, measureText } from "./gridWidths";
import { phraseText, type Phrase } from "./phrases";
import { cellView, rowNameOf } from "./PreviewCell";
import { shortColumnName } from "./wizardModel";

const SHOWN = 8;
// Room kept beside the gutter and the far edge when a header is scrolled into view.
const SPARE = 24;

export interface SheetPreviewProps {
  headers: readonly string[];
  targets: readonly ImportTarget[];
  context: MapContext;
  dataRows: readonly (readonly string[])[];
  headerRow: number;
  chain: readonly number[];
  existingTitles: ReadonlySet<string>;
  dimExisting: boolean;
  rowPanelOpen: boolean;
  onRowPanel(): void;
  // Columns that need a look, the settled ones and those that lost their target to another.
  needsLook: ReadonlySet<number>;
  done: ReadonlySet<number>;
  displaced: ReadonlySet<number>;
  // The user's decisions on platform words, by word key.
  words: ReadonlyMap<string, ListWordChoice | null>;
  openColumn: number | null;
  onHeader(column: number): void;
  phrases: readonly Phrase[];
}

// Scrolls the grid so that a column stands at its left edge, just right of the gutter.
export function scrollColumnToLeft(root: ParentNode | null | undefined, column: number): void {
  const wrap = root?.querySelector<HTMLElement>(".import-grid-wrap");
  const th = wrap?.querySelector<HTMLElement>(`th[data-column='${column}']`);
  if (!wrap || !th) return;
  wrap.scrollLeft = Number(th.dataset.left ?? 0) - GUTTER;
}

// Fonts arrive after the first draw; widths are measured again once they are in.
function useFontsLoaded(): number {
  const [tick, setTick] = useState(0);
  useEffect(() => {
    let live = true;
    void document.fonts?.ready.then(() => live && setTick((t) => t + 1));
    return () => {
      live = false;
    };
  }, []);
  return tick;
}

export function SheetPreview(p: SheetPreviewProps) {
  const shown = p.dataRows.slice(0, SHOWN);
  const firstNumber = p.headerRow < 0 ? 1 : p.headerRow + 2;
  const more = p.dataRows.length - shown.length;
  const titleCol = p.chain[0] ?? -1;
  const moreCol = titleCol < 0 ? 0 : titleCol;
  const hint = useId();
  const wrap = useRef<HTMLDivElement>(null);
  const [lastFocused, setLastFocused] = useState<number | null>(null);
  const fonts = useFontsLoaded();
  const headerOf = (i: number) => p.headers[i]?.trim() || translate("(no name)");

  // A displaced column keeps the width it had before it lost its target.
  const before = useRef(new Map<number, number>());
  const widths = useMemo(() => {
    void fonts;
    return p.targets.map((target, i) => {
      const w = columnWidth(
        {
          target,
          isTitle: i === titleCol,
          header: headerOf(i),
          phrase: phraseText(p.phrases[i]),
          skipped: target.kind === "skip",
          done: p.done.has(i),
          needsLook: p.needsLook.has(i),
        },
        measureText,
      );
      return p.displaced.has(i) ? Math.max(w, before.current.get(i) ?? 0) : w;
    });
  }, [p.targets, p.phrases, p.done, p.needsLook, p.displaced, p.headers, titleCol, fonts]);
  useEffect(() => {
    widths.forEach((w, i) => !p.displaced.has(i) && before.current.set(i, w));
  }, [widths, p.displaced]);
  const lefts = widths.reduce<number[]>((acc, _, i) => [...acc, i === 0 ? GUTTER : acc[i - 1] + widths[i - 1]], []);

  // One header is in the tab order: the last one focused, else the first that needs a look.
  const firstLook = p.targets.findIndex((_, i) => p.needsLook.has(i));
  const tabStop = lastFocused !== null && lastFocused < p.targets.length ? lastFocused : Math.max(firstLook, 0);

  const moveTo = (i: number) => {
    const box = wrap.current;
    if (box) {
      const left = lefts[i] - box.scrollLeft;
      if (left < GUTTER + SPARE) box.scrollLeft = lefts[i] - GUTTER - SPARE;
      else if (left + widths[i] > box.clientWidth - SPARE && box.clientWidth > 0) box.scrollLeft = lefts[i] + widths[i] - box.clientWidth + SPARE;
    }
    box?.querySelector<HTMLElement>(`button[data-header='${i}']`)?.focus();
  };
  const onHeaderKey = (e: KeyboardEvent<HTMLButtonElement>, i: number) => {
    const last = p.targets.length - 1;
    const to = e.key === "ArrowLeft" ? Math.max(0, i - 1) : e.key === "ArrowRight" ? Math.min(last, i + 1) : e.key === "Home" ? 0 : e.key === "End" ? last : null;
    if (to !== null) {
      e.preventDefault();
      moveTo(to);
    } else if (e.key === "ArrowDown") {
      e.preventDefault();
      p.onHeader(i);
    }
  };

  const focusing = p.openColumn !== null;
  const total = GUTTER + widths.reduce((a, b) => a + b, 0);
  return (
    <div className="import-grid-wrap" ref={wrap}>
      <span id={hint} className="sr-only">
        {translate("Column headers are buttons. Use the arrow keys to move between them. Press Enter to change where a column goes.")}
      </span>
      <table
        className={"import-grid" + (focusing ? " is-focusing" : "")}
        data-focusing={focusing ? "" : undefined}
        style={{ width: total }}
        aria-label={translatePlural(shown.length, "Your sheet, first {n} rows", "Your sheet, first {n} rows")}
        aria-describedby={hint}
      >
        <colgroup>
          <col style={{ width: GUTTER }} />
          {widths.map((w, i) => (
            <col key={i} style={{ width: w }} />
          ))}
        </colgroup>
        <thead data-guide="head">
          <tr>
            <th className="import-gutter-head">
              <button
                type="button"
                className="import-link"
                data-opens="row-corner"
                title={translate("Which row has the column names")}
                aria-label={
                  p.headerRow < 0
                    ? translate("No row has the column names. Change")
                    : translate("Row {n} has the column names. Change", { n: p.headerRow + 1 })
                }
                aria-expanded={p.rowPanelOpen}
                onClick={p.onRowPanel}
              >
                {p.headerRow < 0 ? "–" : p.headerRow + 1}
                <span className="import-chevron" aria-hidden="true">▾</span>
              </button>
            </th>
            {p.targets.map((target, i) => {
              const look = p.needsLook.has(i);
              const skipped = target.kind === "skip";
              const raw = p.headers[i] ?? "";
              const state = p.displaced.has(i) && look
                ? translate("Needs a look: {why}.", { why: translate("its place was taken by another column") })
                : look
                  ? translate("Needs a look.")
                  : p.done.has(i)
                    ? translate("Done.")
                    : "";
              return (
                <th
                  key={i}
                  data-column={i}
                  data-left={lefts[i]}
                  data-look={look ? "" : undefined}
                  className={[skipped ? "import-skipped" : "", look ? "import-look" : "", p.openColumn === i ? "is-open" : ""].join(" ").trim() || undefined}
                >
                  <button
                    type="button"
                    data-header={i}
                    tabIndex={i === tabStop ? 0 : -1}
                    aria-haspopup="dialog"
                    aria-expanded={p.openColumn === i}
                    title={[...raw.trim()].length > 24 ? raw.trim() : undefined}
                    aria-label={[`${raw.trim() || translate("Column {n}", { n: i + 1 })}. ${phraseText(p.phrases[i])}.`, state, translate("Change")].filter((x) => x !== "").join(" ")}
                    onFocus={() => setLastFocused(i)}
                    onKeyDown={(e) => onHeaderKey(e, i)}
                    onClick={() => p.onHeader(i)}
                  >
                    <div className="import-col-name">
                      {look && <span className="import-dot" aria-hidden="true" />} {headerOf(i)}
                    </div>
                    <div className="import-col-target">
                      {p.done.has(i) && (
                        <span className="import-done-tick" title={translate("Done")}>
                          ✓
                        </span>
                      )}
                      {skipped && <span className="import-skip-mark" aria-hidden="true" />}
                      {p.phrases[i].lead}
                      <b>{p.phrases[i].bold}</b>
                      {p.phrases[i].tail}
                      <span className="import-chevron" aria-hidden="true">▾</span>
                    </div>
                  </button>
                </th>
              );
            })}
          </tr>
        </thead>
        <tbody data-guide="rows">
          {shown.map((row, r) => {
            const { name, note } = rowNameOf(row, p.chain, (c) => shortColumnName(p.headers[c] ?? "", c));
            const inCatalog = name !== "" && p.existingTitles.has(name.trim().toLowerCase());
            const unnamed = p.chain.length > 0 && name === "";
            const dim = unnamed || (inCatalog && p.dimExisting);
            return (
              <tr key={r} className={dim ? "import-dim" : undefined} title={unnamed ? note : undefined}>
                <td className="import-gutter">{firstNumber + r}</td>
                {p.targets.map((target, c) => {
                  const view = cellView({ target, raw: row[c] ?? "", isTitle: c === titleCol, row: { name, note, inCatalog }, named: !unnamed, context: p.context, words: p.words });
                  return (
                    <td key={c} data-column={c} title={view.title} className={[view.className ?? "", p.openColumn === c ? "is-open" : ""].join(" ").trim() || undefined}>
                      {view.body}
                    </td>
                  );
                })}
              </tr>
            );
          })}
          {more > 0 && (
            <tr className="import-more">
              <td className="import-gutter" />
              {p.targets.map((_, c) => (
                <td key={c} data-column={c} className={p.openColumn === c ? "is-open" : undefined}>
                  {c === moreCol ? translatePlural(more, "{n} more row in your file", "{n} more rows in your file") : ""}
                </td>
              ))}
            </tr>
          )}
        </tbody>
      </table>
    </div>
  );
}
