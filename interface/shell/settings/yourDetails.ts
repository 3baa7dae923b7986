// "Your details": the lines an upload form asks for that aren't about a track (artist
// name, publisher, PRO codes). A catalogue-wide setting (kt.yourDetails), so the rows
// travel with the catalogue; the side window's fill mode pastes them.

import { useEffect, useState } from "react";
import { setSharedSetting } from "../../catalogue/store";
import { readStored } from "../../lib/storedValues";
import { translate } from "../texts";

export interface DetailRow {
  id: string;
  label: string;
  value: string;
}

export const YOUR_DETAILS_KEY = "kt.yourDetails";
export const YOUR_DETAILS_EVENT = "tunewell:your-details";

const DEFAULT_LABELS = ["Artist name", "Legal name", "Publisher", "PRO", "Writer IPI", "Publisher IPI"];

const newId = () => Math.random().toString(36).slice(2, 10) || "0";

export function newDetailRow(): DetailRow {
  return { id: newId(), label: "", value: "" };
}

// Until the first change nothing is stored and these rows stand in.
function defaultRows(): DetailRow[] {
  return DEFAULT_LABELS.map((label) => ({ ...newDetailRow(), label: translate(label) }));
}

// Only entries whose label and value are texts are kept; one without a text id gets one.
// An empty list stays empty: the user removed every line.
export function readYourDetails(): DetailRow[] {
  const text = readStored(YOUR_DETAILS_KEY);
  if (text === null) return defaultRows();
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return defaultRows();
  }
  if (!Array.isArray(parsed)) return defaultRows();
  const rows: DetailRow[] = [];
  for (const entry of parsed) {
    if (!entry || typeof entry !== "object") continue;
    const { id, label, value } = entry as Record<string, unknown>;
    if (typeof label !== "string" || typeof value !== "string") continue;
    rows.push({ id: typeof id === "string" ? id : newId(), label, value });
  }
  return rows;
}

export function saveYourDetails(rows: readonly DetailRow[]): void {
  setSharedSetting(YOUR_DETAILS_KEY, JSON.stringify(rows.map(({ id, label, value }) => ({ id, label, value }))));
  window.dispatchEvent(new Event(YOUR_DETAILS_EVENT));
}

// The rows of this document, read again whenever they are saved here.
export function useYourDetails(): DetailRow[] {
  const [rows, setRows] = useState(readYourDetails);
  useEffect(() => {
    const reread = () => setRows(readYourDetails());
    window.addEventListener(YOUR_DETAILS_EVENT, reread);
    return () => window.removeEventListener(YOUR_DETAILS_EVENT, reread);
  }, []);
  return rows;
}

// The value field's placeholder: "Your artist name" for "Artist Name ".
export function valuePlaceholder(label: string): string {
  const name = label.trim().toLowerCase();
  return name ? translate("Your {label}", { label: name }) : translate("value");
}
