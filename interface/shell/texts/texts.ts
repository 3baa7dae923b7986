// Texts, languages and formats. Every text a user reads is keyed by its English wording;
// the language is resolved once per document load, so a change of language reloads.

import type { ReactNode } from "react";
import { buildDictionary, type DictionaryValue } from "./dictionary";

export type Language = "en" | "ru";
export type LanguageChoice = Language | "system";
export type Values = Record<string, unknown>;

const LANG_KEY = "kt.lang";

function storedChoice(): LanguageChoice {
  try {
    const v = localStorage.getItem(LANG_KEY);
    return v === "en" || v === "ru" ? v : "system";
  } catch {
    return "system";
  }
}

export function systemLanguage(): Language {
  const nav = typeof navigator !== "undefined" ? navigator : undefined;
  const first = (nav?.languages && nav.languages[0]) || nav?.language || "en";
  const lower = first.toLowerCase();
  return lower === "ru" || lower.startsWith("ru-") ? "ru" : "en";
}

function resolve(choice: LanguageChoice): Language {
  return choice === "system" ? systemLanguage() : choice;
}

let language: Language = resolve(storedChoice());
let dictionary: Map<string, DictionaryValue> = buildDictionary();

export function currentLanguage(): Language {
  return language;
}
export function currentLocale(): "en-US" | "ru-RU" {
  return language === "ru" ? "ru-RU" : "en-US";
}

// Re-reads the language and dictionary as a document load does. Tests use it to switch.
export function loadTexts(options?: { dictionary?: Map<string, DictionaryValue> }): void {
  language = resolve(storedChoice());
  dictionary = options?.dictionary ?? buildDictionary();
}

function formatNumber(n: number): string {
  return new Intl.NumberFormat(currentLocale()).format(n);
}

function fill(text: string, values?: Values): string {
  if (!values) return text;
  return text.replace(/\{(\w+)\}/g, (whole, name: string) => {
    if (!Object.prototype.hasOwnProperty.call(values, name)) return whole;
    const v = values[name];
    if (v === undefined) return whole;
    return typeof v === "number" ? formatNumber(v) : String(v);
  });
}

// Test seam: told of every key asked for, in either language, and whether it was asked
// as a plural key.
let keyObserver: ((key: string, plural: boolean) => void) | undefined;
export function observeKeysForTests(fn: ((key: string, plural: boolean) => void) | undefined): void {
  keyObserver = fn;
}

export function translate(key: string, values?: Values): string {
  keyObserver?.(key, false);
  let text = key;
  if (language === "ru") {
    const entry = dictionary.get(key);
    if (typeof entry === "string") text = entry;
  }
  return fill(text, values);
}

// The Russian wording of a key whatever the current language (undefined when the
// dictionary has none), so names stored in either language can be recognised.
export function russianText(key: string): string | undefined {
  const entry = dictionary.get(key);
  return typeof entry === "string" ? entry : undefined;
}

// CLDR categories for Russian; numbers with a fraction are "other".
export function russianPluralIndex(n: number): 0 | 1 | 2 {
  if (!Number.isInteger(n)) return 1;
  const abs = Math.abs(n);
  const m10 = abs % 10;
  const m100 = abs % 100;
  if (m10 === 1 && m100 !== 11) return 0;
  if (m10 >= 2 && m10 <= 4 && !(m100 >= 12 && m100 <= 14)) return 1;
  return 2;
}

export function translatePlural(n: number, singular: string, plural: string, values?: Values): string {
  const all: Values = { n, ...values };
  keyObserver?.(`${singular}|${plural}`, true);
  if (language === "ru") {
    const forms = dictionary.get(`${singular}|${plural}`);
    if (Array.isArray(forms) && forms.length === 3) return fill(forms[russianPluralIndex(n)], all);
  }
  return fill(n === 1 ? singular : plural, all);
}

export function countText(n: number, singular: string, plural: string, values?: Values): string {
  return `${formatNumber(n)} ${translatePlural(n, singular, plural, values)}`;
}

