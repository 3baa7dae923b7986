// The arrangement the Platforms tab shows and drags: groups in order, each with its
// platform ids in order. Every drop saves the whole arrangement at once.

import type { GroupArrangement, Platform, PlatformGroup } from "../../catalogue/platforms";

// Groups in order with their platforms; a platform whose group is missing or unknown is
// listed under the first group (it moves there for real when an arrangement is saved).
export function arrangementOf(
  groups: readonly PlatformGroup[],
  platforms: readonly Pick<Platform, "id" | "groupId" | "sortOrder">[],
): GroupArrangement[] {
  const out = groups.map((g) => ({ groupId: g.id, platformIds: [] as string[] }));
  if (out.length === 0) return out;
  const byGroup = new Map(out.map((g) => [g.groupId, g]));
  const ordered = [...platforms].sort((a, b) => a.sortOrder - b.sortOrder);
  const orphans: string[] = [];
  for (const p of ordered) {
    const group = p.groupId != null ? byGroup.get(p.groupId) : undefined;
    if (group) group.platformIds.push(p.id);
    else orphans.push(p.id);
  }
  out[0].platformIds.push(...orphans);
  return out;
}

export function groupOfPlatform(arrangement: readonly GroupArrangement[], platformId: string): string | undefined {
  return arrangement.find((g) => g.platformIds.includes(platformId))?.groupId;
}

function moveItem<T>(items: readonly T[], from: number, to: number): T[] {
  const out = [...items];
  const [item] = out.splice(from, 1);
  out.splice(to, 0, item);
  return out;
}

// While a platform is dragged over another group: it moves into that group at once, before
// the hovered platform, or at the end when the group's head is hovered.
export function movePlatformAcross(
  arrangement: readonly GroupArrangement[],
  platformId: string,
  targetGroupId: string,
  beforePlatformId: string | null,
): GroupArrangement[] {
  const from = groupOfPlatform(arrangement, platformId);
  if (!from || from === targetGroupId) return [...arrangement];
  return arrangement.map((g) => {
    if (g.groupId === from) return { ...g, platformIds: g.platformIds.filter((id) => id !== platformId) };
    if (g.groupId !== targetGroupId) return g;
    const ids = [...g.platformIds];
    const at = beforePlatformId ? ids.indexOf(beforePlatformId) : -1;
    ids.splice(at < 0 ? ids.length : at, 0, platformId);
    return { ...g, platformIds: ids };
  });
}

// A drop within a group: the platform takes the dropped-on platform's place, or goes to the
// end when dropped on the group's head.
export function dropPlatform(
  arrangement: readonly GroupArrangement[],
  platformId: string,
  onPlatformId: string | null,
): GroupArrangement[] {
  return arrangement.map((g) => {
    const from = g.platformIds.indexOf(platformId);
    if (from < 0) return g;
    const to = onPlatformId ? g.platformIds.indexOf(onPlatformId) : g.platformIds.length - 1;
    if (to < 0 || to === from) return g;
    return { ...g, platformIds: moveItem(g.platformIds, from, to) };
  });
}

// A group dropped on another group takes that group's place.
export function moveGroup(arrangement: readonly GroupArrangement[], groupId: string, onGroupId: string): GroupArrangement[] {
  const from = arrangement.findIndex((g) => g.groupId === groupId);
  const to = arrangement.findIndex((g) => g.groupId === onGroupId);
  if (from < 0 || to < 0 || from === to) return [...arrangement];
  return moveItem(arrangement, from, to);
}

export function sameArrangement(a: readonly GroupArrangement[], b: readonly GroupArrangement[]): boolean {
  return (
    a.length === b.length &&
    a.every(
      (g, i) =>
        g.groupId === b[i].groupId &&
        g.platformIds.length === b[i].platformIds.length &&
        g.platformIds.every((id, j) => id === b[i].platformIds[j]),
    )
  );
}

// What a drag of the tab touches, by its drag id: a group, a group's head, or a platform.
export type DragTarget = { kind: "group" | "head" | "platform"; id: string };

// While a platform is dragged: over another group's platform or head it moves into that
// group at once; anything else leaves the arrangement as it is.
export function arrangementWhileOver(
  arrangement: readonly GroupArrangement[],
  active: DragTarget,
  over: DragTarget | null,
): readonly GroupArrangement[] {
  if (!over || active.kind !== "platform") return arrangement;
  const target = over.kind === "head" ? over.id : over.kind === "platform" ? groupOfPlatform(arrangement, over.id) : undefined;
  if (!target || target === groupOfPlatform(arrangement, active.id)) return arrangement;
  return movePlatformAcross(arrangement, active.id, target, over.kind === "platform" ? over.id : null);
}

// The arrangement a drop leaves: a group takes the place of the group it was dropped on; a
// platform takes the place of the platform it was dropped on (the end when dropped on a
// head), moving into that group first when it is another one.
export function arrangementAfterDrop(
  arrangement: readonly GroupArrangement[],
  active: DragTarget,
  over: DragTarget | null,
): GroupArrangement[] {
  if (!over) return [...arrangement];
  if (active.kind === "group") return over.kind === "group" ? moveGroup(arrangement, active.id, over.id) : [...arrangement];
  const onPlatform = over.kind === "platform" ? over.id : null;
  if (onPlatform === active.id) return [...arrangement];
  const moved = arrangementWhileOver(arrangement, active, over);
  return moved !== arrangement ? [...moved] : dropPlatform(arrangement, active.id, onPlatform);
}
