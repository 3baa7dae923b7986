// What focus mode remembers on this machine: the list it shows (kt.focusList) and, per
// focus-list value, the platforms chosen for it (kt.focusPlatforms). Local storage only; a
// storage that refuses a write leaves the window working on what it has.

export const FOCUS_LIST_KEY = "kt.focusList";
export const FOCUS_PLATFORMS_KEY = "kt.focusPlatforms";

export function readFocusList(): string {
  try {
    return localStorage.getItem(FOCUS_LIST_KEY) || "all";
  } catch {
    return "all";
  }
}

export function setFocusList(value: string): void {
  try {
    localStorage.setItem(FOCUS_LIST_KEY, value);
  } catch {
    /* the window falls back to all tracks next time */
  }
}

function readAllChosen(): Record<string, unknown> {
  try {
    const parsed: unknown = JSON.parse(localStorage.getItem(FOCUS_PLATFORMS_KEY) ?? "{}");
    return parsed && typeof parsed === "object" && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

// The chosen platform ids of one focus-list value; a missing or unreadable entry is none,
// and entries that are not text are ignored.
export function readChosenPlatforms(focusValue: string): string[] {
  const entry = readAllChosen()[focusValue];
  return Array.isArray(entry) ? entry.filter((id): id is string => typeof id === "string") : [];
}

// Read, change the one entry, write the whole object back.
export function writeChosenPlatforms(focusValue: string, ids: readonly string[]): void {
  const all = readAllChosen();
  all[focusValue] = [...ids];
  try {
    localStorage.setItem(FOCUS_PLATFORMS_KEY, JSON.stringify(all));
  } catch {
    /* the choice lasts until the window closes */
  }
}
