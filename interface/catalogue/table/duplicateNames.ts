// Tracks of the catalogue that share a name: a title, a name on a platform or a former
// name, compared trimmed and without case. The table marks such rows and names the others.

import { translate } from "../../shell/texts";
import { briefLine, type TrackBrief } from "../lists";
import type { NameIndexEntry } from "../store";

type Entry = Pick<NameIndexEntry, "id" | "title" | "stage" | "aliases" | "pastNames">;

const inCatalog = (e: Entry) => !e.stage || e.stage === "catalog";

export function trackNames(entry: Entry): string[] {
  // Most tracks bear their title alone.
  if ((entry.pastNames?.length ?? 0) === 0 && (entry.aliases == null || isEmpty(entry.aliases))) {
    const key = (entry.title ?? "").trim().toLowerCase();
    return key ? [key] : [];
  }
  const out = new Set<string>();
  for (const name of [entry.title, ...Object.values(entry.aliases ?? {}), ...(entry.pastNames ?? [])]) {
    const key = (name ?? "").trim().toLowerCase();
    if (key) out.add(key);
  }
  return [...out];
}

function isEmpty(record: Record<string, string>): boolean {
  for (const _ in record) return false;
  return true;
}

// The groups of a list of entries, kept as long as that list: the table's marks and notes
// and the duplicates panel all ask for those of the same loaded name index. Callers only
// read the answer.
const groupsOf = new WeakMap<readonly Entry[], Map<string, Set<string>>>();

// Name key → ids of the catalogue entries bearing it.
export function nameGroups(entries: readonly Entry[]): Map<string, Set<string>> {
  const known = groupsOf.get(entries);
  if (known) return known;
  const out = new Map<string, Set<string>>();
  for (const e of entries) {
    if (!inCatalog(e)) continue;
    for (const key of trackNames(e)) {
      const ids = out.get(key);
      if (ids) ids.add(e.id);
      else out.set(key, new Set([e.id]));
    }
  }
  groupsOf.set(entries, out);
  return out;
}

export function duplicateIds(entries: readonly Entry[]): Set<string> {
  const out = new Set<string>();
  for (const ids of nameGroups(entries).values()) if (ids.size > 1) for (const id of ids) out.add(id);
  return out;
}

// Per track with shared names: "Same name as {shown}", the others named by title and, when
// known, their brief line (the line alone when the other title equals this one).
export function sameNameNote(entries: readonly Entry[], briefOf: (id: string) => TrackBrief | undefined): Map<string, string> {
  const groups = nameGroups(entries);
  const byId = new Map(entries.map((e) => [e.id, e]));
  const out = new Map<string, string>();
  for (const e of entries) {
    if (!inCatalog(e)) continue;
    const others: string[] = [];
    for (const key of trackNames(e)) {
      for (const id of groups.get(key) ?? []) if (id !== e.id && !others.includes(id)) others.push(id);
    }
    if (others.length === 0) continue;
    const shown = others.map((id) => {
      const title = byId.get(id)?.title?.trim() ?? "";
      const brief = briefOf(id);
      if (!brief) return title || translate("an untitled track");
      if (title && title.toLowerCase() === e.title.trim().toLowerCase()) return briefLine(brief);
      return `${title || translate("an untitled track")} — ${briefLine(brief)}`;
    });
    let text = shown.slice(0, 3).join("; ");
    if (shown.length > 3) text += translate("; +{n} more", { n: shown.length - 3 });
    out.set(e.id, translate("Same name as {shown}", { shown: text }));
  }
  return out;
}
