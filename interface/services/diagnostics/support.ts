// Where a user reaches support: the outside form (when the build names one) and the e-mail
// address, both settings of the build, and the query the form is opened with.

import { supportEmailSetting, supportFormSetting } from "../../lib/platform";

const REPORT_CUT = "--- last 200 lines ---";
const SUMMARY_LIMIT = 1200;

// The system the program runs on, as the form should read it.
const SYSTEM = "Linux";

export function hasSupportForm(): boolean {
  return supportFormSetting() !== "";
}

export function supportAddress(): string {
  return supportEmailSetting();
}

// The report's head for the form: up to the log's tail, trimmed, and cut after 1,200 UTF-16
// units. A cut inside a surrogate pair leaves half a pair; the form encoding turns it into
// a replacement character instead of failing.
export function supportSummary(report: string): string {
  const at = report.indexOf(REPORT_CUT);
  const head = (at > 0 ? report.slice(0, at) : report).trim();
  return head.length > SUMMARY_LIMIT ? `${head.slice(0, SUMMARY_LIMIT)}\n(cut)` : head;
}

// The support form's address with the version (when known), the system and the summary
// (when there is one) as its form-encoded query. `form` defaults to the build's setting.
export function supportFormUrl(version: string | null | undefined, summary?: string | null, form: string = supportFormSetting()): string {
  const query = new URLSearchParams();
  if (version) query.set("version", version);
  query.set("system", SYSTEM);
  if (summary) query.set("summary", summary);
  return `${form}${form.includes("?") ? "&" : "?"}${query.toString()}`;
}
