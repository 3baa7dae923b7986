// The name tests of the finder: a leading song number, whether a file name is a track's,
// and whether two folder names are the same folder renamed by a library or a habit.

import { cleanName, normaliseName } from "../names";
import { baseName } from "../paths";

const LEADING_NUMBER = /^\s*(\d{1,3}(?:\s*-\s*\d{1,3})?)(?:[.)]\s*|\s+[-–]\s+|\s+)/;

export interface LeadingNumber {
  title: string;
  no: string | null;
}

export function splitLeadingNumber(name: string): LeadingNumber {
  const m = LEADING_NUMBER.exec(name);
  if (!m) return { title: cleanName(name), no: null };
  return { title: cleanName(name.slice(m[0].length)), no: m[1].replace(/\s+/g, "") };
}

// A number or range ("12", "10-14") covers a catalogue number that reads as an integer
// within it.
export function numberCovers(no: string | null, catalogNo: string | null | undefined): boolean {
  if (no === null || catalogNo === null || catalogNo === undefined || catalogNo.trim() === "") return false;
  const n = Number(catalogNo.trim());
  if (!Number.isInteger(n)) return false;
  const [low, high] = no.split("-").map(Number);
  return n >= low && n <= (high ?? low);
}

export const PREFIX_WORDS = ["full", "short", "shorts", "loop", "loops", "stems"];
const ARTICLES = new Set(["a", "an", "the"]);

// The prefix words that start a normalised name ("full instrumental"), or null.
export function prefixOf(name: string): string | null {
  for (const word of PREFIX_WORDS) {
    for (const prefix of [`${word} instrumental`, word]) if (name.startsWith(`${prefix} `)) return prefix;
  }
  return null;
}

export function nameFits(name: string, trackName: string): boolean {
  const n = normaliseName(name);
  const t = normaliseName(trackName);
  if (t === "") return false;
  if (n === t || n.startsWith(`${t} `) || n.endsWith(` ${t}`)) return true;
  const prefix = prefixOf(n);
  if (prefix === null) return false;
  const rest = new Set(n.slice(prefix.length + 1).split(" "));
  const words = t.split(" ");
  const wanted = ARTICLES.has(words[0]) && words.length > 1 ? words.slice(1) : words;
  return wanted.every((w) => rest.has(w));
}

function folderKey(name: string): string {
  return name
    .normalize("NFC")
    .toLowerCase()
    .replace(/\(premiumbeat\)|\bproject\b/g, " ")
    .replace(/[^\p{L}\p{N}]+/gu, " ")
    .trim();
}

export function sameFolderName(a: string, b: string): boolean {
  return folderKey(a) === folderKey(b);
}

export function trackNames(track: { title: string; names: readonly string[] }): string[] {
  return track.names.length > 0 ? [...track.names] : [track.title];
}

// A folder is named after the track when its name, without a leading number, is one of
// the track's names or fits one.
export function namedAfter(folder: string, names: readonly string[]): boolean {
  const title = splitLeadingNumber(baseName(folder)).title;
  return title !== "" && names.some((n) => title === cleanName(n) || nameFits(title, n));
}
