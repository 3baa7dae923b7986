import { buildFieldLayout } from "../fields";
import { fakeTrack } from "../../testing/tableFixtures";
import {
  barFacets,
  clearFacet,
  emptyCount,
  facetActive,
  facetButtonSummary,
  facetSummary,
  facetValues,
  filterFacets,
  type Facet,
} from "./facets";
import { EMPTY_MARK, FILLED_MARK, emptyFilterState, trackPasses, type FilterState } from "./filters";

const state = (over: Partial<FilterState>): FilterState => ({ ...emptyFilterState(), ...over });
const none = new Set<string>();

const layout = (order: string[] = []) =>
  buildFieldLayout({
    order,
    lists: [
      { id: "genre", name: "Genre", enabled: true, order: 0, builtin: true },
      { id: "instruments", name: "Instruments", enabled: true, order: 4, builtin: true },
      { id: "energy", name: "Energy", enabled: false, order: 6, builtin: true },
    ] as never,
    fields: [{ id: "lyricist", name: "Lyricist", enabled: true, order: 0, builtin: false }] as never,
    checks: [{ id: "mix", name: "Mixed", enabled: true, order: 0 }] as never,
  });

describe("filterFacets", () => {
  it("walks the layout: two facets for genre and codes, files for the project folder only, lists, fields and checks", () => {
    const facets = filterFacets(layout());
    expect(facets.map((f) => [f.key, f.label, f.zone])).toEqual([
      ["bpm", "BPM", "metadata"],
      ["list:musicalKey", "Key", "metadata"],
      ["list:genre", "Genre", "metadata"],
      ["list:subgenre", "Subgenre", "metadata"],
      ["list:mood", "Mood", "metadata"],
      ["list:theme", "Use case", "metadata"],
      ["presence:tags", "Tags", "metadata"],
      ["presence:desc", "Description", "metadata"],
      ["presence:notes", "Notes", "metadata"],
      ["attr:instruments", "Instruments", "metadata"],
      ["presence:attr:lyricist", "Lyricist", "metadata"],
      ["presence:versions", "Versions", "files"],
      ["stems", "Stems", "files"],
      ["presence:files", "Files", "files"],
      ["presence:isrc", "ISRC", "codes"],
      ["presence:iswc", "ISWC", "codes"],
      ["check:mix", "Mixed", "checks"],
    ].filter(([key]) => facets.some((f) => f.key === key)));
    expect(facets.find((f) => f.key === "attr:instruments")?.emptyLabel).toBe("No instruments");
    expect(facets.find((f) => f.key === "presence:attr:lyricist")).toMatchObject({ emptyLabel: "Empty", filledLabel: "Filled" });
    expect(facets.find((f) => f.key === "list:musicalKey")).toMatchObject({ emptyLabel: "No key", filledLabel: "Has key" });
    expect(facets.some((f) => f.key === "attr:energy")).toBe(false);
    expect(facets).toHaveLength(17);
  });

  it("puts Platforms and Year first, adds checks the layout lacks, and duplicates last where offered", () => {
    const facets = barFacets(filterFacets(layout()), [{ id: "mix", name: "Mixed" }, { id: "mast", name: "Mastered" }], true);
    expect(facets.slice(0, 2).map((f) => f.label)).toEqual(["Platforms", "Year"]);
    expect(facets.slice(-2).map((f) => f.label)).toEqual(["Mastered", "Duplicate names"]);
    expect(facets.filter((f) => f.key === "check:mix")).toHaveLength(1);
    expect(barFacets([], [], false).map((f) => f.label)).toEqual(["Platforms", "Year"]);
  });
});

