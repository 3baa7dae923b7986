// Usage events and the usage commands from the interface. The remembered consent is this
// window's copy of the stored answer, set from every UsagePrefs the window receives: an
// unanswered consent (null) still records and the host decides; only a known "no" stops
// recording here.

import { invoke } from "../../shell/host";

export interface UsagePrefs {
  consent: boolean | null;
  asked_at: string | null;
  install_id: string | null;
  last_sent: number | null;
  queued: number;
  os: string;
  arch: string;
}

export interface UsageOpened {
  days_used_7: number;
  updated_from: string | null;
}

export interface QueuedEvent {
  day: string;
  name: string;
  props: Record<string, unknown>;
  n: number;
}

let cachedConsent: boolean | null = null;

export function setCachedUsageConsent(consent: boolean | null): void {
  cachedConsent = consent;
}

export function rememberedUsageConsent(): boolean | null {
  return cachedConsent;
}

// Sets the remembered consent from a UsagePrefs answer (none: not known).
function remember(prefs: UsagePrefs | null | undefined): UsagePrefs {
  setCachedUsageConsent(prefs?.consent ?? null);
  return prefs as UsagePrefs;
}

export function recordUsage(name: string, props: Record<string, unknown> = {}): void {
  if (cachedConsent === false) return;
  invoke("usage_record", { name, props }).catch((e: unknown) => console.warn("usage:", e));
}

// A random version-4 UUID without its hyphens: 32 lowercase hexadecimal digits.
export function newInstallId(): string {
  return crypto.randomUUID().replace(/-/g, "");
}

export async function usagePrefs(): Promise<UsagePrefs> {
  return remember(await invoke<UsagePrefs>("usage_prefs"));
}

export async function usageSetConsent(on: boolean): Promise<UsagePrefs> {
  return remember(await invoke<UsagePrefs>("usage_set_consent", { on, installId: on ? newInstallId() : null }));
}

export async function usageNewId(): Promise<UsagePrefs> {
  return remember(await invoke<UsagePrefs>("usage_new_id", { installId: newInstallId() }));
}

export function usageOpened(version: string): Promise<UsageOpened> {
  return invoke<UsageOpened>("usage_opened", { version });
}

export function usageBatch(): Promise<QueuedEvent[]> {
  return invoke<QueuedEvent[]>("usage_batch");
}

export function usageSend(body: string, count: number): Promise<null> {
  return invoke<null>("usage_send", { body, count });
}
