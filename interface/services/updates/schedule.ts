// When the main window asks for updates by itself, whether a found update is shown, and the
// update the main window holds for its dialog.

import { invoke } from "../../shell/host";

export interface UpdatePrefs {
  auto: boolean;
  last_check: number | null;
  later: string | null;
}

export interface UpdateInfo {
  version: string;
  date: string | null;
  notes: string;
}

export const START_DELAY_MS = 5_000;
export const TICK_MS = 3_600_000;
export const CHECK_INTERVAL_S = 86_400;

type UpdateHandler = (update: UpdateInfo) => void;
let handler: UpdateHandler | null = null;

// Hands a found update to whoever shows it (the main window); nothing without one.
export function showUpdate(update: UpdateInfo): void {
  handler?.(update);
}

export function registerUpdateHandler(fn: UpdateHandler): () => void {
  handler = fn;
  return () => {
    if (handler === fn) handler = null;
  };
}

export function isCheckDue(prefs: UpdatePrefs, nowSeconds: number): boolean {
  if (!prefs.auto) return false;
  return prefs.last_check === null || nowSeconds - prefs.last_check >= CHECK_INTERVAL_S;
}

export function isUpdateWanted(answer: UpdateInfo | null, prefs: UpdatePrefs): boolean {
  return answer !== null && (prefs.later === null || answer.version !== prefs.later);
}

// The automatic attempts: one 5 s after the start whatever the last check's age, then one an
// hour that checks only when the last answered check is a day old. Failures stay silent.
export function startUpdateChecks(): () => void {
  let cancelled = false;
  const attempt = async (atStart: boolean) => {
    try {
      const prefs = await invoke<UpdatePrefs>("update_prefs");
      if (!prefs.auto) return;
      if (!atStart && !isCheckDue(prefs, Date.now() / 1000)) return;
      const answer = await invoke<UpdateInfo | null>("update_check");
      if (!cancelled && isUpdateWanted(answer, prefs) && answer) showUpdate(answer);
    } catch {
      /* the next tick tries again when due */
    }
  };
  const start = setTimeout(() => void attempt(true), START_DELAY_MS);
  const tick = setInterval(() => void attempt(false), TICK_MS);
  return () => {
    cancelled = true;
    clearTimeout(start);
    clearInterval(tick);
  };
}

// ---- What the main window and the usage consent prompt tell each other ----
// The held update is the main window's; the consent prompt (services/usage) reads whether
// one is held, and tells whether it is open, so the two never stand on screen together.

type Listener = () => void;
let held: UpdateInfo | null = null;
let promptOpen = false;
const listeners = new Set<Listener>();
const notify = () => listeners.forEach((l) => l());

export function subscribeUpdateOffer(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function heldUpdate(): UpdateInfo | null {
  return held;
}

// While an installation runs, its dialog stays: a newer find doesn't replace it (that
// would offer a second, concurrent install).
let installing = false;
export function setInstallRunning(running: boolean): void {
  installing = running;
}

export function setHeldUpdate(update: UpdateInfo | null): void {
  if (held === update) return;
  if (installing && update !== null) return;
  held = update;
  notify();
}

// Seam for the usage consent prompt: it reports here while it is open.
export function setConsentPromptOpen(open: boolean): void {
  if (promptOpen === open) return;
  promptOpen = open;
  notify();
}

export function consentPromptOpen(): boolean {
  return promptOpen;
}
