import { describe, expect, it } from "vitest";
import { duplicateGroups, groupsOfTrack, isGroupKept, keepGroups, keptOnlyIds, newInKeptGroup, parseKept, showGroupsAgain } from "./duplicateGroups";

type E = { id: string; title: string; stage: "catalog" | "in_progress"; aliases: Record<string, string>; pastNames: string[] };
const e = (id: string, title: string, more: Partial<E> = {}): E => ({ id, title, stage: "catalog", aliases: {}, pastNames: [], ...more });

describe("duplicate groups", () => {
  it.each([
    ["a title and a name on a platform: the title's form wins", [e("a", "x", { aliases: { p: "RAIN" } }), e("b", "Rain")], [{ key: "rain", name: "Rain", ids: ["a", "b"] }]],
    ["an in-progress twin forms no group", [e("a", "Rain"), e("b", "Rain", { stage: "in_progress" })], []],
    ["a former name against a title", [e("a", "Storm", { pastNames: ["Rain"] }), e("b", "rain ")], [{ key: "rain", name: "rain", ids: ["a", "b"] }]],
    ["groups sorted by name without case or accents", [e("a", "Éclair"), e("b", "éclair"), e("c", "apple"), e("d", "Apple")], [
      { key: "apple", name: "apple", ids: ["c", "d"] },
      { key: "éclair", name: "Éclair", ids: ["a", "b"] },
    ]],
  ])("%s", (_name, entries, groups) => {
    expect(duplicateGroups(entries)).toEqual(groups);
  });
});

describe("kept groups", () => {
  const two = duplicateGroups([e("a", "Rain"), e("b", "Rain")]);
  const three = duplicateGroups([e("a", "Rain"), e("b", "Rain"), e("c", "Rain")]);

  it("a kept group joined by a third track is new again, the newcomer listed", () => {
    const store = keepGroups({}, ["rain"], two);
    expect(store).toEqual({ rain: ["a", "b"] });
    expect(isGroupKept(two[0], store)).toBe(true);
    expect(isGroupKept(three[0], store)).toBe(false);
    expect(newInKeptGroup(three[0], store)).toEqual(["c"]);
    expect(newInKeptGroup(three[0], {})).toEqual([]);
  });

  it("a vanished kept group is dropped at the next keep or show-again", () => {
    const store = { rain: ["a", "b"], gone: ["x", "y"] };
    expect(keepGroups(store, [], two)).toEqual({ rain: ["a", "b"] });
    expect(showGroupsAgain(store, ["rain"], two)).toEqual({});
  });

  it("kept-only ids leave out tracks in a new group", () => {
    const groups = duplicateGroups([e("a", "Rain", { aliases: { p: "Storm" } }), e("b", "Rain"), e("c", "Storm"), e("d", "Sun"), e("f", "Sun")]);
    const store = keepGroups({}, ["rain", "sun"], groups);
    expect([...keptOnlyIds(groups, store)].sort()).toEqual(["b", "d", "f"]);
    expect(groupsOfTrack(groups, "a").map((g) => g.key)).toEqual(["rain", "storm"]);
  });

  it.each([
    ["not JSON", "{", {}],
    ["an array", "[1]", {}],
    ["only text ids kept", '{"rain":["a",2,"b"],"x":"y"}', { rain: ["a", "b"] }],
  ])("a stored value that is %s", (_n, text, store) => {
    expect(parseKept(text)).toEqual(store);
  });
});
