// CSV text: guessing the delimiter, splitting text into rows and fields, and quoting a field
// for writing. The import reads with parseCsv and the export writes with csvRow, so the two
// agree on quoting.

export type Delimiter = "," | ";" | "\t";

// Counts commas, semicolons and tabs outside quotes over the first five lines. Another
// delimiter wins only when it is strictly more frequent than the comma.
export function detectDelimiter(text: string): Delimiter {
  const counts = { ",": 0, ";": 0, "\t": 0 };
  let quoted = false;
  let breaks = 0;
  for (let i = 0; i < text.length && breaks < 5; i++) {
    const c = text[i];
    if (c === '"') {
      if (quoted && text[i + 1] === '"') {
        i++;
        continue;
      }
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (c === "," || c === ";" || c === "\t") counts[c]++;
    else if (c === "\n") breaks++;
  }
  let best: Delimiter = ",";
  for (const d of [";", "\t"] as const) if (counts[d] > counts[best]) best = d;
  return counts[best] > counts[","] ? best : ",";
}

// Never fails: a stray quote only changes how the following characters group, and an
// unterminated quote runs to the end of the text.
export function parseCsv(text: string, delimiter: string = detectDelimiter(text)): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let field = "";
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"') {
        if (text[i + 1] === '"') {
          field += '"';
          i++;
        } else quoted = false;
      } else field += c;
      continue;
    }
    if (c === '"') quoted = true;
    else if (c === delimiter) {
      row.push(field);
      field = "";
    } else if (c === "\n") {
      row.push(field);
      rows.push(row);
      row = [];
      field = "";
    } else if (c !== "\r") field += c;
  }
  if (field !== "" || row.length > 0) {
    row.push(field);
    rows.push(row);
  }
  return rows;
}

export function csvCell(value: string, delimiter: string = ","): string {
  if (value.includes('"') || value.includes("\n") || value.includes("\r") || value.includes(delimiter)) {
    return `"${value.replace(/"/g, '""')}"`;
  }
  return value;
}

// No line end is added; the writer chooses it.
export function csvRow(cells: readonly string[], delimiter: string = ","): string {
  return cells.map((c) => csvCell(c, delimiter)).join(delimiter);
}
