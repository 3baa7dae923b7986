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
