// What the rest of a file name says about the version: its label, its key among the
// copies of one folder, and whether the file is a stem.

import { bounded } from "./memo";
import { labelFromWords, marketplaceLabel, parseMarketplaceName } from "./labels";
import { nameSetOfTitles, type NameSet, type VersionKey } from "./nameSet";
import { isStemPart, titleSpanOfFile, type NameSpan } from "./spans";
import { normaliseName, splitStem, splitWords, type WordSplit } from "./words";
import { stemPartWords, wideAudioExtension } from "./vocabulary";

const DIGITS = /^\d+$/;
const USUAL_LENGTHS = new Set(["15", "30", "60"]);

function wordsBefore(split: WordSplit, span: NameSpan): string[] {
  return split.words.slice(0, span.start).filter((w) => !DIGITS.test(w));
}

const TECHNICAL_TAIL = /[\s\-–—)\]}.]*\b(master|mastered|premaster|premastered|final|mixdown|unlimited|copy|wav|mp3|\d{2,3}k|\d{2}\s*bits?)\s*$/i;
const LEADING_PUNCTUATION = /^[\s\-–—([{.]+/;
const TRAILING_PUNCTUATION = /[\s\-–—)\]}.]+$/;

// The label of a version built from the file's own text when no standard label fits: the
// words after the name (or before it), technical words at the end stripped, the file's case
// kept.
function freeLabel(split: WordSplit, span: NameSpan): string {
  const { text, words, at, end } = split;
  let label = span.end < words.length ? text.slice(at[span.end]) : span.start > 0 ? text.slice(0, end[span.start - 1]) : "";
  label = label.replace(/_/g, " ");
  for (let k = 0; k < 6; k++) {
    const stripped = label.replace(TECHNICAL_TAIL, "");
    if (stripped === label || stripped.trim() === "") break;
    label = stripped;
  }
  label = label.replace(LEADING_PUNCTUATION, "").replace(TRAILING_PUNCTUATION, "").replace(/\s+/g, " ");
  const opened = label.split("(").length - 1;
  const closed = label.split(")").length - 1;
  if (opened > closed) label += ")";
  return label || "Main";
}

function labelOf(fileName: string, set: NameSet, named: boolean): string {
  const rest = fileName.replace(wideAudioExtension, "");
  const market = parseMarketplaceName(rest);
  if (market) return marketplaceLabel(market);
  const split = splitStem(rest);
  let span = named ? set.spanIn(rest) : null;
  const found = span !== null;
  span ??= titleSpanOfFile(split, fileName);
  if (span === null) return labelFromWords(split.words) ?? (rest || fileName);
  const before = wordsBefore(split, span);
  const { words, gaps } = split;
  // A take number: 'Night Drive_2'.
  if (
    found &&
    before.length === 0 &&
    span.end === words.length - 1 &&
    gaps[span.end] === "_" &&
    gaps[span.end + 1] === "" &&
    DIGITS.test(words[span.end]) &&
    !USUAL_LENGTHS.has(words[span.end])
  ) {
    return "Main";
  }
  return labelFromWords([...before, ...words.slice(span.end)]) ?? freeLabel(split, span);
}

// The label shown for a version file and stored with it. `names` are the track's names
// (title first) as the track holds them, or their name set.
export function versionLabel(fileName: string, names?: readonly string[] | NameSet): string {
  const set = nameSetOfTitles(names);
  const known = set.labels.get(fileName);
  if (known !== undefined) return known;
  return set.labels.set(fileName, labelOf(bounded(fileName), set, set.names.length > 0));
}

const TAKE_ONLY = /^\s*_(\d+)\s*$/;
const FINAL_BRACKET_NUMBER = /[([{]\s*\d+\s*[)\]}]\s*$/;
const SAMPLE_RATE = /(^|[^\p{L}\p{N}])\d{2,3}(?:[.,]\d)?\s*k(?:hz)?(?![\p{L}\p{N}])/giu;
const BIT_DEPTH = /(^|[^\p{L}\p{N}])(?:16|24|32)[\s-]*bits?(?![\p{L}\p{N}])/giu;
const DROPPED = new Set(["mixdown", "final", "limited", "unlimited", "wav", "mp3", "aif", "aiff", "flac"]);
const V_NUMBER = /^v\d+$/;
const MIX_NUMBER = /^mix(\d+)$/;

