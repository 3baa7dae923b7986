import { describe, expect, it } from "vitest";
import { nameGroups, trackNames } from "./duplicateNames";

type Entry = Parameters<typeof trackNames>[0];
const entry = (id: string, title: string, more: Partial<Entry> = {}): Entry => ({ id, title, stage: "catalog", aliases: {}, pastNames: [], ...more });

describe("trackNames", () => {
  it.each<[string, Entry, string[]]>([
    ["a title alone, trimmed and lower-cased", entry("a", "  Night Drive "), ["night drive"]],
    ["a blank title", entry("a", "   "), []],
    ["no aliases or past names given", { id: "a", title: "Dawn", stage: "catalog" } as Entry, ["dawn"]],
    ["names on platforms and past names, each once", entry("a", "Dawn", { aliases: { p1: "DAWN", p2: "Dawn (edit)" }, pastNames: ["Sunrise", " "] }), ["dawn", "dawn (edit)", "sunrise"]],
    ["a past name alone beside the title", entry("a", "Dawn", { pastNames: ["Sunrise"] }), ["dawn", "sunrise"]],
  ])("%s", (_name, e, names) => {
    expect(trackNames(e)).toEqual(names);
  });
});

describe("nameGroups", () => {
  it("groups catalogue tracks by every name, leaving tracks being written out", () => {
    const entries = [
      entry("a", "Dawn"),
      entry("b", "dawn "),
      entry("c", "Dusk", { aliases: { p1: "Dawn" } }),
      entry("d", "Dawn", { stage: "in_progress" }),
      entry("e", "Noon", { pastNames: ["Dusk"] }),
    ];
    const groups = nameGroups(entries);
    expect(Object.fromEntries([...groups].map(([k, ids]) => [k, [...ids]]))).toEqual({
      dawn: ["a", "b", "c"],
      dusk: ["c", "e"],
      noon: ["e"],
    });
    // Asked again for the same list, the same groups; a new list is grouped anew.
    expect(nameGroups(entries)).toBe(groups);
    const renamed = entries.map((e) => (e.id === "b" ? { ...e, title: "Morning" } : e));
    expect([...nameGroups(renamed).get("dawn")!]).toEqual(["a", "c"]);
  });
});
