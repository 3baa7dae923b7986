// The two support buttons of the dialog shown when the catalogue doesn't open: "Copy
// details" copies what went wrong inside the host's diagnostics report (or a short report
// made here when the host can't write one), and "Report it" takes it to the support form.

import { invoke } from "../../shell/host";
import { translate } from "../../shell/texts";
import { recentActions } from "./actions";
import { writeClipboard } from "./copyText";
import { openUrl } from "./report";
import { supportAddress, supportFormUrl, supportSummary } from "./support";

export interface OpenErrorFacts {
  error: string;
  // Null when the data information couldn't be read.
  dataFolder: string | null;
  copies: number;
  version: string;
}

// How the dialog shows the outcome.
export interface OpenErrorOutcome {
  onCopied(): void;
  onProblem(text: string): void;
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

export async function openErrorReport(facts: OpenErrorFacts, now: Date = new Date()): Promise<string> {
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

// Copies the report unchanged and answers it. The clipboard write starts with the click.
export async function copyOpenErrorDetails(facts: OpenErrorFacts, outcome: OpenErrorOutcome): Promise<string> {
  const report = openErrorReport(facts);
  try {
    await writeClipboard(report);
    outcome.onCopied();
  } catch {
    outcome.onProblem(translate("Couldn’t copy — clipboard unavailable."));
  }
  return await report;
}

export async function reportOpenError(facts: OpenErrorFacts, outcome: OpenErrorOutcome): Promise<void> {
  const report = await copyOpenErrorDetails(facts, outcome);
  try {
    await openUrl(supportFormUrl(facts.version, supportSummary(report)));
  } catch {
    outcome.onProblem(translate("Couldn’t open the form — send the details to {email}.", { email: supportAddress() }));
  }
}