export function translateParts(key: string, values: Record<string, ReactNode>): ReactNode {
  const text = translate(key);
  const parts: ReactNode[] = [];
  let last = 0;
  const re = /\{(\w+)\}/g;
  let m: RegExpExecArray | null;
  while ((m = re.exec(text))) {
    if (!Object.prototype.hasOwnProperty.call(values, m[1])) continue;
    if (m.index > last) parts.push(text.slice(last, m.index));
    parts.push(values[m[1]]);
    last = m.index + m[0].length;
  }
  if (last < text.length) parts.push(text.slice(last));
  if (parts.length === 1 && typeof parts[0] === "string") return parts[0];
  if (parts.length === 0) return "";
  return parts;
}

export function joinList(items: readonly string[]): string {
  if (items.length === 0) return "";
  if (items.length === 1) return items[0];
  return translate("{list} and {last}", {
    list: items.slice(0, -1).join(", "),
    last: items[items.length - 1],
  });
}

export function languageChoice(): LanguageChoice {
  return storedChoice();
}

// Reload seam: the document reload (replaced in tests).
let reloadDocument = (): void => location.reload();
export function setReloadForTests(fn: () => void): void {
  reloadDocument = fn;
}

export function setLanguage(choice: LanguageChoice): void {
  try {
    if (choice === "system") localStorage.removeItem(LANG_KEY);
    else localStorage.setItem(LANG_KEY, choice);
  } catch {
    return;
  }
  if (resolve(choice) !== language) reloadDocument();
}

export function watchLanguage(): () => void {
  document.documentElement.lang = language;
  const onStorage = (e: StorageEvent) => {
    if (e.key !== LANG_KEY) return;
    if (resolve(storedChoice()) !== language) reloadDocument();
  };
  window.addEventListener("storage", onStorage);
  return () => window.removeEventListener("storage", onStorage);
}

export function formatBytes(bytes: number): string {
  const ru = language === "ru";
  const [b, kb, mb] = ru ? ["Б", "КБ", "МБ"] : ["B", "KB", "MB"];
  if (bytes < 1024) return `${Math.round(bytes)} ${b}`;
  const k = bytes / 1024;
  if (k < 1024) return `${Math.round(k)} ${kb}`;
  const m = k / 1024;
  if (m < 10) {
    const t = m.toFixed(1);
    return `${ru ? t.replace(".", ",") : t} ${mb}`;
  }
  return `${Math.round(m)} ${mb}`;
}

const MONTHS_EN = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];
const MONTHS_RU = [
  "января", "февраля", "марта", "апреля", "мая", "июня",
  "июля", "августа", "сентября", "октября", "ноября", "декабря",
];

export function formatWhen(unixSeconds: number): string {
  const d = new Date(unixSeconds * 1000);
  const months = language === "ru" ? MONTHS_RU : MONTHS_EN;
  const hh = String(d.getHours()).padStart(2, "0");
  const mm = String(d.getMinutes()).padStart(2, "0");
  return `${d.getDate()} ${months[d.getMonth()]} ${d.getFullYear()}, ${hh}:${mm}`;
}

export function timeAgo(unixSeconds: number, nowMs: number = Date.now()): string {
  const age = Math.max(0, Math.floor(nowMs / 1000 - unixSeconds));
  if (age < 60) return translate("just now");
  const minutes = Math.floor(age / 60);
  if (minutes < 60) return translatePlural(minutes, "{n} minute ago", "{n} minutes ago");
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return translatePlural(hours, "{n} hour ago", "{n} hours ago");
  const days = Math.floor(hours / 24);
  if (days === 1) return translate("yesterday");
  if (days < 30) return translatePlural(days, "{n} day ago", "{n} days ago");
  // Day 30 gives zero whole months of 30.44 days; it reads as one month.
  const months = Math.max(1, Math.floor(days / 30.44));
  if (months < 12) return translatePlural(months, "{n} month ago", "{n} months ago");
  const years = Math.max(1, Math.floor(days / 365.25));
  return translatePlural(years, "{n} year ago", "{n} years ago");
}