describe("facetValues", () => {
  it("forms one key option from spellings that differ in case and blanks, labelled by the most used", () => {
    // Blanks within the written form count as one, so "A  min" is a second "A min".
    const tracks = ["a min", "A min", "A  min", "C maj", ""].map((k, i) => fakeTrack(`t${i}`, { musicalKey: k }));
    const options = facetValues(tracks, { kind: "list", key: "musicalKey" }, none);
    expect(options).toEqual([
      { value: "a min", label: "A min", count: 3 },
      { value: "c maj", label: "C maj", count: 1 },
    ]);
    // The option's value is what the filter compares against.
    expect(tracks.filter((t) => trackPasses(t, "", state({ listVals: { musicalKey: ["a min"] } }), none))).toHaveLength(3);
    expect(emptyCount(tracks, { kind: "list", key: "musicalKey" })).toBe(1);
  });

  it("on a tie the written form that sorts first by character codes labels the key", () => {
    const tracks = ["a min", "A min"].map((k, i) => fakeTrack(`t${i}`, { musicalKey: k }));
    expect(facetValues(tracks, { kind: "list", key: "musicalKey" }, none)[0].label).toBe("A min");
  });

  it("counts years newest first, comma values and attributes by value, and duplicates", () => {
    const tracks = [
      fakeTrack("a", { year: 2019, genre: "House, Pop", attributes: { instruments: ["Piano ", "Drums"] } }),
      fakeTrack("b", { year: 2023, genre: "Pop", attributes: { instruments: ["Piano", " "] } }),
      fakeTrack("c", { catalogDate: "2020-01-01" }),
      fakeTrack("d"),
    ];
    expect(facetValues(tracks, { kind: "list", key: "year" }, none).map((o) => o.value)).toEqual(["2023", "2019"]);
    expect(facetValues(tracks, { kind: "list", key: "genre" }, none)).toEqual([
      { value: "House", label: "House", count: 1 },
      { value: "Pop", label: "Pop", count: 2 },
    ]);
    expect(facetValues(tracks, { kind: "attr", listId: "instruments" }, none).map((o) => [o.value, o.count])).toEqual([
      ["Drums", 1],
      ["Piano", 2],
    ]);
    expect(facetValues(tracks, { kind: "dup" }, new Set(["a", "d"]))).toEqual([{ value: "dup", label: "Duplicate names", count: 2 }]);
    // Undated means neither a date nor a year.
    expect(emptyCount(tracks, { kind: "list", key: "year" })).toBe(1);
    expect(emptyCount(tracks, { kind: "list", key: "genre" })).toBe(2);
    expect(emptyCount(tracks, { kind: "attr", listId: "instruments" })).toBe(2);
  });
});

describe("buttons", () => {
  const facets = barFacets(filterFacets(layout()), [], true);
  const f = (key: string) => facets.find((x) => x.key === key)!;
  const platforms = [
    { id: "p1", name: "Pond5" },
    { id: "p2", name: "Audio Jungle" },
    { id: "p3", name: "Motion" },
  ];

  it.each<[string, string, Partial<FilterState>, string]>([
    ["statuses alone", "platform", { statuses: ["pending"] }, "any platform · Review"],
    ["two platforms and three statuses", "platform", { platformIds: ["p1", "p2"], statuses: ["pending", "rejected", "not_marked"] }, "Pond5, Audio Jungle · 3 statuses"],
    ["three platforms", "platform", { platformIds: ["p1", "p2", "p3"] }, "3 platforms"],
    ["a marker by its label", "list:genre", { listVals: { genre: [EMPTY_MARK, "House"] } }, "No genre, House"],
    ["more than two values", "list:genre", { listVals: { genre: ["A", "B", "C", "D"] } }, "A, B +2"],
    ["the filled key marker", "list:musicalKey", { listVals: { musicalKey: [FILLED_MARK] } }, "Has key"],
    ["an open upper end", "bpm", { bpm: { min: 100 } }, "100+"],
    ["an open lower end", "bpm", { bpm: { max: 120.5 } }, "up to 120.5"],
    ["both ends", "bpm", { bpm: { min: 90, max: 110 } }, "90–110"],
    ["no BPM", "bpm", { presence: { bpm: "empty" } }, "No BPM"],
    ["presence", "presence:tags", { presence: { tags: "filled" } }, "Has tags"],
    ["stems", "stems", { stems: false }, "None"],
    ["a check", "check:mix", { checks: { mix: false } }, "Not yet"],
    ["duplicates say nothing more", "dup", { listVals: { quality: ["dup"] } }, ""],
    ["an inactive facet", "list:genre", { listVals: { genre: [] } }, ""],
  ])("%s", (_n, key, over, expected) => {
    expect(facetButtonSummary(state(over), f(key), platforms)).toBe(expected);
  });

  it("shows a key by its label", () => {
    const options = [{ value: "a min", label: "A min", count: 2 }];
    expect(facetButtonSummary(state({ listVals: { musicalKey: ["a min"] } }), f("list:musicalKey"), [], options)).toBe("A min");
  });

  it("summarises none, one, two and more values", () => {
    expect([[], ["a"], ["a", "b"], ["a", "b", "c"]].map(facetSummary)).toEqual(["", "a", "a, b", "a, b +1"]);
  });

  it("clears one facet and leaves the others", () => {
    const s = state({ bpm: { min: 90 }, presence: { bpm: "empty", tags: "filled" }, listVals: { genre: ["Pop"], quality: ["dup"] }, statuses: ["pending"] });
    const cleared = clearFacet(s, f("bpm"));
    expect(cleared.bpm).toBeUndefined();
    expect(cleared.presence).toEqual({ tags: "filled" });
    expect(facets.filter((x) => facetActive(cleared, x)).map((x) => x.key)).toEqual(["platform", "list:genre", "presence:tags", "dup"]);
    expect(s.presence.bpm).toBe("empty");
  });
});

it("a facet's key is unique in the bar", () => {
  const keys = barFacets(filterFacets(layout()), [], true).map((x: Facet) => x.key);
  expect(new Set(keys).size).toBe(keys.length);
});
