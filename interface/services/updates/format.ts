// How the update dialog writes notes, dates and sizes.

import { currentLanguage } from "../../shell/texts";
import { downloadPageSetting, updateServiceSetting } from "../../lib/platform";

export interface ReleaseNotes {
  paragraphs: string[];
  points: string[];
}

export function parseReleaseNotes(notes: string): ReleaseNotes {
  const paragraphs: string[] = [];
  const points: string[] = [];
  for (const raw of notes.split(/\r\n|\r|\n/)) {
    const line = raw.trim();
    if (line === "") continue;
    if (line.startsWith("- ")) points.push(line.slice(2));
    else paragraphs.push(line);
  }
  return { paragraphs, points };
}

const MONTHS_EN = [
  "January", "February", "March", "April", "May", "June",
  "July", "August", "September", "October", "November", "December",
];
const MONTHS_RU = [
  "января", "февраля", "марта", "апреля", "мая", "июня",
  "июля", "августа", "сентября", "октября", "ноября", "декабря",
];

export function formatReleaseDate(date: string | null): string {
  const m = date ? /^(\d{4})-(\d{2})-(\d{2})/.exec(date) : null;
  if (!m) return "";
  const month = (currentLanguage() === "ru" ? MONTHS_RU : MONTHS_EN)[Number(m[2]) - 1];
  if (!month) return "";
  return `${Number(m[3])} ${month} ${m[1]}`;
}

export function formatMegabytes(bytes: number): string {
  const text = (Math.round(bytes / 100_000) / 10).toFixed(1);
  return currentLanguage() === "ru" ? `${text.replace(".", ",")} МБ` : `${text} MB`;
}

// The maker's change-log page and download page, both settings of the build.
export function changelogAddress(): string {
  const base = updateServiceSetting();
  return base ? `${base}/changelog/` : "";
}

export function downloadPageAddress(): string {
  return downloadPageSetting();
}

// The host name of the maker's web service, for the manual check's failure sentence.
export function serviceHostName(): string {
  try {
    return new URL(updateServiceSetting()).hostname;
  } catch {
    return updateServiceSetting();
  }
}
