// Version labels from words, their ranks, lengths as shown, and the names stock
// marketplaces give the files they deliver.

import { bounded } from "./memo";
import { normaliseName, splitWords } from "./words";
import { neutralWords } from "./vocabulary";

const INSTRUMENTAL = / (instrumental|inst) /;
const UNDERSCORE = / (underscore|us) /;
const NO_LEAD = / no ?lead | without lead | nolead /;
const LOOP = / loop(?: version)? ?0*(\d*) /;
const MAIN = / (main|full|original) /;

const SECONDS_WORD = /^(\d{1,3})(s|sec|secs|second|seconds)$/;
const MINUTES_WORD = /^(\d{1,2})(m|min|mins|minute|minutes)$/;
const UP_TO_3_DIGITS = /^\d{1,3}$/;
const UP_TO_2_DIGITS = /^\d{1,2}$/;
const SECONDS_UNIT = /^(s|sec|secs|second|seconds)$/;
const MINUTES_UNIT = /^(min|mins|minute|minutes)$/;
const TWO_DIGITS = /^\d{2}$/;

// The length a version's words give in seconds, or null.
export function lengthInSeconds(words: readonly string[]): number | null {
  for (let i = 0; i < words.length; i++) {
    const word = words[i];
    const next = words[i + 1] ?? "";
    let m = SECONDS_WORD.exec(word);
    if (m) return Number(m[1]);
    m = MINUTES_WORD.exec(word);
    if (m) return Number(m[1]) * 60;
    if (UP_TO_3_DIGITS.test(word) && SECONDS_UNIT.test(next)) return Number(word);
    if (UP_TO_2_DIGITS.test(word) && MINUTES_UNIT.test(next)) return Number(word) * 60;
    // A clock time '0:30'.
    if (word === "0" && TWO_DIGITS.test(next)) return Number(next);
  }
  const usual = words.find((w) => w === "15" || w === "30" || w === "60");
  return usual === undefined ? null : Number(usual);
}

// Digits without their leading zeros ("0" stays).
function numberText(digits: string): string {
  return digits.replace(/^0+(?=\d)/, "");
}

function isGreaterThanOne(digits: string): boolean {
  const n = numberText(digits);
  return n.length > 1 || n > "1";
}

// The standard label the words give, or null.
export function labelFromWords(words: readonly string[]): string | null {
  if (words.length === 0) return "Main";
  const text = ` ${words.join(" ")} `;
  if (INSTRUMENTAL.test(text)) return "Instrumental";
  if (UNDERSCORE.test(text)) return "Underscore";
  if (NO_LEAD.test(text)) return "No lead";
  const loop = LOOP.exec(text);
  if (loop) return loop[1] !== "" && isGreaterThanOne(loop[1]) ? `Loop ${numberText(loop[1])}` : "Loop";
  const seconds = lengthInSeconds(words);
  if (seconds !== null) return `${seconds}s`;
  if (MAIN.test(text) || words.every((w) => neutralWords.test(w))) return "Main";
  return null;
}

const RANKS: ReadonlyMap<string, number> = new Map([
  ["Main", 0],
  ["Loop", 1],
  ["15s", 2],
  ["30s", 3],
  ["60s", 4],
  ["Instrumental", 5],
  ["Underscore", 6],
  ["No lead", 7],
]);

// Lower ranks are listed first.
export function versionRank(label: string): number {
  return RANKS.get(label) ?? (label.startsWith("Loop") ? 1.5 : 9);
}

// Minutes and two-digit seconds ('3:05'); null for 0, a missing, negative or endless value.
export function formatLength(seconds: number | null | undefined): string | null {
  if (seconds === null || seconds === undefined || !Number.isFinite(seconds) || seconds === 0 || seconds < 0) return null;
  const whole = Math.round(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}

export type MarketplaceType = "main" | "short" | "loop" | "other" | "stem";

export interface MarketplaceName {
  title: string;
  type: MarketplaceType;
  nn: string;
  label: string;
}

const MARKETPLACE_HINT = /_(main|short|loop|other|stem)-\d{2}_/i;
const MARKETPLACE_TYPE = /^(main|short|loop|other|stem)-(\d{2})$/i;
const SLUG = /^[\p{Ll}\p{N}]+(?:-[\p{Ll}\p{N}]+)*$/u;

// 'author_title-slug_type-NN_label', as stock marketplaces name delivered files.
export function parseMarketplaceName(stem: string): MarketplaceName | null {
  const name = bounded(stem);
  if (!MARKETPLACE_HINT.test(name)) return null;
  const parts = name.normalize("NFKC").trim().split("_");
  const n = parts.length;
  if (n < 4) return null;
  const label = parts[n - 1];
  const type = MARKETPLACE_TYPE.exec(parts[n - 2]);
  const slug = parts[n - 3];
  if (!type || !SLUG.test(slug) || label === "") return null;
  if (parts.slice(0, n - 3).some((p) => p === "")) return null;
  const title = normaliseName(slug.replace(/-/g, " "));
  if (title === "") return null;
  return { title, type: type[1].toLowerCase() as MarketplaceType, nn: type[2], label };
}

const LOOP_ONLY = new Set(["loop", "full", "main", "version"]);

export function marketplaceLabel(name: MarketplaceName): string {
  const words = splitWords(name.label).words;
  const plain = name.label.replace(/-+/g, " ").trim();
  if (name.type === "loop") {
    if (words.every((w) => LOOP_ONLY.has(w))) return "Loop";
    if (words.length === 1 && /^\d+$/.test(words[0])) return isGreaterThanOne(words[0]) ? `Loop ${numberText(words[0])}` : "Loop";
    return `Loop ${plain}`;
  }
  const standard = labelFromWords(words);
  if (standard !== null) return standard;
  if (plain === "") return "Main";
  const first = String.fromCodePoint(plain.codePointAt(0) ?? 0);
  return first.toUpperCase() + plain.slice(first.length);
}
