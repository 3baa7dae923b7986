// A name set: the normalised names of one track (or of one list of titles) with their
// words, and what was already worked out for file stems against them. The names are
// indexed by their first word, so finding a name in a file costs the same for a set of
// ten thousand names as for one.

import { BoundedMemo } from "./memo";
import { findSpanAmong, type NameSpan } from "./spans";
import { cleanName, splitStem } from "./words";

const MEMO_BOUND = 50_000;

export interface VersionKey {
  key: string;
  stage: number;
  clean: boolean;
}

export class NameSet {
  readonly names: readonly string[];
  readonly words: readonly (readonly string[])[];
  private readonly byFirstWord = new Map<string, (readonly string[])[]>();
  readonly spans = new BoundedMemo<NameSpan | null>(MEMO_BOUND);
  readonly keys = new BoundedMemo<VersionKey | null>(MEMO_BOUND);
  readonly labels = new BoundedMemo<string>(MEMO_BOUND);
  // Whether a stem is a stem file of these names: asked of every file of every scan.
  readonly stemFiles = new BoundedMemo<boolean>(MEMO_BOUND);

  // `names` are normalised names, in the order that settles ties.
  constructor(names: readonly string[]) {
    this.names = [...names];
    this.words = this.names.map((n) => (n === "" ? [] : n.split(" ")));
    for (const words of this.words) {
      if (words.length === 0) continue;
      const list = this.byFirstWord.get(words[0]);
      if (list) list.push(words);
      else this.byFirstWord.set(words[0], [words]);
    }
  }

  // The span of the longest of the names in the text (see findNameSpan).
  spanIn(text: string): NameSpan | null {
    const known = this.spans.get(text);
    if (known !== undefined) return known;
    const split = splitStem(text);
    return this.spans.set(text, findSpanAmong(split, (start) => this.byFirstWord.get(split.words[start]) ?? []));
  }
}

export function nameSet(names: readonly string[]): NameSet {
  return new NameSet(names);
}

const titleSets = new BoundedMemo<NameSet>(2_000);

// The name set of the distinct non-empty clean names of a list of titles, remembered by
// the list's exact texts.
export function nameSetOfTitles(titles: readonly string[] | NameSet | undefined): NameSet {
  if (titles instanceof NameSet) return titles;
  const list = titles ?? [];
  const key = JSON.stringify(list);
  const known = titleSets.get(key);
  if (known !== undefined) return known;
  const names = [...new Set(list.map(cleanName))].filter((n) => n !== "");
  return titleSets.set(key, new NameSet(names));
}
