// Calendar dates of the catalogue. `catalog_date` holds a local calendar date (the user's
// "today"), while stored moments are SQLite `datetime('now')` texts in UTC.

const pad = (n: number, width = 2) => String(n).padStart(width, "0");

function localDate(d: Date): string {
  return `${pad(d.getFullYear(), 4)}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

// Today's local date as year-month-day.
export function today(now: Date = new Date()): string {
  return localDate(now);
}

// The local calendar date of a stored moment. A `datetime('now')` text is UTC; a text that
// already holds a "T" is read as it is. Null when the text can't be read.
export function localDateOf(stored: string | null | undefined): string | null {
  if (!stored) return null;
  const text = stored.includes("T") ? stored : `${stored.trim().replace(" ", "T")}Z`;
  const t = Date.parse(text);
  return Number.isNaN(t) ? null : localDate(new Date(t));
}

// The year of a date: its first four characters as a number when that is above 0.
export function yearOf(date: string | null | undefined): number | null {
  if (!date) return null;
  const year = Number(date.slice(0, 4));
  return Number.isInteger(year) && year > 0 ? year : null;
}
