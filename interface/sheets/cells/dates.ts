// Dates as people type them in sheets: with or without the day, day or month first, two-digit
// years, month names in English (and in Russian while the interface speaks it), with a time of
// day or a range after them.

import { currentLanguage } from "../../shell/texts";
import { collapse } from "./header";

export type DatePrecision = "day" | "month" | "year";
export interface DateReading {
  iso: string;
  precision: DatePrecision;
}
export type DateOrder = "dmy" | "mdy";

const ENGLISH_MONTHS = [
  "january", "february", "march", "april", "may", "june",
  "july", "august", "september", "october", "november", "december",
];
const RUSSIAN_STEMS = ["янв", "фев", "мар", "апр", "ма", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"];

export function monthFromName(word: string): number | undefined {
  const lower = word.toLowerCase();
  if (lower === "") return undefined;
  if (currentLanguage() === "ru" && /^[\u0400-\u04FF]/u.test(word)) {
    if (lower === "май" || lower.startsWith("мая")) return 5;
    const i = RUSSIAN_STEMS.findIndex((stem) => stem !== "ма" && lower.startsWith(stem));
    return i < 0 ? undefined : i + 1;
  }
  const i = ENGLISH_MONTHS.findIndex((name) => name.startsWith(lower));
  return i < 0 ? undefined : i + 1;
}

const pad = (n: number, width: number) => String(n).padStart(width, "0");

function daysIn(year: number, month: number): number {
  return new Date(Date.UTC(year, month, 0)).getUTCDate();
}

export function buildDate(y: number, m?: number, d?: number): DateReading | undefined {
  if (!Number.isInteger(y) || y < 1000 || y > 9999) return undefined;
  if (m === undefined) return { iso: `${y}-01-01`, precision: "year" };
  if (!Number.isInteger(m) || m < 1 || m > 12) return undefined;
  if (d === undefined) return { iso: `${y}-${pad(m, 2)}-01`, precision: "month" };
  if (!Number.isInteger(d) || d < 1 || d > daysIn(y, m)) return undefined;
  return { iso: `${y}-${pad(m, 2)}-${pad(d, 2)}`, precision: "day" };
}

const WORD = "([A-Za-z\\u0400-\\u04FF]{3,})\\.?";
const FORMS: readonly [RegExp, (m: RegExpExecArray) => DateReading | undefined][] = [
  [/^(\d{4})(?:-(\d{1,2})(?:-(\d{1,2}))?)?$/, (m) =>
    buildDate(Number(m[1]), m[2] === undefined ? undefined : Number(m[2]), m[3] === undefined ? undefined : Number(m[3]))],
  [/^(\d{1,2})[./](\d{1,2})[./](\d{4})$/, (m) => buildDate(Number(m[3]), Number(m[2]), Number(m[1]))],
  [/^(\d{1,2})[./](\d{4})$/, (m) => buildDate(Number(m[2]), Number(m[1]))],
  [new RegExp(`^${WORD} (\\d{4})$`, "iu"), (m) => withMonth(m[1], (mo) => buildDate(Number(m[2]), mo))],
  [new RegExp(`^(\\d{1,2}) ${WORD} (\\d{4})$`, "iu"), (m) => withMonth(m[2], (mo) => buildDate(Number(m[3]), mo, Number(m[1])))],
  [new RegExp(`^${WORD} (\\d{1,2}),? (\\d{4})$`, "iu"), (m) => withMonth(m[1], (mo) => buildDate(Number(m[3]), mo, Number(m[2])))],
];

function withMonth(word: string, then: (month: number) => DateReading | undefined): DateReading | undefined {
  const month = monthFromName(word);
  return month === undefined ? undefined : then(month);
}

export function readDateText(text: string): DateReading | undefined {
  const t = collapse(text);
  if (t === "") return undefined;
  for (const [pattern, read] of FORMS) {
    const m = pattern.exec(t);
    if (m) return read(m);
  }
  return undefined;
}

const TIME_OF_DAY =
  /^(\d[\d./-]*\d)[ T]\d{1,2}:\d{2}(?::\d{2})?(?:\.\d+)?(?: ?(?:am|pm|a\.m\.|p\.m\.))?(?:Z|[+-]\d{2}:?\d{2})?$/i;

// A time of day after a date, and anything after "→" (a range), are dropped.
export function stripTimeOfDay(text: string): string {
  const arrow = text.indexOf("→");
  const t = collapse(arrow < 0 ? text : text.slice(0, arrow));
  const m = TIME_OF_DAY.exec(t);
  return m ? m[1] : t;
}

const NUMERIC = /^(\d{1,2})[./-](\d{1,2})[./-](\d{2}|\d{4})$/;

const fullYear = (digits: string) => {
  const n = Number(digits);
  if (digits.length === 4) return n;
  return n < 70 ? 2000 + n : 1900 + n;
};

export function parseImportDate(text: string, order: DateOrder = "dmy"): DateReading | undefined {
  const t = stripTimeOfDay(text);
  if (t === "") return undefined;
  const numeric = NUMERIC.exec(t);
  if (numeric) {
    const year = fullYear(numeric[3]);
    const [day, month] = order === "dmy" ? [numeric[1], numeric[2]] : [numeric[2], numeric[1]];
    return buildDate(year, Number(month), Number(day)) ?? buildDate(year);
  }
  const yearFirst = /^(\d{4})[./](\d{1,2})(?:[./](\d{1,2}))?$/.exec(t);
  if (yearFirst) {
    return buildDate(Number(yearFirst[1]), Number(yearFirst[2]), yearFirst[3] === undefined ? undefined : Number(yearFirst[3]));
  }
  const monthYear = /^([A-Za-z]{3,})\.?-(\d{2}|\d{4})$/.exec(t);
  if (monthYear) {
    const reading = readDateText(`${monthYear[1]} ${fullYear(monthYear[2])}`);
    if (reading) return reading;
  }
  const reading = readDateText(t);
  if (reading) return reading;
  const year = findYear(t);
  return year === undefined ? undefined : buildDate(year);
}

// Month first only when some value can't be day first and none can't be month first.
export function dateOrder(texts: readonly string[]): DateOrder {
  let dayFirst = false;
  let monthFirst = false;
  for (const text of texts) {
    const m = NUMERIC.exec(stripTimeOfDay(text));
    if (!m) continue;
    const a = Number(m[1]);
    const b = Number(m[2]);
    if (a > 12 && b <= 12) dayFirst = true;
    if (b > 12 && a <= 12) monthFirst = true;
  }
  return monthFirst && !dayFirst ? "mdy" : "dmy";
}

export function findYear(text: string): number | undefined {
  const m = /(?<![A-Za-z0-9_])(?:19|20)\d\d(?![A-Za-z0-9_])/.exec(text.trim());
  return m ? Number(m[0]) : undefined;
}

// '92,5 bpm' → '92.5'.
export function firstNumber(text: string): string | undefined {
  const m = /\d+(?:[.,]\d+)?/.exec(text);
  return m ? m[0].replace(",", ".") : undefined;
}

export function splitListValues(text: string): string[] {
  return text
    .split(/[,;]/)
    .map((p) => p.trim())
    .filter((p) => p !== "");
}
