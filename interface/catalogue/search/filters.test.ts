import {
  EMPTY_MARK,
  emptyFilterState,
  loadViewFilters,
  saveViewFilters,
  trackPasses,
  type FilterState,
} from "./filters";
import { fakeTrack } from "../../testing/tableFixtures";

afterEach(() => localStorage.clear());

const state = (over: Partial<FilterState>): FilterState => ({ ...emptyFilterState(), ...over });
const none = new Set<string>();

describe("trackPasses", () => {
  const pop = fakeTrack("pop", { genre: "Pop, House" });
  const lower = fakeTrack("lower", { genre: "pop" });
  const bare = fakeTrack("bare");
  it.each<[string, FilterState, string[]]>([
    ["genre values compare exactly", state({ listVals: { genre: ["Pop"] } }), ["pop"]],
    ["no genre or House", state({ listVals: { genre: [EMPTY_MARK, "House"] } }), ["pop", "bare"]],
  ])("%s", (_n, s, ids) => {
    expect([pop, lower, bare].filter((t) => trackPasses(t, "", s, none)).map((t) => t.id)).toEqual(ids);
  });

  const review = fakeTrack("review", { statusByPlatform: { pond: "pending" } });
  const elsewhere = fakeTrack("elsewhere", { statusByPlatform: { other: "pending" } });
  it.each<[string, FilterState, string[]]>([
    ["a platform alone filters nothing", state({ platformIds: ["pond"] }), ["review", "elsewhere", "bare"]],
    ["a platform and a status", state({ platformIds: ["pond"], statuses: ["pending"] }), ["review"]],
    ["a status alone looks at every row", state({ statuses: ["pending"] }), ["review", "elsewhere"]],
  ])("%s", (_n, s, ids) => {
    expect([review, elsewhere, bare].filter((t) => trackPasses(t, "", s, none)).map((t) => t.id)).toEqual(ids);
  });

  it("a BPM range from 100 passes 100 and 128,5 but not fast", () => {
    const s = state({ bpm: { min: 100 } });
    const ids = ["100", "128,5", "fast", "99"].map((bpm) => fakeTrack(bpm, { bpm })).filter((t) => trackPasses(t, "", s, none));
    expect(ids.map((t) => t.id)).toEqual(["100", "128,5"]);
  });
});

describe("per-view memory", () => {
  it("keeps only views with a query or an active filter, and reads back a quick filter as its entry", () => {
    saveViewFilters({
      a: { query: "night", facets: emptyFilterState() },
      b: { query: "  ", facets: emptyFilterState() },
      c: { query: "", facets: state({ listVals: { quality: ["undated"] } }) },
    });
    expect(Object.keys(JSON.parse(localStorage.getItem("kt.libFilter")!))).toEqual(["a", "c"]);
    const back = loadViewFilters();
    expect(back.a.query).toBe("night");
    expect(back.c.facets.listVals.year).toEqual([EMPTY_MARK]);
    expect(back.c.facets.listVals.quality).toEqual([]);
  });

  it.each<[string, string]>([
    ["text that does not parse", "{nope"],
    ["a list", "[1,2]"],
  ])("%s counts as empty", (_n, raw) => {
    localStorage.setItem("kt.libFilter", raw);
    expect(loadViewFilters()).toEqual({});
  });

  it("cleans what it reads: unknown checks and fields, bad values, a non-text query", () => {
    localStorage.setItem("kt.trackChecks", JSON.stringify([{ id: "mix", name: "Mixed" }]));
    localStorage.setItem(
      "kt.libFilter",
      JSON.stringify({
        v: {
          query: 5,
          facets: {
            listVals: { genre: ["Pop", 3], quality: ["dup", "bogus"] },
            checks: { mix: true, gone: false, bad: "yes" },
            presence: { tags: "filled", files: "empty", "attr:none": "empty", bpm: "maybe", later: "empty" },
            attrVals: { energy: ["High"], nowhere: ["X"], era: [] },
            statuses: ["pending", "lost"],
            stems: "yes",
            bpm: { min: "x", max: 120 },
          },
        },
      }),
    );
    const v = loadViewFilters().v;
    expect(v.query).toBe("");
    expect(v.facets).toEqual({
      listVals: { genre: ["Pop"], quality: ["dup"] },
      checks: { mix: true },
      presence: { tags: "filled", files: "empty" },
      attrVals: { energy: ["High"] },
      platformIds: [],
      statuses: ["pending"],
      bpm: { max: 120 },
    });
  });
});
