// Plain memo tables for the name analysis. A scan asks the same questions of the same
// names many times over in one pass; each table remembers answers by the exact input text
// and is emptied whole once it is full, so memory stays bounded whatever the scan reads.

export class BoundedMemo<V> {
  // Made on the first answer: a scan builds thousands of name sets whose tables mostly stay
  // empty.
  private table: Map<string, V> | null = null;

  constructor(readonly bound: number) {}

  get(key: string): V | undefined {
    return this.table?.get(key);
  }

  set(key: string, value: V): V {
    if (this.table === null) this.table = new Map();
    else if (this.table.size >= this.bound) this.table.clear();
    this.table.set(key, value);
    return value;
  }

  get size(): number {
    return this.table?.size ?? 0;
  }
}

// Answers past this length are computed on the first this-many characters: no file or
// folder name is this long, and the patterns stay fast on texts that are.
export const LONGEST_NAME = 1024;

export function bounded(text: string): string {
  return text.length > LONGEST_NAME ? text.slice(0, LONGEST_NAME) : text;
}
