// Suggested tags: words that tracks tagged like this one often carry, ranked by how much
// more often they appear beside a present word than in the catalogue at large.

import { currentLocale } from "../../shell/texts";

export interface TagGraph {
  freq: Map<string, number>;
  pairs: Map<string, Map<string, number>>;
  total: number;
}

export const emptyTagGraph = (): TagGraph => ({ freq: new Map(), pairs: new Map(), total: 0 });

// From every (track, tag) pair of the catalogue.
export function tagGraph(rows: readonly { trackId: string; tag: string }[]): TagGraph {
  const byTrack = new Map<string, Set<string>>();
  for (const r of rows) {
    const tag = r.tag.trim().toLowerCase();
    if (!tag) continue;
    let set = byTrack.get(r.trackId);
    if (!set) byTrack.set(r.trackId, (set = new Set()));
    set.add(tag);
  }
  const graph = emptyTagGraph();
  for (const tags of byTrack.values()) {
    graph.total += 1;
    const list = [...tags];
    for (const a of list) {
      graph.freq.set(a, (graph.freq.get(a) ?? 0) + 1);
      let row = graph.pairs.get(a);
      if (!row) graph.pairs.set(a, (row = new Map()));
      for (const b of list) if (b !== a) row.set(b, (row.get(b) ?? 0) + 1);
    }
  }
  return graph;
}

const STOP = new Set(["of", "the", "a", "an", "and", "in", "on", "for", "to", "with", "at", "by", "&"]);
const ENDINGS = ["ational", "ically", "ation", "ingly", "ally", "ing", "ies", "ied", "ate", "al", "ed", "es", "ly", "at", "y", "s", "e"];

export function stemWord(text: string): string {
  let word = text.toLowerCase().trim().replace(/\s+/g, " ");
  if (word.includes(" ")) return word;
  for (let round = 0; round < 3; round++) {
    const ending = ENDINGS.find((e) => word.endsWith(e) && word.length > e.length + 2);
    if (!ending) break;
    word = word.slice(0, -ending.length);
  }
  return word;
}

export function wordStems(text: string): string[] {
  const out: string[] = [];
  for (const part of text.toLowerCase().split(/[\s/-]+/)) {
    if (!part || STOP.has(part)) continue;
    const stem = stemWord(part);
    if (!out.includes(stem)) out.push(stem);
  }
  return out;
}

export function suggestTags(present: readonly string[], graph: TagGraph, limit: number, minShared = 3, minSeed = 4, minLift = 1.4): string[] {
  const words = [...new Set(present.map((w) => w.trim().toLowerCase()).filter(Boolean))];
  if (graph.total === 0 || words.length === 0) return [];
  const presentSet = new Set(words);
  const stems = new Set(words.flatMap(wordStems));
  const lifts = new Map<string, number>();
  for (const x of words) {
    const fx = graph.freq.get(x) ?? 0;
    if (fx < minSeed) continue;
    for (const [j, shared] of graph.pairs.get(x) ?? []) {
      if (presentSet.has(j) || shared < minShared) continue;
      if (wordStems(j).some((s) => stems.has(s))) continue;
      const lift = shared / fx / (((graph.freq.get(j) ?? 0) + 1) / graph.total);
      if (lift >= minLift && lift > (lifts.get(j) ?? -Infinity)) lifts.set(j, lift);
    }
  }
  const collator = new Intl.Collator(currentLocale());
  const ordered = [...lifts].sort((a, b) => b[1] - a[1] || collator.compare(a[0], b[0])).map(([w]) => w);
  const taken: string[] = [];
  const takenStems = new Set<string>();
  for (const w of ordered) {
    if (taken.length >= limit) break;
    const own = wordStems(w);
    if (w.trim().split(/\s+/).length > 1 && own.some((s) => takenStems.has(s))) continue;
    taken.push(w);
    for (const s of own) takenStems.add(s);
  }
  return taken;
}
