// Where a track's name sits inside a file name, and whether the name ends cleanly there:
// what follows it must say nothing but version, or be set apart by a bracket or a dash,
// or name a stem's part. 'Night Drive Forever' does not carry the name 'Night Drive'.

import { bounded } from "./memo";
import { splitWords, type WordSplit } from "./words";
import {
  audioExtension,
  instrumentWord,
  leadingVersionWords,
  stemPartWord,
  unitWord,
  versionSuffixWord,
  versionTailText,
  versionWords,
} from "./vocabulary";

// A half-open range of word indexes into a split.
export interface NameSpan {
  start: number;
  end: number;
}

const LEADING_NUMBER = /^\d+(s|sec|secs)?$/;
const DIGITS = /^\d+$/;
const NUMBERED_VERSION = /^(v|ver|version|take|short|loop|alt|mix|edit|full|main)\d+$/;
const NUMBER_WITH_UNIT = /^\d+(s|sec|secs|m|min|mins|k|khz|bit|bits)$/;
const SETS_APART = /[([{\-–—_]/;
const STARTS_WITH_DIGIT = /^\d/;

// The indexes at which a track's name may begin: 0, and after each leading version word
// or number ('01 Main Night Drive'); the last word is never skipped.
export function nameStarts(words: readonly string[]): number[] {
  const starts = [0];
  for (let i = 0; i < words.length - 1 && (leadingVersionWords.has(words[i]) || LEADING_NUMBER.test(words[i])); i++) {
    starts.push(i + 1);
  }
  return starts;
}

// Whether the words from `from` up to `limit` say nothing but version.
export function versionTailWithin(split: WordSplit, from: number, limit: number): boolean {
  const { words, gaps } = split;
  let seen = false;
  let i = from;
  while (i < limit) {
    // What follows a bracket or a dash is not looked at.
    if (i > from && SETS_APART.test(gaps[i])) return true;
    const word = words[i];
    if (versionWords.has(word) || NUMBERED_VERSION.test(word) || NUMBER_WITH_UNIT.test(word)) {
      seen = true;
      i++;
      continue;
    }
    if (i > from && (words[i - 1] === "no" || words[i - 1] === "without") && instrumentWord.test(word)) {
      i++;
      continue;
    }
    if (DIGITS.test(word)) {
      const next = i + 1 < limit ? words[i + 1] : undefined;
      if (next !== undefined && unitWord.test(next)) {
        seen = true;
        i += 2;
        continue;
      }
      // A decimal or a clock time: '2.5', '2:30'.
      if (next !== undefined && STARTS_WITH_DIGIT.test(next) && (gaps[i + 1] === "." || gaps[i + 1] === ":")) {
        seen = true;
        i += 2;
        continue;
      }
      if (seen) {
        i++;
        continue;
      }
    }
    return false;
  }
  return true;
}

export function isVersionTail(split: WordSplit, from: number): boolean {
  return versionTailWithin(split, from, split.words.length);
}

export function isVersionWords(text: string): boolean {
  const split = splitWords(text);
  return split.words.length > 0 && isVersionTail(split, 0);
}

// The words, with a final number dropped when more words stay, name one stem part.
export function isStemPart(rest: readonly string[], isPart: (word: string) => boolean = (w) => stemPartWord.test(w)): boolean {
  const words = rest.length > 1 && DIGITS.test(rest[rest.length - 1]) ? rest.slice(0, -1) : rest;
  if (words.length === 2) return words[0] === "hi" && (words[1] === "hat" || words[1] === "hats");
  return words.length === 1 && isPart(words[0]);
}

// The name found at words start..end-1 ends cleanly there (the end alone decides).
export function endsCleanly(split: WordSplit, _start: number, end: number): boolean {
  if (end >= split.words.length) return true;
  if (SETS_APART.test(split.gaps[end])) return true;
  if (isVersionTail(split, end)) return true;
  return isStemPart(split.words.slice(end));
}

function wordsAt(words: readonly string[], start: number, name: readonly string[]): boolean {
  for (let k = 0; k < name.length; k++) if (words[start + k] !== name[k]) return false;
  return true;
}

// The span of the longest name found (by words) at a name start and ending cleanly; the
// first found among equally long ones. `candidates` gives the names worth trying at a start
// (all of them, or those beginning with the start's word), in the order given.
export function findSpanAmong(
  split: WordSplit,
  candidates: (start: number) => Iterable<readonly string[]>,
): NameSpan | null {
  const { words } = split;
  let best: NameSpan | null = null;
  for (const start of nameStarts(words)) {
    for (const name of candidates(start)) {
      const length = name.length;
      if (length === 0 || start + length > words.length) continue;
      if (best !== null && length <= best.end - best.start) continue;
      if (wordsAt(words, start, name) && endsCleanly(split, start, start + length)) best = { start, end: start + length };
    }
  }
  return best;
}

export function findNameSpan(split: WordSplit, names: readonly (readonly string[])[]): NameSpan | null {
  return findSpanAmong(split, () => names);
}

// The text carries the normalised name as a cleanly ending run of its words.
export function carriesName(text: string, name: string): boolean {
  return name !== "" && findNameSpan(splitWords(text), [name.split(" ")]) !== null;
}

const TRACK_NUMBER = /^\d{1,4}\s*[.)\]]\s+/;
const BRACKET_TAIL = /^(.*?)\s*[([{]([^([{)\]}]*)[)\]}]\s*$/;
const DASH_TAIL = /^(.*?)\s*[-–—_]\s*([^-–—_]*)$/;
const LAST_WORD = /^(.*\S)\s+(\S+)$/;
const TRAILING_DASHES = /[-–—_\s]+$/;

function isVersionTailText(text: string): boolean {
  return versionTailText.test(text);
}

// One version suffix taken off the end of a title, or null when there is none.
function withoutVersionSuffix(text: string): string | null {
  const bracket = BRACKET_TAIL.exec(text);
  if (bracket && bracket[1].trim() !== "" && isVersionTailText(bracket[2].trim())) return bracket[1];
  const dash = DASH_TAIL.exec(text);
  if (dash && dash[1].trim() !== "") {
    const segment = dash[2].trim();
    if (versionSuffixWord.test(segment) || isVersionTailText(segment)) return dash[1];
  }
  const last = LAST_WORD.exec(text);
  if (last && versionSuffixWord.test(last[2])) return last[1];
  return null;
}

// The title part of a file name, version suffixes removed.
export function fileTitle(fileName: string): string {
  const name = bounded(fileName);
  const withoutExtension = name.replace(audioExtension, "").trim();
  let text = withoutExtension.replace(TRACK_NUMBER, "").trim();
  for (let pass = 0; pass < 6; pass++) {
    const next = withoutVersionSuffix(text);
    if (next === null || next === text) break;
    text = next;
  }
  text = text.replace(/_+/g, " ").replace(/\s{2,}/g, " ").replace(TRAILING_DASHES, "").trim();
  return text || withoutExtension || name;
}

// The span of a file's own title inside its split, for labelling a version when no track
// names are given.
export function titleSpanOfFile(split: WordSplit, fileName: string): NameSpan | null {
  const title = splitWords(fileTitle(fileName)).words;
  if (title.length === 0) return null;
  const { words } = split;
  const start = nameStarts(words).find((s) => s + title.length <= words.length && wordsAt(words, s, title));
  if (start === undefined) return null;
  const span = { start, end: start + title.length };
  while (span.end - span.start > 1 && leadingVersionWords.has(words[span.start])) span.start++;
  if (span.end < words.length) return span;
  // The title runs to the end of the name: its own version words are not part of it.
  for (let c = span.start + 1; c < span.end; c++) {
    if (versionTailWithin(split, c, span.end)) {
      span.end = c;
      break;
    }
  }
  return span;
}
