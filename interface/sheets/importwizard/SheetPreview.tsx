// The first rows of the sheet as they will come in: each column's header with what it
// becomes, rows without a name dimmed, and the corner button that opens the row panel.

import { translate, translatePlural } from "../../shell/texts";
import { rowTitle } from "../cells";
import type { ImportTarget, MapContext } from "../columns";
import { phraseText, type Phrase } from "./phrases";

const SHOWN = 8;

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
  // Columns that need a look and the settled ones; the open column's picker.
  needsLook: ReadonlySet<number>;
  done: ReadonlySet<number>;
  openColumn: number | null;
  onHeader(column: number): void;
  phrases: readonly Phrase[];
}

export function SheetPreview(p: SheetPreviewProps) {
  const shown = p.dataRows.slice(0, SHOWN);
  const firstNumber = p.headerRow < 0 ? 1 : p.headerRow + 2;
  const more = p.dataRows.length - shown.length;
  const titleCol = p.chain[0] ?? -1;
  const moreCol = titleCol < 0 ? 0 : titleCol;
  return (
    <div className="import-grid-wrap">
      <table className="import-grid" aria-label={translatePlural(shown.length, "Your sheet, first {n} rows", "Your sheet, first {n} rows")}>
        <thead data-guide="head">
          <tr>
            <th>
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
                {p.headerRow < 0 ? "–" : p.headerRow + 1} ▾
              </button>
            </th>
            {p.targets.map((target, i) => (
              <th
                key={i}
                data-column={i}
                className={[target.kind === "skip" ? "import-skipped" : "", p.needsLook.has(i) ? "import-look" : ""].join(" ").trim() || undefined}
              >
                <button
                  type="button"
                  data-header={i}
                  aria-haspopup="dialog"
                  aria-expanded={p.openColumn === i}
                  title={(p.headers[i] ?? "").length > 24 ? p.headers[i] : undefined}
                  aria-label={[
                    `${p.headers[i]?.trim() || translate("Column {n}", { n: i + 1 })}. ${phraseText(p.phrases[i])}.`,
                    p.needsLook.has(i) ? translate("Needs a look.") : p.done.has(i) ? translate("Done.") : "",
                    translate("Change"),
                  ]
                    .filter((x) => x !== "")
                    .join(" ")}
                  onClick={() => p.onHeader(i)}
                >
                  <div className="import-col-name">
                    {p.needsLook.has(i) && <span className="import-dot" aria-hidden="true" />} {p.headers[i]?.trim() || translate("(no name)")}
                  </div>
                  <div className="import-col-target">
                    {p.phrases[i].lead}
                    <b>{p.phrases[i].bold}</b>
                    {p.phrases[i].tail} ▾
                  </div>
                </button>
              </th>
            ))}
          </tr>
        </thead>
        <tbody data-guide="rows">
          {shown.map((row, r) => {
            const name = p.chain.length > 0 ? rowTitle(row, [...p.chain]) : "";
            const known = name !== "" && p.existingTitles.has(name.trim().toLowerCase());
            const dim = (p.chain.length > 0 && name === "") || (known && p.dimExisting);
            return (
              <tr key={r} className={dim ? "import-dim" : undefined} title={p.chain.length > 0 && name === "" ? translate("No name. This row is left out.") : undefined}>
                <td className="import-gutter">{firstNumber + r}</td>
                {p.targets.map((_, c) => (
                  <td key={c} data-column={c}>
                    {c === titleCol && name !== "" ? name : (row[c] ?? "")}
                    {c === titleCol && known && (
                      <span className="import-badge" title={translate("In your catalog")} aria-label={translate("In your catalog.")}>
                        {translate("in catalog")}
                      </span>
                    )}
                  </td>
                ))}
              </tr>
            );
          })}
          {more > 0 && (
            <tr className="import-more">
              <td className="import-gutter" />
              {p.targets.map((_, c) => (
                <td key={c}>{c === moreCol ? translatePlural(more, "{n} more row in your file", "{n} more rows in your file") : ""}</td>
              ))}
            </tr>
          )}
        </tbody>
      </table>
    </div>
  );
}
