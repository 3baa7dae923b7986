// The pure rules of platforms: codes, heads, catalogue look-ups, list columns and group gaps.
import { describe, expect, it } from "vitest";
import {
  catalogCodeOf,
  codeFromName,
  findCatalogPlatform,
  groupDisplayName,
  groupStarts,
  platformCatalog,
  platformHead,
  platformsOfList,
} from "./platforms";

describe("codeFromName", () => {
  it.each([
    ["Free Music Archive", "FMA"],
    ["YouTube Audio Library", "YAL"],
    ["Music Vine", "MV"],
    ["Epidemic Sound", "ES"],
    ["Soundcloud", "SOU"],
    ["Pond5", "PON"],
    ["a b c d e", "ABCD"],
    ["  envato / audiojungle ", "EA"],
    ["100audio", "100"],
    ["Hi", "HI"],
    ["Ёлка Звук", "ЁЗ"],
    ["über-sound", "ÜS"],
    ["!!!", "!!!"],
    [" -- ", " --"],
    ["", ""],
    ["𝄞 clef music", "CM"],
    ["𝒜𝒷𝒸𝒹", "𝒜𝒷𝒸"],
  ])("%j gives %j", (name, code) => {
    expect(codeFromName(name)).toBe(code);
  });
});

describe("platformHead", () => {
  it.each([
    [{ name: "Pond5", code: "   " }, "PON"],
    [{ name: "Pond5", code: null }, "PON"],
    [{ name: "Pond5", code: " p5 " }, "p5"],
    [{ name: "ab", code: "" }, "AB"],
  ])("%j reads %j", (platform, head) => {
    expect(platformHead(platform)).toBe(head);
  });
});

describe("the built-in catalogue", () => {
  it("holds 27 services in three groups, codes of at most four characters", () => {
    expect(platformCatalog.map((g) => [g.name, g.items.length])).toEqual([
      ["Stock marketplaces", 17],
      ["Free & discovery", 5],
      ["Distribution & rights", 5],
    ]);
    for (const g of platformCatalog) for (const item of g.items) expect(item.code.length).toBeLessThanOrEqual(4);
  });

  it.each([
    ["  pond5 ", { name: "Pond5", code: "P5", group: "Stock marketplaces" }],
    ["YOUTUBE CONTENT ID", { name: "YouTube Content ID", code: "CID", group: "Distribution & rights" }],
    ["Pond 5", undefined],
  ])("finds %j", (name, match) => {
    expect(findCatalogPlatform(name)).toEqual(match);
    expect(catalogCodeOf(name)).toBe(match?.code);
  });

  it("shows the four known group names translated and any other as stored", () => {
    expect(groupDisplayName("Platforms")).toBe("Platforms");
    expect(groupDisplayName("My outlets")).toBe("My outlets");
  });
});

describe("columns of a list", () => {
  const platforms = [
    { id: "a", groupId: "g1" },
    { id: "b", groupId: "g1" },
    { id: "c", groupId: "g2" },
    { id: "d", groupId: null },
    { id: "e", groupId: null },
  ];

  it("keeps the global order whatever the list's own order", () => {
    expect(platformsOfList(platforms, ["d", "a", "c"]).map((p) => p.id)).toEqual(["a", "c", "d"]);
    expect(platformsOfList(platforms, []).map((p) => p.id)).toEqual([]);
    expect(platformsOfList(platforms, null).map((p) => p.id)).toEqual(["a", "b", "c", "d", "e"]);
    expect(platformsOfList(platforms).map((p) => p.id)).toEqual(["a", "b", "c", "d", "e"]);
  });

  it("marks the platforms that start another group", () => {
    expect([...groupStarts(platforms)]).toEqual(["c", "d"]);
    expect([...groupStarts(platformsOfList(platforms, ["b", "e"]))]).toEqual(["e"]);
    expect([...groupStarts([])]).toEqual([]);
  });
});
