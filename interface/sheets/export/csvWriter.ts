// The CSV file of an export: the guard against spreadsheet formulas (and its undoing, which
// the import applies to every cell it reads), the writer and the suggested file name.

import { BYTE_ORDER_MARK, type ExportSettings, type ExportTable } from "./exportTable";

const FINITE_DECIMAL = /^\s*-(\d+\.?\d*|\.\d+)(e[+-]?\d+)?\s*$/i;

// A cell a spreadsheet would run as a formula gets an apostrophe in front. A negative number
// is left alone so it still reads as a number.
export function guardFormula(text: string): string {
  if (text === "") return text;
  const first = text[0];
  if (first === "=" || first === "+" || first === "@" || first === "\t" || first === "\r") return "'" + text;
  if (first === "-" && !FINITE_DECIMAL.test(text)) return "'" + text;
  return text;
}

export function unguardFormula(text: string): string {
  if (text.length >= 2 && text[0] === "'" && "=+-@".includes(text[1])) return text.slice(1);
  return text;
}

// The text `csvRow` gives for the rows, each cell passed through `guardFormula` first when
// asked, written in one pass: an export holds a million cells, so each is looked at once
// (its first character for the guard, then its characters until one calls for quotes).
// Header cells carry names the user made (platforms, custom fields), so they are guarded
// like data cells; the fixed English headers never start with a guarded character.
export function writeCsv(table: ExportTable, settings: Pick<ExportSettings, "delimiter" | "bom" | "guard">): string {
  const delimiter = settings.delimiter;
  const separator = delimiter.charCodeAt(0);
  const guard = settings.guard;
  const cells: string[] = [];
  const row = (values: readonly string[]): string => {
    cells.length = values.length;
    for (let i = 0; i < values.length; i++) {
      let v = values[i];
      if (v.length !== 0) {
        // = + @ tab CR and the minus sign: the only first characters the guard acts on.
        const first = v.charCodeAt(0);
        if (guard && (first === 0x3d || first === 0x2b || first === 0x40 || first === 0x09 || first === 0x0d || first === 0x2d)) v = guardFormula(v);
        for (let j = 0; j < v.length; j++) {
          const c = v.charCodeAt(j);
          if (c === 0x22 || c === 0x0a || c === 0x0d || c === separator) {
            v = '"' + v.replace(/"/g, '""') + '"';
            break;
          }
        }
      }
      cells[i] = v;
    }
    return cells.join(delimiter);
  };
  const lines = new Array<string>(table.rows.length + 1);
  lines[0] = row(table.header);
  for (let r = 0; r < table.rows.length; r++) lines[r + 1] = row(table.rows[r]);
  return (settings.bom ? BYTE_ORDER_MARK : "") + lines.join("\r\n");
}

export function safeName(name: string): string {
  const safe = name
    .trim()
    .replace(/[\\/:*?"<>|]+/g, "-")
    .replace(/\s+/g, "-")
    .replace(/-+/g, "-")
    .replace(/^-/, "")
    .replace(/-$/, "");
  // Forty characters, not UTF-16 units: a name never ends in half of a surrogate pair.
  return Array.from(safe).slice(0, 40).join("");
}

const two = (n: number) => String(n).padStart(2, "0");

export function exportFileName(
  settings: { scope: ExportSettings["scope"]; listIds: readonly string[] },
  listNames: readonly string[],
  viewLabel: string | null | undefined,
  trackCount: number,
  today: Date = new Date(),
): string {
  const date = `${today.getFullYear()}-${two(today.getMonth() + 1)}-${two(today.getDate())}`;
  let middle = "";
  if (settings.scope === "lists" && listNames.length === 1) middle = safeName(listNames[0]);
  else if (settings.scope === "lists" && listNames.length > 1) middle = `${listNames.length}-lists`;
  else if (settings.scope === "view" && viewLabel) middle = safeName(viewLabel);
  else if (settings.scope === "selection") middle = `${trackCount}-tracks`;
  return ["tunewell", middle, date].filter((p) => p !== "").join("-") + ".csv";
}
