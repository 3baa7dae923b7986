import { describe, expect, it } from "vitest";
import { formatLength, labelFromWords, lengthInSeconds, marketplaceLabel, parseMarketplaceName, versionRank } from "./labels";
import { nameSet, nameSetOfTitles } from "./nameSet";
import { isStemFile, versionKey, versionLabel } from "./versions";
import { fileTitle, findNameSpan, titleSpanOfFile } from "./spans";
import { splitWords } from "./words";

const NIGHT_DRIVE = ["Night Drive"];

describe("labels of the Night Drive family", () => {
  it.each<[string, string, number]>([
    ["Night Drive - Instrumental.wav", "Instrumental", 5],
    ["Night Drive (Loop 2).wav", "Loop 2", 1.5],
    ["Night Drive Loop.wav", "Loop", 1],
    ["Night Drive Loop 1.wav", "Loop", 1],
    ["Night Drive 15s.wav", "15s", 2],
    ["Night Drive 30s.wav", "30s", 3],
    ["Night Drive Underscore 60.wav", "Underscore", 6],
    ["Night Drive 1 min.wav", "60s", 4],
    ["Night Drive 0:30.wav", "30s", 3],
    ["Night Drive No Lead.wav", "No lead", 7],
    ["Night Drive.wav", "Main", 0],
    ["Night Drive_2.wav", "Main", 0],
    ["Night Drive_30.wav", "30s", 3],
    ["Night Drive Master.wav", "Main", 0],
    ["Night Drive Full Version.mp3", "Main", 0],
    ["01 Night Drive.wav", "Main", 0],
    ["Night Drive - Short Edit.wav", "Short Edit", 9],
    ["Night Drive - Alt Mix Mastered.wav", "Alt Mix", 9],
    ["Night Drive - Acoustic (Final).wav", "Acoustic (Final)", 9],
    ["Night Drive - Acoustic (Live 24bit.wav", "Acoustic (Live)", 9],
    ["artist_night-drive_main-01_full-version.wav", "Main", 0],
    ["artist_night-drive_loop-03_2.wav", "Loop 2", 1.5],
    ["artist_night-drive_loop-03_full.wav", "Loop", 1],
    ["artist_night-drive_other-02_ambient-pad.wav", "Ambient pad", 9],
  ])("%j is %j", (file, label, rank) => {
    expect(versionLabel(file, NIGHT_DRIVE)).toBe(label);
    expect(versionRank(label)).toBe(rank);
  });

  it("finds the title in the file name when no names are given", () => {
    expect(versionLabel("Night Drive - Instrumental.wav")).toBe("Instrumental");
    expect(versionLabel("Night Drive Extended Mix.wav")).toBe("Extended Mix");
    expect(versionLabel("Main.wav")).toBe("Main");
    expect(versionLabel("Night Drive 30s.wav", [])).toBe("30s");
    // The title runs to the end of the name: its own version words are cut off it.
    expect(titleSpanOfFile(splitWords("Night Drive Extended"), "Night Drive Extended.wav")).toEqual({ start: 0, end: 2 });
    expect(titleSpanOfFile(splitWords("Night Drive 30"), "Night Drive 30.wav")).toEqual({ start: 0, end: 3 });
  });

  it("labels a file that carries another name with its own words", () => {
    expect(versionLabel("Sunrise Loop.wav", NIGHT_DRIVE)).toBe("Loop");
    expect(versionLabel("Nightfall.wav", NIGHT_DRIVE)).toBe("Main");
  });

  it("takes the longest of the track's names", () => {
    expect(versionLabel("Night Drive Loop 30s.wav", ["Night Drive", "Night Drive Loop"])).toBe("30s");
    expect(versionLabel("Night Drive Loop 30s.wav", ["Night Drive"])).toBe("Loop");
  });

  it("answers ranks of other labels", () => {
    expect(versionRank("Loop 3")).toBe(1.5);
    expect(versionRank("Acoustic")).toBe(9);
  });
});

describe("labels from words and lengths", () => {
  it.each<[string[], string | null]>([
    [[], "Main"],
    [["inst"], "Instrumental"],
    [["us"], "Underscore"],
    [["without", "lead"], "No lead"],
    [["loop", "version", "02"], "Loop 2"],
    [["loop", "0"], "Loop"],
    [["2", "min"], "120s"],
    [["90sec"], "90s"],
    [["original"], "Main"],
    [["hq", "v2", "24bits"], "Main"],
    [["acoustic"], null],
  ])("%j → %j", (words, label) => {
    expect(labelFromWords(words)).toBe(label);
  });

  it("reads lengths from words", () => {
    expect(lengthInSeconds(["2m"])).toBe(120);
    expect(lengthInSeconds(["edit", "60", "30s"])).toBe(30);
    expect(lengthInSeconds(["120"])).toBeNull();
  });

  it.each<[number | null | undefined, string | null]>([
    [0, null],
    [null, null],
    [undefined, null],
    [Number.NaN, null],
    [Number.POSITIVE_INFINITY, null],
    [-5, null],
    [59.6, "1:00"],
    [185, "3:05"],
    [760, "12:40"],
    [3725, "62:05"],
  ])("formatLength(%s) is %j", (seconds, text) => {
    expect(formatLength(seconds)).toBe(text);
  });
});

