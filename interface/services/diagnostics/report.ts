// The diagnostics report as the support block asks for it: the catalogue facts gathered
// here, the rest written by the host; and the ways it reaches support.

import type { Database } from "../../shell/host";
import { invoke } from "../../shell/host";
import { translate } from "../../shell/texts";
import { checkpointState } from "../../catalogue/store";
import { readDataInfo, type DataInfo } from "../backups";
import { recentActions } from "./actions";
import { copyText } from "./copyText";
import { supportAddress, supportFormUrl, supportSummary } from "./support";

export interface SupportContext {
  db: Database;
  // The About tab's automatic-check switch.
  autoCheck: boolean;
  notify(text: string): void;
}

const MAIL_SUBJECT = "tunewell — something went wrong";

const errorOf = (e: unknown) => (e instanceof Error ? e.message : String(e));

export function openUrl(url: string): Promise<unknown> {
  return invoke("plugin:opener|open_url", { url });
}

const count = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? String(v) : "?");

// "2026-01-02 03:04" in UTC for a time in Unix seconds.
function utcMinute(seconds: number): string {
  return new Date(seconds * 1000).toISOString().slice(0, 16).replace("T", " ");
}

// The catalogue block of the report; English whatever the interface language.
export function catalogBlock(counts: Record<string, unknown>, info: DataInfo | null, autoCheck: boolean): string {
  const last = info?.last_backup ? utcMinute(info.last_backup.when) : "none";
  const recent = recentActions();
  return [
    `tracks: ${count(counts.tracks)} · platforms: ${count(counts.platforms)} · lists: ${count(counts.lists)}`,
    `last backup: ${last} (${info ? info.count : 0} kept)`,
    `journal merge: ${checkpointState()}`,
    `updates: auto-check ${autoCheck ? "on" : "off"}`,
    recent ? `recent: ${recent}` : "recent: nothing noted this launch",
  ].join("\n");
}

// The whole report, or null after a notice saying why it couldn't be had.
export async function gatherDiagnostics(ctx: SupportContext): Promise<string | null> {
  try {
    const [rows, info] = await Promise.all([
      ctx.db.select<Record<string, unknown>>(
        "SELECT (SELECT COUNT(*) FROM tracks) AS tracks, (SELECT COUNT(*) FROM platforms) AS platforms, (SELECT COUNT(*) FROM lists) AS lists",
      ),
      readDataInfo().catch(() => null),
    ]);
    const report = await invoke<string>("diagnostics", { catalog: catalogBlock(rows[0] ?? {}, info, ctx.autoCheck) });
    if (typeof report !== "string") throw new Error("no report");
    return report;
  } catch (e) {
    ctx.notify(translate("Couldn’t gather diagnostics — {err}", { err: errorOf(e) }));
    return null;
  }
}

// The clipboard write starts with the click, before the report is there (see copyText).
export function copyDiagnostics(ctx: SupportContext): Promise<boolean> {
  return copyText(gatherDiagnostics(ctx), translate("diagnostics"), ctx.notify);
}

// Copies the report and opens the support form with its summary; without a report the form
// still opens, with the version and the system.
export async function reportProblem(ctx: SupportContext, version: string): Promise<void> {
  const gathering = gatherDiagnostics(ctx);
  const copying = copyText(gathering, translate("diagnostics"), ctx.notify);
  const report = await gathering;
  const copied = await copying;
  try {
    await openUrl(supportFormUrl(version, report === null ? null : supportSummary(report)));
  } catch {
    ctx.notify(translate("Couldn’t open the form — write to {email} instead.", { email: supportAddress() }));
    return;
  }
  if (copied) ctx.notify(translate("Diagnostics copied — paste them into the form."));
}

// A new mail to support; when no mail program opens, the address goes on the clipboard.
export async function mailSupport(notify: (text: string) => void): Promise<void> {
  const email = supportAddress();
  const body = `${translate("What happened:")}\n\n\n${translate("Diagnostics (paste below):")}\n`;
  let opened = true;
  // The copy is asked for with the click and goes ahead only when no mail program opens.
  const fallback = openUrl(`mailto:${email}?subject=${encodeURIComponent(MAIL_SUBJECT)}&body=${encodeURIComponent(body)}`).then(
    () => null,
    () => ((opened = false), email),
  );
  if ((await copyText(fallback, translate("address"), notify)) && !opened) {
    notify(translate("No mail app opened — {email} is copied instead.", { email }));
  }
}
