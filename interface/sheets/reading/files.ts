// Opening the file picked for an import: a workbook becomes its sheet names, read one at a
// time on demand; any other file is read as CSV text and becomes one ready sheet.

import { invoke, listen } from "../../shell/host";
import { parseCsv } from "./csv";

export const spreadsheetExtensions = ["csv", "xlsx", "xlsm", "xls", "xlsb", "ods"] as const;
const workbookExtensions = new Set<string>(spreadsheetExtensions.filter((e) => e !== "csv"));

// The answer of list_spreadsheet_sheets.
export interface SheetList {
  sheets: string[];
  bytes: number;
}

// The answer of read_spreadsheet_sheet; a CSV file's one sheet is built in the same shape.
export interface SheetData {
  name: string;
  rows: string[][];
  unmerged: number;
  links: number;
  colored: number;
}

// The payload of "spreadsheet-progress".
export interface SpreadsheetProgress {
  stage: "opening" | "parsing" | "converting" | "done";
  sheet: string;
  done: number;
  total: number;
}

export interface SpreadsheetFile {
  path: string;
  fileName: string;
  // The workbook's length in bytes (0 when unknown); for CSV text its length in characters.
  bytes: number;
  sheetNames: string[];
  // CSV text only: its one sheet, already parsed.
  preloaded?: SheetData;
}

export function fileNameOf(path: string): string {
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  return cut < 0 ? path : path.slice(cut + 1);
}

function extensionOf(fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  return dot < 0 ? "" : fileName.slice(dot + 1).toLowerCase();
}

// Characters, not UTF-16 units: a pair of surrogates counts once.
function characterCount(text: string): number {
  let pairs = 0;
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    if (unit >= 0xd800 && unit <= 0xdbff) pairs++;
  }
  return text.length - pairs;
}

// Rejects with the host's sentence when the file can't be listed or read.
export async function readSpreadsheetFile(path: string): Promise<SpreadsheetFile> {
  const fileName = fileNameOf(path);
  if (workbookExtensions.has(extensionOf(fileName))) {
    const list = await invoke<SheetList>("list_spreadsheet_sheets", { path });
    return { path, fileName, bytes: list.bytes, sheetNames: list.sheets };
  }
  const text = await invoke<string>("read_text_file", { path });
  return {
    path,
    fileName,
    bytes: characterCount(text),
    sheetNames: [fileName],
    preloaded: { name: fileName, rows: parseCsv(text), unmerged: 0, links: 0, colored: 0 },
  };
}

export function readSheet(path: string, sheet: string): Promise<SheetData> {
  return invoke<SheetData>("read_spreadsheet_sheet", { path, sheet });
}

// Progress of workbook reads. Events may arrive after the read answered, so they serve for
// display only; a caller ignores payloads for sheets it did not ask for.
export async function onSpreadsheetProgress(callback: (progress: SpreadsheetProgress) => void): Promise<() => void> {
  return listen<SpreadsheetProgress>("spreadsheet-progress", (event) => callback(event.payload));
}

// Units stay untranslated.
export function formatFileSize(bytes: number): string {
  if (bytes < 1024) return `${Math.round(bytes)} B`;
  if (bytes < 1024 * 1024) return `${Math.round(bytes / 1024)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}
