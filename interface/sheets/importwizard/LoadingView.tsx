// The wizard's body while the sheet or the catalogue is being read, or after a sheet could
// not be read: what is happening, the file's facts, and one chip per sheet.

import { currentLocale, translate } from "../../shell/texts";
import { formatFileSize, type SpreadsheetFile, type SpreadsheetProgress } from "../reading";

export function LoadingView(p: {
  source: SpreadsheetFile;
  sheetName: string;
  error: string;
  progress: SpreadsheetProgress | null;
  sheetIndex: number;
  onSheet(index: number): void;
}) {
  const multi = p.source.sheetNames.length > 1;
  const heading = p.error
    ? translate("Couldn't read this sheet")
    : multi
      ? translate("Reading “{name}”", { name: p.sheetName })
      : translate("Reading the file");
  const pr = p.progress;
  const converting = pr?.stage === "converting" && pr.total > 0;
  const group = (n: number) => n.toLocaleString(currentLocale());
  const stage = converting
    ? translate("Reading rows — {done} of {total}", { done: group(pr.done), total: group(pr.total) })
    : pr?.stage === "parsing"
      ? translate("Unpacking the sheet — this is the slow part on a big workbook")
      : pr?.stage === "opening"
        ? translate("Opening the workbook")
        : translate("Reading your catalog to match against");
  return (
    <div className="import-loading">
      <h3>{heading}</h3>
      {p.error ? (
        <p className="import-error">{p.error}</p>
      ) : (
        <>
          <div className={"import-bar" + (converting ? "" : " import-bar-busy")} role="progressbar">
            <div style={converting ? { width: `${(100 * pr.done) / pr.total}%` } : undefined} />
          </div>
          <p>{stage}</p>
        </>
      )}
      <dl className="import-facts">
        <dt>{translate("File")}</dt>
        <dd>{p.source.fileName}</dd>
        {p.source.bytes > 0 && (
          <>
            <dt>{translate("Size")}</dt>
            <dd>{formatFileSize(p.source.bytes)}</dd>
          </>
        )}
        <dt>{translate("Sheets")}</dt>
        <dd>{p.source.sheetNames.length}</dd>
      </dl>
      {multi && (
        <div className="import-chips">
          {p.source.sheetNames.map((name, i) => (
            <button key={i} type="button" className="import-chip" aria-pressed={i === p.sheetIndex} onClick={() => p.onSheet(i)}>
              {name}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

