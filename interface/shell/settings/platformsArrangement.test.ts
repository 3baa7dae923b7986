import { describe, expect, it } from "vitest";
import type { GroupArrangement } from "../../catalogue/platforms";
import {
  arrangementAfterDrop,
  arrangementOf,
  arrangementWhileOver,
  dropPlatform,
  moveGroup,
  movePlatformAcross,
  type DragTarget,
} from "./platformsArrangement";

// "g1: a b | g2: c" ⇄ arrangement, for readable cases.
const parse = (text: string): GroupArrangement[] =>
  text.split("|").map((part) => {
    const [group, rest] = part.split(":");
    return { groupId: group.trim(), platformIds: rest.trim() ? rest.trim().split(/\s+/) : [] };
  });
const show = (arr: GroupArrangement[]) => arr.map((g) => `${g.groupId}: ${g.platformIds.join(" ")}`.trim()).join(" | ");

describe("arrangementOf", () => {
  it("lists platforms under their groups in order, and those of a missing group under the first", () => {
    const groups = [
      { id: "g1", name: "A", sortOrder: 0, listId: null },
      { id: "g2", name: "B", sortOrder: 1, listId: null },
    ];
    const platforms = [
      { id: "loose", groupId: null, sortOrder: 0 },
      { id: "c", groupId: "g2", sortOrder: 0 },
      { id: "b", groupId: "g1", sortOrder: 1 },
      { id: "a", groupId: "g1", sortOrder: 0 },
      { id: "lost", groupId: "gone", sortOrder: 5 },
    ];
    expect(show(arrangementOf(groups, platforms))).toBe("g1: a b loose lost | g2: c");
    expect(arrangementOf([], platforms)).toEqual([]);
  });
});

describe("dragging", () => {
  it.each([
    ["into another group before the hovered platform", "g1: a b | g2: c d", "a", "g2", "d", "g1: b | g2: c a d"],
    ["into another group's head: at the end", "g1: a b | g2: c d", "b", "g2", null, "g1: a | g2: c d b"],
    ["into an empty group", "g1: a | g2:", "a", "g2", null, "g1: | g2: a"],
    ["within its own group: nothing", "g1: a b | g2: c", "a", "g1", "b", "g1: a b | g2: c"],
  ])("over: %s", (_name, start, platform, group, before, expected) => {
    expect(show(movePlatformAcross(parse(start), platform, group, before))).toBe(expected);
  });

  it.each([
    ["down onto a platform takes its place", "g1: a b c d", "a", "c", "g1: b c a d"],
    ["up onto a platform takes its place", "g1: a b c d", "d", "b", "g1: a d b c"],
    ["onto the group head goes to the end", "g1: a b c | g2: x", "a", null, "g1: b c a | g2: x"],
    ["onto itself changes nothing", "g1: a b", "a", "a", "g1: a b"],
  ])("drop: %s", (_name, start, platform, on, expected) => {
    expect(show(dropPlatform(parse(start), platform, on))).toBe(expected);
  });

  it.each([
    ["down", "g1: a | g2: b | g3: c", "g1", "g3", "g2: b | g3: c | g1: a"],
    ["up", "g1: a | g2: b | g3: c", "g3", "g2", "g1: a | g3: c | g2: b"],
    ["onto itself", "g1: a | g2: b", "g1", "g1", "g1: a | g2: b"],
  ])("a group dropped %s takes the other's place", (_name, start, group, on, expected) => {
    expect(show(moveGroup(parse(start), group, on))).toBe(expected);
  });
});

describe("a whole drag", () => {
  const t = (text: string | null): DragTarget | null => {
    if (!text) return null;
    const [kind, id] = text.split(" ");
    return { kind: kind as DragTarget["kind"], id };
  };

  it.each([
    ["platform over another group's platform", "g1: a b | g2: c d", "platform a", "platform d", "g1: b | g2: c a d"],
    ["platform over another group's head", "g1: a b | g2: c", "platform a", "head g2", "g1: b | g2: c a"],
    ["platform over its own group", "g1: a b | g2: c", "platform a", "platform b", "g1: a b | g2: c"],
    ["group over a group: nothing until the drop", "g1: a | g2: c", "group g1", "group g2", "g1: a | g2: c"],
    ["over nothing", "g1: a | g2: c", "platform a", null, "g1: a | g2: c"],
  ])("while over: %s", (_name, start, active, over, expected) => {
    expect(show([...arrangementWhileOver(parse(start), t(active)!, t(over))])).toBe(expected);
  });

  it.each([
    ["platform dropped on a platform of its group", "g1: a b c", "platform a", "platform c", "g1: b c a"],
    ["platform dropped on its own head goes last", "g1: a b c", "platform a", "head g1", "g1: b c a"],
    ["platform dropped on itself", "g1: a b", "platform b", "platform b", "g1: a b"],
    ["platform dropped in another group", "g1: a b | g2: c d", "platform b", "platform c", "g1: a | g2: b c d"],
    ["platform dropped on another group's head", "g1: a b | g2: c d", "platform a", "head g2", "g1: b | g2: c d a"],
    ["group dropped on a group", "g1: a | g2: b | g3: c", "group g3", "group g1", "g3: c | g1: a | g2: b"],
    ["dropped on nothing", "g1: a b", "platform a", null, "g1: a b"],
  ])("drop: %s", (_name, start, active, over, expected) => {
    expect(show(arrangementAfterDrop(parse(start), t(active)!, t(over)))).toBe(expected);
  });

  it("ends where it was shown after moving across, then dropping in the new group", () => {
    const start = parse("g1: a b | g2: c d e");
    const across = arrangementWhileOver(start, t("platform a")!, t("platform d"));
    expect(show([...across])).toBe("g1: b | g2: c a d e");
    expect(show(arrangementAfterDrop(across, t("platform a")!, t("platform e")))).toBe("g1: b | g2: c d e a");
  });
});