describe("marketplace names", () => {
  it("reads the parts of a delivered file's name", () => {
    expect(parseMarketplaceName("artist_night-drive_main-01_full-version")).toEqual({
      title: "night drive",
      type: "main",
      nn: "01",
      label: "full-version",
    });
    expect(parseMarketplaceName("some_author_night-drive_STEM-12_Drums")).toMatchObject({ type: "stem", nn: "12", label: "Drums" });
  });

  it.each([
    "artist_Night-Drive_main-01_full",
    "artist_night--drive_main-01_full",
    "_night-drive_main-01_full",
    "artist__night-drive_main-01_full",
    "night-drive_main-01_full",
    "artist_night-drive_main-01_",
    "artist_night-drive_main-1_full",
    "artist_night drive_main-01_full",
  ])("%j is none", (stem) => {
    expect(parseMarketplaceName(stem)).toBeNull();
  });

  it("labels loops by their number", () => {
    const loop = (label: string) => marketplaceLabel({ title: "x", type: "loop", nn: "01", label });
    expect([loop(""), loop("loop-version"), loop("2"), loop("1"), loop("drums-only")]).toEqual([
      "Loop",
      "Loop",
      "Loop 2",
      "Loop",
      "Loop drums only",
    ]);
  });
});

describe("versionKey", () => {
  const set = nameSet(["night drive"]);
  it.each<[string, { key: string; stage: number; clean: boolean } | null]>([
    ["Night Drive", { key: "", stage: 1, clean: true }],
    ["Night Drive_2", { key: "", stage: 1, clean: false }],
    ["Night Drive_30", { key: "30", stage: 1, clean: true }],
    ["Night Drive Master", { key: "", stage: 2, clean: true }],
    ["Night Drive Mix 3", { key: "", stage: 0.003, clean: true }],
    ["Night Drive mix12", { key: "", stage: 0.012, clean: true }],
    ["Night Drive Mix", { key: "", stage: 0, clean: true }],
    ["Night Drive - Premaster", { key: "", stage: 0, clean: true }],
    ["Night Drive Premaster", null],
    ["Night Drive Mix 5000", { key: "", stage: 0.999, clean: true }],
    ["Night Drive - Instrumental copy 2", { key: "instrumental", stage: 1, clean: false }],
    ["Night Drive Instrumental v3 final", { key: "instrumental", stage: 1, clean: false }],
    ["Night Drive 30s 44.1kHz 24 bit", { key: "30s", stage: 1, clean: false }],
    ["Night Drive (2)", { key: "", stage: 1, clean: false }],
    ["01 Night Drive Loop", { key: "loop", stage: 1, clean: true }],
    ["Intro Night Drive", null],
    ["artist_night-drive_loop-03_Full Loop", { key: "envato loop 03 full loop", stage: 1, clean: true }],
  ])("%j", (stem, key) => {
    expect(versionKey(stem, set)).toEqual(key);
  });
});

describe("stem files", () => {
  it.each<[string, boolean]>([
    ["Night Drive_Audio 3", true],
    ["Night Drive Kick 2", true],
    ["Night Drive Hi Hats", true],
    ["Night Drive - Vocals Stem", true],
    ["Night Drive_Insert 2", true],
    ["Night Drive (Kick)", false],
    ["Night Drive Audio 3", false],
    ["Night Drive", false],
    ["Night Drive Instrumental", false],
    ["Sunrise Kick", false],
    ["artist_night-drive_stem-03_drums", true],
    ["artist_night-drive_main-03_stems", false],
  ])("%j is a stem: %s", (stem, stemFile) => {
    expect(isStemFile(stem, ["Night Drive", ""])).toBe(stemFile);
  });

  it("builds one name set per list of titles", () => {
    expect(nameSetOfTitles(["Night Drive", "night drive", ""])).toBe(nameSetOfTitles(["Night Drive", "night drive", ""]));
    expect(nameSetOfTitles(["Night Drive", "night drive", ""]).names).toEqual(["night drive"]);
    expect(nameSetOfTitles(["a\u0000b"])).not.toBe(nameSetOfTitles(["a", "b"]));
  });
});

describe("fileTitle", () => {
  it.each<[string, string]>([
    ["01. Night Drive (Instrumental).wav", "Night Drive"],
    ["Night Drive - 30 sec.mp3", "Night Drive"],
    ["Night Drive_v2_mastered.wav", "Night Drive"],
    ["Night Drive_Loop 2.flac", "Night Drive"],
    ["Night Drive Loop 2.flac", "Night Drive Loop 2"],
    ["Night Drive (Remix).wav", "Night Drive (Remix)"],
    ["Night__Drive -.wav", "Night Drive"],
    ["Mastered.wav", "Mastered"],
    ["(Final).wav", "(Final)"],
    [".wav", ".wav"],
    ["3) Night Drive [Alt Mix] - 60s - 24bit.aiff", "Night Drive"],
  ])("%j → %j", (file, title) => {
    expect(fileTitle(file)).toBe(title);
  });

  it("reads a name longer than any file name by its head", () => {
    const long = `Night Drive${" ".repeat(50_000)}(${"x".repeat(50_000)}.wav`;
    expect([fileTitle(long), versionLabel(long, NIGHT_DRIVE), isStemFile(long, NIGHT_DRIVE)]).toEqual(["Night Drive", "Main", false]);
  });
});

describe("name sets", () => {
  it("find the same spans as a walk over every name", () => {
    const names = ["night", "night drive", "drive", "night drive home", "main", "loop", "night drive"];
    const set = nameSet(names);
    const stems = [
      "Night Drive Home Loop",
      "01 Main Night Drive_30",
      "Main",
      "Drive Night",
      "Night Drive Forever",
      "Loop Night Drive Home (Alt)",
      "Night Drive Home Forever",
      "",
    ];
    for (const stem of stems) {
      expect(set.spanIn(stem)).toEqual(findNameSpan(splitWords(stem), names.map((n) => n.split(" "))));
    }
  });
});
