import { describe, expect, it } from "vitest";
import { bpmFilter } from "./TrackCard";
import { addVocabText } from "./VocabPicker";
import { parseTags } from "./TagLineEditor";
import { stemWord, suggestTags, tagGraph, wordStems } from "./tagSuggest";

// A catalogue where `n` tracks carry each set of tags.
function graphOf(groups: [number, string[]][]) {
  const rows: { trackId: string; tag: string }[] = [];
  let t = 0;
  for (const [n, tags] of groups) for (let i = 0; i < n; i++, t++) for (const tag of tags) rows.push({ trackId: `t${t}`, tag });
  return tagGraph(rows);
}

describe("wordStems", () => {
  it.each([
    ["Sound of the Sea", ["sound", "sea"]],
    ["drum-and-bass", ["drum", "bas"]],
    ["rock/roll", ["rock", "roll"]],
    ["relaxing relaxation", ["relax"]],
    ["dramatically", ["dram"]],
    ["cities", ["cit"]],
    ["", []],
    ["the a an", []],
  ])("%s", (text, stems) => expect(wordStems(text)).toEqual(stems));

  it.each([
    ["  Dark   Ambient ", "dark ambient"],
    ["bus", "bus"],
    ["ambient", "ambient"],
    ["hopefully", "hopeful"],
  ])("stemWord(%s)", (word, stem) => expect(stemWord(word)).toBe(stem));
});

describe("suggestTags", () => {
  const graph = graphOf([
    [5, ["ambient", "calm", "pads"]],
    [3, ["ambient", "dark ambient"]],
    [2, ["ambient", "rare"]],
    [20, ["rock"]],
    [3, ["drone"]],
    [3, ["drone", "noise"]],
  ]);

  it.each<[string, string[], string[]]>([
    ["an empty line suggests nothing", [], []],
    ["ambient suggests its frequent companions, best lift first", ["ambient"], ["calm", "pads"]],
    ["a word carried by fewer than 4 tracks seeds nothing", ["noise"], []],
    ["present words are never suggested", ["Ambient", "calm"], ["pads"]],
    ["a word unknown to the graph seeds nothing", ["jazz"], []],
  ])("%s", (_name, present, expected) => expect(suggestTags(present, graph, 8)).toEqual(expected));

  it("drops a candidate shared with a seed by fewer than 3 tracks", () => {
    expect(suggestTags(["ambient"], graph, 8)).not.toContain("rare");
  });

  it("never suggests a word sharing a stem with the line", () => {
    expect(suggestTags(["ambient"], graph, 8)).not.toContain("dark ambient");
  });

  it("honours the limit and an empty graph", () => {
    expect(suggestTags(["ambient"], graph, 1)).toEqual(["calm"]);
    expect(suggestTags(["ambient"], tagGraph([]), 8)).toEqual([]);
  });

  it("skips a many-word candidate whose stems meet a word already taken", () => {
    const g = graphOf([
      [6, ["piano", "soft", "soft pads"]],
      [30, ["other"]],
    ]);
    expect(suggestTags(["piano"], g, 8)).toEqual(["soft"]);
  });
});

describe("bpmFilter", () => {
  it.each([
    ["120 bpm", "120"],
    ["12345678", "1234567"],
    ["90-95", "90-95"],
    ["abc", ""],
  ])("%s → %s", (typed, kept) => expect(bpmFilter(typed)).toBe(kept));
});

describe("addVocabText", () => {
  const library = ["Ambient", "Cinematic"];
  it.each<[string, string, string[], boolean, { values: string[]; toLibrary: string | null } | null]>([
    ["the library's form wins", "ambient", [], true, { values: ["Ambient"], toLibrary: null }],
    ["a value the track carries only clears the box", "CINEMATIC", ["Cinematic"], true, { values: ["Cinematic"], toLibrary: null }],
    ["a new text joins the library as typed", "  Lo-fi ", [], true, { values: ["Lo-fi"], toLibrary: "Lo-fi" }],
    ["a suggestion adds without touching the library", "Glitch", [], false, { values: ["Glitch"], toLibrary: null }],
    ["blank adds nothing", "   ", [], true, null],
  ])("%s", (_name, typed, values, into, expected) => expect(addVocabText(typed, library, values, into)).toEqual(expected));
});

describe("parseTags", () => {
  it("splits, trims, lower-cases and drops empties and repeats", () => {
    expect(parseTags(" Calm, ,pads,calm ,  Warm Pads")).toEqual(["calm", "pads", "warm pads"]);
  });
});
