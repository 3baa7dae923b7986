// Whether hints are on and which tours were finished, kept per computer in local storage.
// `kt.hints` holds "on" or "off"; an earlier build stored "1" and "0", which still read as
// on and off and are rewritten in the new form when the start settles the default.

import { readStored, removeStored, writeStored } from "../../lib/storedValues";

export const tourIds = ["empty", "window", "board", "ready"] as const;
export type TourId = (typeof tourIds)[number];

const HINTS = "kt.hints";
const SEEN = "kt.hintsSeen";
const IMPORT_INTRO = "kt.importIntro";
export const HINTS_EVENT = "kt:hints";

const legacy: Record<string, "on" | "off"> = { "1": "on", "0": "off" };

function announce(): void {
  window.dispatchEvent(new Event(HINTS_EVENT));
}

export function hintsOn(): boolean {
  const stored = readStored(HINTS);
  return stored === "on" || stored === "1";
}

// Hints on forgets every finished tour and the import guide; off marks the guide seen.
export function setHints(on: boolean): void {
  writeStored(HINTS, on ? "on" : "off");
  if (on) {
    removeStored(SEEN);
    removeStored(IMPORT_INTRO);
  } else {
    writeStored(IMPORT_INTRO, "seen");
  }
  announce();
}

// Once, when hints were never set: on for a new user, off for one coming from an earlier
// version.
export function settleHintsDefault(previousVersion: string | null): void {
  const stored = readStored(HINTS);
  if (stored !== null && legacy[stored]) writeStored(HINTS, legacy[stored]);
  if (stored !== null) return;
  writeStored(HINTS, previousVersion === null ? "on" : "off");
  announce();
}

// As on a fresh install.
export function resetHints(): void {
  writeStored(HINTS, "on");
  removeStored(SEEN);
  removeStored(IMPORT_INTRO);
}

// Finished tours; anything else stored, or an unreadable value, counts as none.
export function seenTours(): TourId[] {
  try {
    const parsed: unknown = JSON.parse(readStored(SEEN) ?? "[]");
    if (!Array.isArray(parsed)) return [];
    return tourIds.filter((id) => parsed.includes(id));
  } catch {
    return [];
  }
}

export function markTourSeen(id: TourId): void {
  const seen = seenTours();
  if (seen.includes(id)) return;
  writeStored(SEEN, JSON.stringify([...seen, id]));
}