function keyOf(stem: string, set: NameSet): VersionKey | null {
  const market = parseMarketplaceName(stem);
  if (market) return { key: `envato ${market.type} ${market.nn} ${normaliseName(market.label)}`, stage: 1, clean: true };
  const span = set.spanIn(stem);
  if (span === null) return null;
  const split = splitStem(stem);
  const before = wordsBefore(split, span);
  const tail = span.end < split.words.length ? split.gaps[span.end] + split.text.slice(split.at[span.end]) : "";
  const take = TAKE_ONLY.exec(tail);
  if (before.length === 0 && take && !USUAL_LENGTHS.has(take[1])) return { key: "", stage: 1, clean: false };

  let trimmed = tail;
  if (/\d/.test(tail)) trimmed = tail.replace(FINAL_BRACKET_NUMBER, "").replace(SAMPLE_RATE, "$1").replace(BIT_DEPTH, "$1");
  const changed = trimmed !== tail;
  const words = changed ? splitWords(trimmed).words : split.words.slice(span.end);

  let mastered = false;
  let mix: number | null = null;
  let dropped = false;
  const kept: string[] = [];
  for (let i = 0; i < words.length; i++) {
    const word = words[i];
    const next = words[i + 1];
    const nextIsNumber = next !== undefined && DIGITS.test(next);
    if (word === "master" || word === "mastered") mastered = true;
    else if (word === "premaster" || word === "premastered") mix = Math.max(mix ?? 0, 0);
    else if (word === "mix") {
      mix = Math.max(mix ?? 0, nextIsNumber ? Number(next) : 0);
      if (nextIsNumber) i++;
    } else if (MIX_NUMBER.test(word)) mix = Math.max(mix ?? 0, Number(MIX_NUMBER.exec(word)![1]));
    else if (DROPPED.has(word) || V_NUMBER.test(word)) dropped = true;
    else if ((word === "v" || word === "copy") && nextIsNumber) {
      dropped = true;
      i++;
    } else if (word === "copy") dropped = true;
    else kept.push(word);
  }
  const stage = mastered ? 2 : mix !== null ? Math.min(mix, 999) / 1000 : 1;
  return { key: [...before, ...kept].join(" "), stage, clean: !changed && !dropped };
}

// Which version of the track a file is, so that copies of one version can be told apart
// from other versions in the same folder; none when the file does not carry a name.
export function versionKey(stem: string, set: NameSet): VersionKey | null {
  const known = set.keys.get(stem);
  if (known !== undefined) return known;
  return set.keys.set(stem, keyOf(bounded(stem), set));
}

const STEM_WORDS = new Set(["stem", "stems", "trackout", "trackouts", "multitrack", "multitracks"]);
const BRACKETS = /[()[\]]/;

// Whether a file is a stem of the track with these titles (or this name set).
export function isStemFile(stem: string, titles: readonly string[] | NameSet): boolean {
  const set = nameSetOfTitles(titles);
  const known = set.stemFiles.get(stem);
  if (known !== undefined) return known;
  return set.stemFiles.set(stem, stemFileOf(bounded(stem), set));
}

function stemFileOf(text: string, set: NameSet): boolean {
  const market = parseMarketplaceName(text);
  if (market) return market.type === "stem";
  const span = set.spanIn(text);
  if (span === null) return false;
  const split = splitStem(text);
  const after = split.words.slice(span.end);
  if (after.length === 0) return false;
  if (after.some((w) => STEM_WORDS.has(w))) return true;
  // A DAW's track export: 'Audio 3', 'Insert 2'.
  if (after.length === 2 && (after[0] === "insert" || after[0] === "audio") && DIGITS.test(after[1])) return true;
  if (BRACKETS.test(split.gaps[span.end])) return false;
  return isStemPart(after, (w) => stemPartWords.has(w));
}
