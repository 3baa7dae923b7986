// The tag line: one word list made of a track's vocabulary values and its own tags, as it
// is copied into upload forms. Words the user switched off on a track are stored in
// track_attributes under the key `tags.off`; they stay on the line, marked off.

export const TAGS_OFF = "tags.off";

// The built-in lists that contribute, in this order; custom lists do not.
export const tagLineLists: readonly string[] = [
  "genre",
  "subgenre",
  "mood",
  "theme",
  "instruments",
  "vocals",
  "energy",
  "character",
  "era",
];

export interface TagLineWord {
  word: string;
  source: "vocab" | "manual";
  // The list a vocabulary word came from.
  listId?: string;
  off: boolean;
}

const normal = (text: string) => text.trim().toLowerCase();

export function buildTagLine(
  values: Readonly<Record<string, readonly string[] | undefined>>,
  manualTags: readonly string[],
  offWords: readonly string[],
): TagLineWord[] {
  const off = new Set(offWords.map(normal));
  const line: TagLineWord[] = [];
  const present = new Set<string>();
  const on = new Set<string>();
  for (const listId of tagLineLists) {
    for (const value of values[listId] ?? []) {
      for (const part of value.split("/")) {
        const word = normal(part);
        if (!word || present.has(word)) continue;
        const isOff = off.has(word);
        line.push({ word, source: "vocab", listId, off: isOff });
        present.add(word);
        if (!isOff) on.add(word);
      }
    }
  }
  // A manual tag is never off: it keeps a word on even when its vocabulary copy is off.
  for (const tag of manualTags) {
    const word = normal(tag);
    if (!word || on.has(word)) continue;
    line.push({ word, source: "manual", off: false });
    present.add(word);
    on.add(word);
  }
  return line;
}

export function tagLineText(line: readonly TagLineWord[]): string {
  return line
    .filter((w) => !w.off)
    .map((w) => w.word)
    .join(", ");
}

export interface TagPiece {
  text: string;
  start: number;
  // Plain pieces are commas and the blanks around words.
  kind: "plain" | "word";
  duplicate: boolean;
}

// Cuts typed tags into pieces for highlighting: a word is a duplicate when it is already on
// the line as a vocabulary word or was typed earlier in the same text.
export function markDuplicateTags(text: string, vocabularyWords: readonly string[]): TagPiece[] {
  const vocabulary = new Set(vocabularyWords.map((w) => w.toLowerCase()));
  const seen = new Set<string>();
  const pieces: TagPiece[] = [];
  const plain = (start: number, end: number) => {
    if (end > start) pieces.push({ text: text.slice(start, end), start, kind: "plain", duplicate: false });
  };
  let start = 0;
  while (start <= text.length) {
    const comma = text.indexOf(",", start);
    const end = comma < 0 ? text.length : comma;
    const segment = text.slice(start, end);
    const lead = segment.length - segment.trimStart().length;
    const word = segment.trim();
    if (word) {
      const wordStart = start + lead;
      const lower = word.toLowerCase();
      plain(start, wordStart);
      pieces.push({ text: word, start: wordStart, kind: "word", duplicate: vocabulary.has(lower) || seen.has(lower) });
      seen.add(lower);
      plain(wordStart + word.length, end);
    } else {
      plain(start, end);
    }
    if (comma < 0) break;
    plain(comma, comma + 1);
    start = comma + 1;
  }
  return pieces;
}

// The comma-separated word whose span (both ends included) holds the position, trimmed and
// lower-cased; undefined when there is no such word.
export function tagAtCaret(text: string, position: number): string | undefined {
  let start = 0;
  for (;;) {
    const comma = text.indexOf(",", start);
    const end = comma < 0 ? text.length : comma;
    const segment = text.slice(start, end);
    const word = segment.trim();
    if (word) {
      const wordStart = start + segment.length - segment.trimStart().length;
      if (position >= wordStart && position <= wordStart + word.length) return word.toLowerCase();
    }
    if (comma < 0) return undefined;
    start = comma + 1;
  }
}

// The text without the word at [start, start + length): the comma after it goes with it,
// or when there is none the comma before it, each with its blanks.
export function removeTagAt(text: string, start: number, length: number): string {
  let before = text.slice(0, start);
  let after = text.slice(start + length);
  const following = /^\s*,\s*/.exec(after);
  if (following) after = after.slice(following[0].length);
  else before = before.replace(/\s*,\s*$/, "");
  return (before + after).replace(/^\s*,\s*/, "").trimEnd();
}
