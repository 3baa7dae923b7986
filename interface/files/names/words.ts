// Names reduced to comparable words. Every comparison of names is made on these forms,
// never on raw text.

import { BoundedMemo, bounded } from "./memo";
import { wideAudioExtension } from "./vocabulary";

export interface WordSplit {
  // The name after NFKC, case and punctuation kept.
  readonly text: string;
  // Normalised words.
  readonly words: readonly string[];
  // The raw texts around the words: before the first, between each two, after the last.
  readonly gaps: readonly string[];
  // Start and end offset of each word in `text`.
  readonly at: readonly number[];
  readonly end: readonly number[];
}

const NOT_WORD = /[^\p{L}\p{N}]+/gu;
const APOSTROPHES = /['’]/g;
const NEEDS_FIX = /[ёЁ'’]/;

// The comparable form of any name: NFKC, lower case, "ё" as "е", apostrophes gone, every
// other run of characters that are neither letters nor digits one blank, trimmed.
export function normaliseName(text: string): string {
  return text.normalize("NFKC").toLowerCase().replace(/ё/g, "е").replace(APOSTROPHES, "").replace(NOT_WORD, " ").trim();
}

const compactMemo = new BoundedMemo<string>(100_000);

export function compactName(text: string): string {
  const known = compactMemo.get(text);
  if (known !== undefined) return known;
  return compactMemo.set(text, normaliseName(text).replace(/ /g, ""));
}

const ASCII = /^[\x00-\x7f]*$/;
const LETTER_OR_DIGIT = /[\p{L}\p{N}]/uy;

// The length in code units of the word character at i ("'" and "’" count), 0 for none.
function wordCharAt(text: string, i: number): number {
  const c = text.charCodeAt(i);
  if (c < 128) return (c >= 97 && c <= 122) || (c >= 65 && c <= 90) || (c >= 48 && c <= 57) || c === 39 ? 1 : 0;
  if (c === 0x2019) return 1;
  LETTER_OR_DIGIT.lastIndex = i;
  return LETTER_OR_DIGIT.test(text) ? LETTER_OR_DIGIT.lastIndex - i : 0;
}

// The words of a name with the raw gaps between them: maximal runs of letters, digits and
// apostrophes of the NFKC text, each lower-cased with "ё" as "е" and apostrophes dropped.
export function splitWords(name: string): WordSplit {
  // ASCII is its own NFKC form.
  const text = ASCII.test(name) ? name : name.normalize("NFKC");
  // Lower-casing the whole text once gives each word's lower case by offset, unless a
  // character changes length ("İ") or the final sigma reads past a word's end.
  const lower = text.toLowerCase();
  const byOffset = lower.length === text.length && !text.includes("Σ");
  const fixes = NEEDS_FIX.test(text);
  const words: string[] = [];
  const gaps: string[] = [];
  const at: number[] = [];
  const end: number[] = [];
  let gapStart = 0;
  let i = 0;
  while (i < text.length) {
    let step = wordCharAt(text, i);
    if (step === 0) {
      i++;
      continue;
    }
    const start = i;
    while (step > 0) {
      i += step;
      step = i < text.length ? wordCharAt(text, i) : 0;
    }
    let word = byOffset ? lower.slice(start, i) : text.slice(start, i).toLowerCase();
    if (fixes) word = word.replace(/ё/g, "е").replace(APOSTROPHES, "");
    // Apostrophes alone make no word; they stay inside the gap around them.
    if (word === "") continue;
    gaps.push(text.slice(gapStart, start));
    words.push(word);
    at.push(start);
    end.push(i);
    gapStart = i;
  }
  gaps.push(text.slice(gapStart));
  return { text, words, gaps, at, end };
}

const stemSplits = new BoundedMemo<WordSplit>(200_000);

// splitWords for file stems, which a scan splits many times over. Answers are shared
// between callers and must not be changed.
export function splitStem(stem: string): WordSplit {
  const known = stemSplits.get(stem);
  if (known !== undefined) return known;
  // Lists grown one push at a time keep room for more; the kept answer is copied to its exact
  // size, which more than halves what a scan's table of splits holds.
  const { text, words, gaps, at, end } = splitWords(stem);
  return stemSplits.set(stem, { text, words: words.slice(), gaps: gaps.slice(), at: at.slice(), end: end.slice() });
}

// Whole-word containment of two normalised texts.
export function containsWords(text: string, name: string): boolean {
  return name !== "" && ` ${text} `.includes(` ${name} `);
}

const PROJECT_TAIL = /[\s_-]+project$/i;

// The name without its audio extension and a trailing "project" word; the name itself
// when nothing would be left.
export function bareName(name: string): string {
  name = bounded(name);
  const bare = name.replace(wideAudioExtension, "").replace(PROJECT_TAIL, "").trim();
  return bare === "" ? name : bare;
}

export function cleanName(name: string): string {
  return normaliseName(bareName(name));
}
