// Where a user reaches support: the outside form (when the build names one) and the e-mail
// address, both settings of the build.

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

// The report's head for the form: up to the log's tail, trimmed, and cut when long.
function formSummary(report: string): string {
  const at = report.indexOf(REPORT_CUT);
  const head = (at >= 0 ? report.slice(0, at) : report).trim();
  return head.length > SUMMARY_LIMIT ? `${head.slice(0, SUMMARY_LIMIT)}\n(cut)` : head;
}

// The support form's address with the version (when known), the system and the report's
// summary as its query. `form` defaults to the build's setting.
export function supportFormLink(version: string | null | undefined, report: string, form: string = supportFormSetting()): string {
  const query = new URLSearchParams();
  if (version) query.set("version", version);
  query.set("system", SYSTEM);
  query.set("summary", formSummary(report));
  return `${form}${form.includes("?") ? "&" : "?"}${query.toString()}`;
}
