// The support text of the open-error dialog: a short summary of what happened, handed to
// the host's diagnostics report, or made here when the report can't be had.

import { invoke } from "../../../shell/host";
import { recentActions } from "../../diagnostics";

export interface OpenErrorFacts {
  error: string;
  // Null when the data information couldn't be read.
  dataFolder: string | null;
  copies: number;
  version: string;
}

export function openErrorSummary(facts: OpenErrorFacts): string {
  const known = facts.dataFolder !== null;
  return [
    "problem: the catalog file wouldn’t open",
    `error: ${facts.error}`,
    `data folder: ${facts.dataFolder ?? "unknown"}`,
    `backups available: ${known ? facts.copies : "unknown"}`,
    `recent: ${recentActions() || "nothing noted this launch"}`,
  ].join("\n");
}

export async function openErrorDetails(facts: OpenErrorFacts, now: Date = new Date()): Promise<string> {
  const summary = openErrorSummary(facts);
  try {
    const report = await invoke<string>("diagnostics", { catalog: summary });
    if (typeof report === "string") return report;
  } catch {
    // No report from the host: the short text below stands in.
  }
  return [
    "tunewell — diagnostics",
    `when: ${now.toISOString()}`,
    summary,
    `app version: ${facts.version || "unknown"}`,
    `system: ${navigator.userAgent}`,
  ].join("\n");
}
