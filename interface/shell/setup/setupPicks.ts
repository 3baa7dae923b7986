// The platform step's logic: which services the search keeps, when a typed name is offered
// as the user's own platform, and the order in which ticked services are added.

import {
  codeFromName,
  defaultCatalogGroup,
  findCatalogPlatform,
  platformCatalog,
  type CatalogItem,
  type CatalogPick,
} from "../../catalogue/platforms";

export interface ShownGroup {
  name: string;
  hint: string;
  items: CatalogItem[];
}

// The catalogue's groups with the own platforms first in the first group, narrowed to the
// names that contain the search (case ignored); groups left empty are dropped.
export function shownGroups(own: readonly CatalogItem[], search: string): ShownGroup[] {
  const wanted = search.trim().toLowerCase();
  return platformCatalog
    .map((g, i) => ({
      name: g.name,
      hint: g.hint,
      items: [...(i === 0 ? own : []), ...g.items].filter((it) => it.name.toLowerCase().includes(wanted)),
    }))
    .filter((g) => g.items.length > 0);
}

// The name to offer as the user's own platform: more than one character, and no listed
// service bears exactly that name.
export function offeredName(own: readonly CatalogItem[], search: string): string | null {
  const name = search.trim();
  if (Array.from(name).length <= 1) return null;
  const lower = name.toLowerCase();
  const listed = [...own, ...platformCatalog.flatMap((g) => g.items)];
  return listed.some((it) => it.name.toLowerCase() === lower) ? null : name;
}

// Adding a typed name: a service the catalogue knows is ticked as that service, as is an own
// platform already added; any other name becomes an own platform, ticked.
export function addTyped(
  name: string,
  own: readonly CatalogItem[],
  ticked: ReadonlySet<string>,
): { own: CatalogItem[]; ticked: Set<string> } {
  const known = findCatalogPlatform(name);
  const next = new Set(ticked);
  if (known) {
    next.add(known.name);
    return { own: [...own], ticked: next };
  }
  const added = own.find((it) => it.name.toLowerCase() === name.trim().toLowerCase());
  if (added) {
    next.add(added.name);
    return { own: [...own], ticked: next };
  }
  next.add(name);
  return { own: [...own, { name, code: codeFromName(name) }], ticked: next };
}

// What Enter in the search adds: the typed name, when it is longer than one character.
export function enteredName(search: string): string | null {
  const name = search.trim();
  return Array.from(name).length > 1 ? name : null;
}

// Ticked services in the catalogue's order, then own platforms in the order they were added.
export function orderedPicks(own: readonly CatalogItem[], ticked: ReadonlySet<string>): CatalogPick[] {
  const picks: CatalogPick[] = [];
  for (const g of platformCatalog)
    for (const it of g.items) if (ticked.has(it.name)) picks.push({ name: it.name, code: it.code, group: g.name });
  for (const it of own) if (ticked.has(it.name)) picks.push({ name: it.name, code: it.code, group: defaultCatalogGroup });
  return picks;
}
