import { describe, expect, it } from "vitest";
import { buildTagLine, markDuplicateTags, removeTagAt, tagAtCaret, tagLineText } from "./tagLine";

const words = (line: ReturnType<typeof buildTagLine>) => line.map((w) => `${w.word}${w.off ? " (off)" : ""}${w.source === "manual" ? " [m]" : ""}`);

describe("buildTagLine", () => {
  it.each<[string, Record<string, string[]>, string[], string[], string[], string]>([
    ["vocabulary words split at slashes", { genre: ["Hip-Hop / Rap"], mood: ["Calm"] }, [], [], ["hip-hop", "rap", "calm"], "hip-hop, rap, calm"],
    ["a switched-off word stays listed as off", { genre: ["Hip-Hop / Rap"], mood: ["Calm"] }, [], [" RAP "], ["hip-hop", "rap (off)", "calm"], "hip-hop, calm"],
    [
      "a manual tag turns an off word on again",
      { genre: ["Hip-Hop / Rap"], mood: ["Calm"] },
      ["Rap", "rap", "lo-fi"],
      ["rap"],
      ["hip-hop", "rap (off)", "calm", "rap [m]", "lo-fi [m]"],
      "hip-hop, calm, rap, lo-fi",
    ],
    [
      "lists in their fixed order, each word once, custom lists ignored",
      { era: ["Retro"], genre: ["Electronic"], subgenre: ["Synthwave", "Retro / Electronic"], custom1: ["Nope"] },
      ["electronic", "  "],
      [],
      ["electronic", "synthwave", "retro"],
      "electronic, synthwave, retro",
    ],
  ])("%s", (_name, values, manual, off, expected, text) => {
    const line = buildTagLine(values, manual, off);
    expect(words(line)).toEqual(expected);
    expect(tagLineText(line)).toBe(text);
  });

  it("records the list a vocabulary word came from", () => {
    expect(buildTagLine({ theme: ["Vlog"] }, ["x"], [])).toEqual([
      { word: "vlog", source: "vocab", listId: "theme", off: false },
      { word: "x", source: "manual", off: false },
    ]);
  });
});

describe("typed tags", () => {
  it("cuts text into words, commas and blanks with their positions", () => {
    const pieces = markDuplicateTags(" chill, Lofi ,, calm,chill", ["calm"]);
    expect(pieces.map((p) => [p.text, p.start, p.kind, p.duplicate])).toEqual([
      [" ", 0, "plain", false],
      ["chill", 1, "word", false],
      [",", 6, "plain", false],
      [" ", 7, "plain", false],
      ["Lofi", 8, "word", false],
      [" ", 12, "plain", false],
      [",", 13, "plain", false],
      [",", 14, "plain", false],
      [" ", 15, "plain", false],
      ["calm", 16, "word", true],
      [",", 20, "plain", false],
      ["chill", 21, "word", true],
    ]);
    expect(pieces.map((p) => p.text).join("")).toBe(" chill, Lofi ,, calm,chill");
  });

  it.each([
    ["rock, Pop , jazz", 0, "rock"],
    ["rock, Pop , jazz", 4, "rock"],
    ["rock, Pop , jazz", 5, undefined],
    ["rock, Pop , jazz", 6, "pop"],
    ["rock, Pop , jazz", 9, "pop"],
    ["rock, Pop , jazz", 16, "jazz"],
    ["rock,, jazz", 5, undefined],
    ["", 0, undefined],
  ])("tagAtCaret(%j, %i) is %j", (text, position, expected) => {
    expect(tagAtCaret(text, position)).toBe(expected);
  });

  it.each([
    ["rock, pop, jazz", 6, 3, "rock, jazz"],
    ["rock, pop, jazz", 11, 4, "rock, pop"],
    ["rock, pop, jazz", 0, 4, "pop, jazz"],
    ["rock , pop", 7, 3, "rock"],
    ["rock", 0, 4, ""],
    [", rock, pop ", 2, 4, "pop"],
  ])("removeTagAt(%j, %i, %i) is %j", (text, start, length, expected) => {
    expect(removeTagAt(text, start, length)).toBe(expected);
  });
});
