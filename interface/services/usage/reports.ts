// The daily usage report: its snapshot of the catalogue, its text, and the schedule that
// sends it while the main window holds the catalogue. The native side only posts the text.

import type { Database } from "../../shell/host";
import { readStored } from "../../lib/storedValues";
import { usageBatch, usageOpened, usagePrefs, usageSend, type QueuedEvent, type UsagePrefs } from "./usage";

export const FIRST_ATTEMPT_MS = 10_000;
export const ATTEMPT_EVERY_MS = 3_600_000;
export const DUE_AFTER_SECONDS = 86_400;

export interface UsageSnapshot {
  tracks: string;
  platforms: number;
  lists: number;
  days_used_7: number;
  setup_done: boolean;
}

// A count as its range label; a bound belongs to the lower range.
export function countBucket(n: number): string {
  if (n <= 0) return "0";
  if (n <= 75) return "1-75";
  if (n <= 300) return "76-300";
  if (n <= 1000) return "301-1000";
  return "1000+";
}

// The days of use in the last seven as `usage_opened` answered at this start (0 until then).
let daysUsed = 0;
export function rememberedDaysUsed(): number {
  return daysUsed;
}
export function resetUsageReportsForTests(): void {
  daysUsed = 0;
}

async function count(db: Database, table: "tracks" | "platforms" | "lists"): Promise<number> {
  const rows = await db.select<{ c: number }>(`SELECT COUNT(*) AS c FROM ${table}`);
  return Number(rows[0]?.c ?? 0);
}

export async function buildUsageSnapshot(db: Database, daysUsed7: number): Promise<UsageSnapshot> {
  const [tracks, platforms, lists] = await Promise.all([count(db, "tracks"), count(db, "platforms"), count(db, "lists")]);
  return {
    tracks: countBucket(tracks),
    platforms,
    lists,
    days_used_7: daysUsed7,
    setup_done: !(tracks === 0 && platforms === 0 && readStored("kt.setupSkipped") !== "1"),
  };
}

export function buildUsageReport(prefs: UsagePrefs, version: string, snapshot: UsageSnapshot, events: QueuedEvent[]): string {
  return JSON.stringify({
    v: 1,
    install: prefs.install_id,
    version,
    os: prefs.os,
    arch: prefs.arch,
    snapshot: {
      tracks: snapshot.tracks,
      platforms: snapshot.platforms,
      lists: snapshot.lists,
      days_used_7: snapshot.days_used_7,
      setup_done: snapshot.setup_done,
    },
    events,
  });
}

// One attempt: sends when reports are on and a day has passed since the last accepted one.
// Never throws; a failure goes to the console and the next hourly attempt tries again.
export async function sendUsageReport(db: Database, version: string, now: () => number = Date.now): Promise<void> {
  try {
    const prefs = await usagePrefs();
    if (prefs.consent !== true || !prefs.install_id) return;
    const seconds = now() / 1000;
    if (prefs.last_sent !== null && seconds - prefs.last_sent < DUE_AFTER_SECONDS) return;
    const [snapshot, batch] = await Promise.all([buildUsageSnapshot(db, daysUsed), usageBatch()]);
    await usageSend(buildUsageReport(prefs, version, snapshot, batch), batch.length);
  } catch (e) {
    console.warn("usage: not sent:", e);
  }
}

// Notes this start, then tries 10 s after it and every hour after it; answers the stop.
export function startUsageReports(db: Database, version: string): () => void {
  let stopped = false;
  usageOpened(version).then(
    (opened) => {
      daysUsed = opened.days_used_7;
    },
    (e: unknown) => console.warn("usage:", e),
  );
  usagePrefs().catch(() => {});
  const attempt = () => {
    if (!stopped) void sendUsageReport(db, version);
  };
  const first = setTimeout(attempt, FIRST_ATTEMPT_MS);
  const hourly = setInterval(attempt, ATTEMPT_EVERY_MS);
  return () => {
    stopped = true;
    clearTimeout(first);
    clearInterval(hourly);
  };
}
