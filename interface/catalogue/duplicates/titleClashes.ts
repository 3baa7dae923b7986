// The tracks about to enter the catalogue whose title is already a name there: a title, a
// name on a platform or a former name of another catalogue track, compared trimmed and
// without case. The tracks asked about are not compared with each other.

import type { NameIndexEntry } from "../store";
import { nameGroups } from "../table";

type Entry = Pick<NameIndexEntry, "id" | "title" | "stage" | "aliases" | "pastNames">;

export interface TitleClash {
  id: string;
  title: string;
}

export function titleClashes(ids: readonly string[], entries: readonly Entry[]): TitleClash[] {
  const asked = new Set(ids);
  const groups = nameGroups(entries.filter((e) => !asked.has(e.id)));
  const byId = new Map(entries.map((e) => [e.id, e]));
  const out: TitleClash[] = [];
  for (const id of ids) {
    const title = (byId.get(id)?.title ?? "").trim();
    if (title && groups.has(title.toLowerCase()) && !out.some((c) => c.id === id)) out.push({ id, title });
  }
  return out;
}
