// Which other tracks use a name of this one: the track card's clash dots and its name-clash
// box read them from the name index entries of all tracks.

import type { NameIndexEntry } from "../store";

type Entry = Pick<NameIndexEntry, "id" | "title" | "stage" | "aliases" | "pastNames">;

export interface NameUser {
  id: string;
  title: string;
  // The name is only a former name of that track.
  formerOnly: boolean;
}

export interface NameClash {
  name: string;
  // The name is only a former name of this track.
  formerOnly: boolean;
  others: NameUser[];
}

const key = (text: string | null | undefined) => (text ?? "").trim().toLowerCase();
const inCatalog = (e: Pick<Entry, "stage">) => !e.stage || e.stage === "catalog";

// The names of a track, each once, with whether each is only a former name.
export function trackDuplicateNames(entry: Entry): { name: string; formerOnly: boolean }[] {
  const out = new Map<string, { name: string; formerOnly: boolean }>();
  const add = (raw: string | null | undefined, former: boolean) => {
    const k = key(raw);
    if (!k) return;
    const had = out.get(k);
    if (had) had.formerOnly = had.formerOnly && former;
    else out.set(k, { name: (raw ?? "").trim(), formerOnly: former });
  };
  add(entry.title, false);
  for (const a of Object.values(entry.aliases ?? {})) add(a, false);
  for (const n of entry.pastNames ?? []) add(n, true);
  return [...out.values()];
}

// The other tracks that bear a name. A track in progress counts only catalogue tracks as
// others; a catalogue track counts every track.
export function nameEntriesFor(entries: readonly Entry[], name: string, self: { id: string; stage: string }): NameUser[] {
  const k = key(name);
  if (!k) return [];
  const out: NameUser[] = [];
  for (const e of entries) {
    if (e.id === self.id) continue;
    if (!inCatalog(self) && !inCatalog(e)) continue;
    const current = key(e.title) === k || Object.values(e.aliases ?? {}).some((a) => key(a) === k);
    const former = (e.pastNames ?? []).some((n) => key(n) === k);
    if (current || former) out.push({ id: e.id, title: e.title, formerOnly: !current });
  }
  return out;
}

// The card's clash box: the tracks under the typed title, and every stored name of this
// track (the title left out) that another track uses.
export function cardNameClashes(entries: readonly Entry[], self: Entry, typedTitle: string): { sameAs: NameUser[]; names: NameClash[] } {
  const sameAs = nameEntriesFor(entries, typedTitle, self);
  const names: NameClash[] = [];
  for (const n of trackDuplicateNames(self)) {
    if (key(n.name) === key(self.title)) continue;
    const others = nameEntriesFor(entries, n.name, self);
    if (others.length) names.push({ name: n.name, formerOnly: n.formerOnly, others });
  }
  return { sameAs, names };
}
