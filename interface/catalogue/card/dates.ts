// Dates of a track as the user types and reads them: a date may be a whole day, a month or
// only a year (`DateValue`), stored on the 1st of the month or 1 January.

import { currentLanguage, currentLocale, translate } from "../../shell/texts";
import type { DatePrecision } from "../store";

export interface DateValue {
  iso: string;
  precision: DatePrecision;
}

const ENGLISH_MONTHS = [
  "January", "February", "March", "April", "May", "June",
  "July", "August", "September", "October", "November", "December",
];
const RUSSIAN_STARTS: [string, number][] = [
  ["янв", 1], ["фев", 2], ["мар", 3], ["апр", 4], ["июн", 6], ["июл", 7],
  ["авг", 8], ["сен", 9], ["окт", 10], ["ноя", 11], ["дек", 12],
];

const pad = (n: number, width = 2) => String(n).padStart(width, "0");
const daysIn = (year: number, month: number) => new Date(year, month, 0).getDate();

// A stored precision other than month or year reads as day.
export function readPrecision(text: string | null | undefined): DatePrecision {
  return text === "month" || text === "year" ? text : "day";
}

function monthOfWord(word: string): number | null {
  const w = word.toLowerCase();
  if (/[\u0400-\u04ff]/.test(w) && currentLanguage() === "ru") {
    if (w === "май" || w.startsWith("мая")) return 5;
    const hit = RUSSIAN_STARTS.find(([start]) => w.startsWith(start));
    return hit ? hit[1] : null;
  }
  const k = ENGLISH_MONTHS.findIndex((m) => m.toLowerCase().startsWith(w));
  return k < 0 ? null : k + 1;
}

function build(year: number, month: number | null, day: number | null): DateValue | null {
  if (year < 1000 || year > 9999) return null;
  if (month === null) return { iso: `${year}-01-01`, precision: "year" };
  if (month < 1 || month > 12) return null;
  if (day === null) return { iso: `${year}-${pad(month)}-01`, precision: "month" };
  if (day < 1 || day > daysIn(year, month)) return null;
  return { iso: `${year}-${pad(month)}-${pad(day)}`, precision: "day" };
}

const MONTH_WORD = "([^\\s\\d.,/-]{3,})\\.?";

export function parseDateText(text: string): DateValue | null {
  const t = text.trim().replace(/\s+/g, " ");
  const n = (s: string | undefined) => (s === undefined ? null : Number(s));
  let m = /^(\d{4})(?:-(\d{1,2})(?:-(\d{1,2}))?)?$/i.exec(t);
  if (m) return build(Number(m[1]), n(m[2]), n(m[3]));
  m = /^(\d{1,2})[./](\d{1,2})[./](\d{4})$/.exec(t);
  if (m) return build(Number(m[3]), Number(m[2]), Number(m[1]));
  m = /^(\d{1,2})[./](\d{4})$/.exec(t);
  if (m) return build(Number(m[2]), Number(m[1]), null);
  m = new RegExp(`^${MONTH_WORD} (\\d{4})$`, "iu").exec(t);
  if (m) {
    const month = monthOfWord(m[1]);
    return month === null ? null : build(Number(m[2]), month, null);
  }
  m = new RegExp(`^(\\d{1,2}) ${MONTH_WORD} (\\d{4})$`, "iu").exec(t);
  if (m) {
    const month = monthOfWord(m[2]);
    return month === null ? null : build(Number(m[3]), month, Number(m[1]));
  }
  m = new RegExp(`^${MONTH_WORD} (\\d{1,2}),? (\\d{4})$`, "iu").exec(t);
  if (m) {
    const month = monthOfWord(m[1]);
    return month === null ? null : build(Number(m[3]), month, Number(m[2]));
  }
  return null;
}

const capitalise = (s: string) => s.charAt(0).toLocaleUpperCase(currentLocale()) + s.slice(1);

// The month's long name as the head and the coarse button show it.
export function monthName(month: number): string {
  if (currentLanguage() !== "ru") return ENGLISH_MONTHS[month - 1];
  return capitalise(new Date(2000, month - 1, 1).toLocaleDateString("ru-RU", { month: "long" }));
}

function format(iso: string | null | undefined, precision: string | null | undefined, short: boolean): string {
  if (!iso) return "";
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(iso);
  if (!m) return iso;
  const [year, month, day] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const p = readPrecision(precision);
  if (p === "year") return String(year);
  if (month < 1 || month > 12 || day < 1 || day > daysIn(year, month)) return iso;
  if (currentLanguage() === "ru") {
    const d = new Date(year, month - 1, day);
    if (p === "month") {
      const name = short ? d.toLocaleDateString("ru-RU", { month: "short" }) : monthName(month);
      return `${capitalise(name)} ${year}`;
    }
    return `${d.toLocaleDateString("ru-RU", { day: "numeric", month: short ? "short" : "long" })} ${year}`;
  }
  const name = short ? ENGLISH_MONTHS[month - 1].slice(0, 3) : ENGLISH_MONTHS[month - 1];
  return p === "month" ? `${name} ${year}` : `${day} ${name} ${year}`;
}

export const formatDate = (iso: string | null | undefined, precision?: string | null) => format(iso, precision, false);
export const formatDateShort = (iso: string | null | undefined, precision?: string | null) => format(iso, precision, true);

// The reading line under the typed box.
export function describeDateText(text: string): { text: string; bad: boolean } {
  if (text.trim() === "") return { text: translate("A year or a month is enough"), bad: false };
  const value = parseDateText(text);
  if (!value) return { text: translate("Not a date yet"), bad: true };
  const shown = formatDate(value.iso, value.precision);
  const norm = (s: string) => s.trim().replace(/\s+/g, " ").toLowerCase();
  return norm(shown) === norm(text) ? { text: "", bad: false } : { text: `→ ${shown}`, bad: false };
}
