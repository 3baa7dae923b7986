import {
  isYearOrTempoQuery,
  matchRanges,
  normalizeQuery,
  numberMatches,
  orderSearchResults,
  searchSnippet,
  splitHits,
  trackMatches,
} from "./search";
import { fakeTrack, source } from "../../testing/tableFixtures";

describe("matching", () => {
  it("normalises blanks, composition and case, and finds an accented title", () => {
    const q = normalizeQuery("  Cafe\u0301   Noir ");
    expect(q).toBe("cafe noir");
    expect(trackMatches(fakeTrack("a", { title: "CAFÉ NOIR (Extended)" }), q)).toBe(true);
  });

  const darkMood = fakeTrack("b", { title: "Night" }, [source("in description", "a dark mood", "text", "descriptions")]);
  it.each<[string, ReturnType<typeof fakeTrack>, string, boolean]>([
    ["titles match anywhere", fakeTrack("a", { title: "Dark Waters" }), "ark", true],
    ["text matches only at word starts", darkMood, "ark", false],
    ["text at a word start", darkMood, "dar", true],
    ["a query starting with a sign matches text anywhere", darkMood, "-", false],
    ["a number matches whole", fakeTrack("n", { catalogNo: "12" }), "12", true],
    ["a number with #", fakeTrack("n", { catalogNo: "12" }), "#12", true],
    ["not a longer number", fakeTrack("n", { catalogNo: "120" }), "12", false],
    ["never the year", fakeTrack("y", { year: 2012 }), "12", false],
  ])("%s", (_n, track, query, expected) => {
    expect(trackMatches(track, normalizeQuery(query))).toBe(expected);
  });

  it("years and tempo queries are two to four digits", () => {
    expect(["12", "1998", "1", "12345", "12a"].map(isYearOrTempoQuery)).toEqual([true, true, false, false, false]);
  });

  it("a number is marked whole, with or without #", () => {
    expect(numberMatches(" TW-09 ", normalizeQuery("#tw-09"))).toBe(true);
    expect(numberMatches("TW-090", "tw-09")).toBe(false);
  });
});

describe("snippets and order", () => {
  const onPond = source("on Pond5", "Blue Hour", "name", "names");
  const inNotes = source("in notes", "check the blue mix", "text", "notes");
  it("a title match has no snippet; a name match is preferred over notes", () => {
    expect(searchSnippet(fakeTrack("a", { title: "Blue" }), "blue")).toBeNull();
    const t = fakeTrack("b", { title: "Other" }, [inNotes, onPond]);
    expect(searchSnippet(t, "blue")).toEqual({ label: "on Pond5", before: "", match: "Blue", after: " Hour" });
  });

  it("a match deep in a long text starts at its word and ends 140 characters on with …", () => {
    const text = "x".repeat(30) + " so here we find the wonderful thing " + "y".repeat(200);
    const t = fakeTrack("c", { title: "T" }, [source("in description", text, "text", "descriptions")]);
    const hit = searchSnippet(t, "wonderful")!;
    expect(hit.before).toBe("");
    expect(hit.after.length).toBe(140 + 1);
    expect(hit.after.endsWith("…")).toBe(true);
  });

  it("orders title matches, then name matches, then the rest, with the divider before the rest", () => {
    const rest = fakeTrack("rest", { title: "Z" }, [inNotes]);
    const name = fakeTrack("name", { title: "Y" }, [onPond]);
    const title = fakeTrack("title", { title: "Blue sky" });
    const r = orderSearchResults([rest, name, title], "blue", null);
    expect(r.rows.map((t) => t.id)).toEqual(["title", "name", "rest"]);
    expect(r.dividerAt).toBe(2);
    expect(r.counts.get("byname")).toBe(2);
    // A chosen scope that found nothing shows everything again.
    expect(orderSearchResults([rest, name, title], "blue", "tags").rows).toHaveLength(3);
    expect(orderSearchResults([rest, name, title], "blue", "notes").rows.map((t) => t.id)).toEqual(["rest"]);
  });

  it("highlights at word starts, never overlapping, and nothing when folding changes the length", () => {
    expect(matchRanges("Aa aa baa", "aa", "word")).toEqual([[0, 2], [3, 5]]);
    expect(matchRanges("aaaa", "aa", "any")).toEqual([[0, 2], [2, 4]]);
    expect(matchRanges("İstanbul", "is", "any")).toEqual([]);
  });
});

describe("splitHits", () => {
  const cut = (text: string, q: string) => splitHits(text, q).map((p) => (p.hit ? `[${p.text}]` : p.text)).join("");
  it.each<[string, string, string, string]>([
    ["every occurrence, inside words too", "Dark dark Waters", "ark", "D[ark] d[ark] Waters"],
    ["accents fold in place", "Café Noir", "cafe", "[Café] Noir"],
    ["an empty query leaves one plain piece", "Night", "", "Night"],
    ["a dotted capital I is matched but never marked", "İstanbul Nights", "nights", "İstanbul Nights"],
  ])("%s", (_n, text, q, expected) => {
    expect(cut(text, q)).toBe(expected);
    expect(splitHits(text, q).map((p) => p.text).join("")).toBe(text);
  });
  it("a dotted capital I still matches the track", () => {
    expect(trackMatches(fakeTrack("i", { title: "İstanbul Nights" }), "nights")).toBe(true);
  });
});
