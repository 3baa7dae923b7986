// Usage events from the interface. Consent is cached by the usage settings; an unanswered
// consent (null) still records, only an explicit "no" stops it.

import { invoke } from "../../shell/host";

let cachedConsent: boolean | null = null;

export function setCachedUsageConsent(consent: boolean | null): void {
  cachedConsent = consent;
}

export function recordUsage(name: string, props: Record<string, unknown> = {}): void {
  if (cachedConsent === false) return;
  invoke("usage_record", { name, props }).catch((e: unknown) => console.warn("usage:", e));
}

// The bucket a count is reported in, so a report never carries an exact size.
export function countBucket(n: number): string {
  if (n <= 0) return "0";
  if (n <= 75) return "1-75";
  if (n <= 300) return "76-300";
  if (n <= 1000) return "301-1000";
  return "1000+";
}
