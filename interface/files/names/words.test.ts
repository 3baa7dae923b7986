import { describe, expect, it } from "vitest";
import { bareName, cleanName, compactName, containsWords, normaliseName, splitStem, splitWords } from "./words";
import { carriesName, endsCleanly, findNameSpan, isVersionWords, nameStarts } from "./spans";

describe("normaliseName", () => {
  it.each<[string, string]>([
    ["Ёлка’s  Song (Remix)", "елкаs song remix"],
    ["  Night—Drive_02 ", "night drive 02"],
    ["ＮＩＧＨＴ ｄｒｉｖｅ", "night drive"],
    ["Café", "café"],
    ["Cafe\u0301", "café"],
    ["Rock 'n' Roll", "rock n roll"],
    ["a\u0000b", "a b"],
    ["½ Time", "1 2 time"],
    ["!!!", ""],
  ])("%j → %j", (name, normal) => {
    expect(normaliseName(name)).toBe(normal);
  });

  it("compacts names without blanks", () => {
    expect(compactName("Envato / AudioJungle")).toBe("envatoaudiojungle");
    expect(compactName("Pond5")).toBe("pond5");
  });

  it("keeps whole words whole", () => {
    expect(containsWords("night drive extended", "night drive")).toBe(true);
    expect(containsWords("nightdrive", "night")).toBe(false);
    expect(containsWords("night drive", "")).toBe(false);
  });
});

describe("splitWords", () => {
  it("keeps the raw gaps and offsets around the words", () => {
    const s = splitWords("01. Night’s Drive (ＬＯＯＰ)_'' x");
    expect(s.text).toBe("01. Night’s Drive (LOOP)_'' x");
    expect(s.words).toEqual(["01", "nights", "drive", "loop", "x"]);
    // Apostrophes alone make no word and stay inside the gap.
    expect(s.gaps).toEqual(["", ". ", " ", " (", ")_'' ", ""]);
    expect(s.words.map((_, i) => s.text.slice(s.at[i], s.end[i]))).toEqual(["01", "Night’s", "Drive", "LOOP", "x"]);
  });

  it("lower-cases each word as a word, whatever stands around it", () => {
    expect(splitWords("ΟΔΟΣ.ΧΑΣ Ёж").words).toEqual(["οδος", "χας", "еж"]);
    expect(splitWords("İstanbul Nights").words).toEqual(["i\u0307stanbul", "nights"]);
    expect(splitWords("İstanbul Nights").at).toEqual([0, 9]);
  });

  it.each(["Night 🎵 Drive 𠀀x", "ΟΔΟΣ.Σ'Α", "İİ ё’Ё", "a\uD800b\uDC00c", "ｆｕｌｌ　ｗｉｄｔｈ", "x\u0301y ٣٤ ½"])(
    "finds the words a plain scan of runs finds in %j",
    (name) => {
      const text = name.normalize("NFKC");
      const runs = [...text.matchAll(/[\p{L}\p{N}'’]+/gu)]
        .map((m) => ({ word: m[0].toLowerCase().replace(/ё/g, "е").replace(/['’]/g, ""), at: m.index }))
        .filter((r) => r.word !== "");
      const split = splitWords(name);
      expect(split.words).toEqual(runs.map((r) => r.word));
      expect(split.at).toEqual(runs.map((r) => r.at));
      expect(split.gaps.join("") + split.words.length).toBe(text.replace(/[\p{L}\p{N}'’]+/gu, (w) => (/[\p{L}\p{N}]/u.test(w) ? "" : w)) + runs.length);
    },
  );

  it("answers one gap for a name without words", () => {
    expect(splitWords(" - ")).toMatchObject({ words: [], gaps: [" - "], at: [], end: [] });
  });

  it.each([
    "01. Night’s Drive (LOOP)_'' x",
    "Night Drive_v2 (30s) - Mastered.wav",
    "'' Rock 'n' Roll ''",
    "a\u0000b\u0007c",
    "",
  ])("finds the same words in ASCII and in other text: %j", (name) => {
    // A non-ASCII character that is no word character sends the name the general way.
    const general = splitWords(`${name}\u2009`);
    const ascii = splitWords(name);
    expect(ascii.words).toEqual(general.words);
    expect(ascii.at).toEqual(general.at);
    expect(ascii.gaps.slice(0, -1)).toEqual(general.gaps.slice(0, -1));
  });

  it("splits stems through a memo that answers the same once emptied past its bound", () => {
    const first = splitStem("Night Drive Memo Check");
    expect(splitStem("Night Drive Memo Check")).toBe(first);
    for (let i = 0; i <= 200_000; i++) splitStem(`n${i}`);
    const again = splitStem("Night Drive Memo Check");
    expect(again).not.toBe(first);
    expect(again).toEqual(first);
  });

  it("answers compact names the same past their memo's bound", () => {
    const first = compactName("Shutterstock Music");
    for (let i = 0; i <= 100_000; i++) compactName(`p${i}`);
    expect(compactName("Shutterstock Music")).toBe(first);
  });
});

describe("bare and clean names", () => {
  it.each<[string, string]>([
    ["Night Drive.wav", "Night Drive"],
    ["Night Drive_project.aac", "Night Drive"],
    ["Night Drive - Project", "Night Drive"],
    ["Night Drive.als", "Night Drive.als"],
    ["project.wav", "project"],
    [".wav", ".wav"],
  ])("bareName(%j) is %j", (name, bare) => {
    expect(bareName(name)).toBe(bare);
  });

  it("cleans names for comparing", () => {
    expect(cleanName("Night Drive (Final) Project.WAV")).toBe("night drive final");
  });
});

describe("finding a track's name", () => {
  const span = (stem: string, ...names: string[]) => findNameSpan(splitWords(stem), names.map((n) => n.split(" ")));

  it.each<[string, string[], { start: number; end: number } | null]>([
    ["01 Main Night Drive", ["night drive"], { start: 2, end: 4 }],
    ["Main", ["main"], { start: 0, end: 1 }],
    ["Night Drive Forever", ["night drive"], null],
    ["Night Drive - Forever", ["night drive"], { start: 0, end: 2 }],
    ["Night Drive 2.5 min", ["night drive"], { start: 0, end: 2 }],
    ["Night Drive No Drums", ["night drive"], { start: 0, end: 2 }],
    ["Night Drive Drums", ["night drive"], { start: 0, end: 2 }],
    ["Night Drive Hi Hat 2", ["night drive"], { start: 0, end: 2 }],
    ["Night Drive Extended", ["night", "night drive"], { start: 0, end: 2 }],
    ["Night Drive Extended", ["night drive", "drive extended"], { start: 0, end: 2 }],
    ["Night Drive 7", ["night drive"], null],
    ["Night Drive Final 7", ["night drive"], { start: 0, end: 2 }],
    ["Night", ["night drive"], null],
    ["Night Drive", [""], null],
  ])("%j with %j", (stem, names, found) => {
    expect(span(stem, ...names)).toEqual(found);
  });

  it("never skips the last word as a leading word", () => {
    expect(nameStarts(["01", "main", "mix"])).toEqual([0, 1, 2]);
    expect(nameStarts(["main"])).toEqual([0]);
    expect(nameStarts(["night", "main"])).toEqual([0]);
  });

  it("reads version words and clean ends", () => {
    expect(isVersionWords("30 sec edit")).toBe(true);
    expect(isVersionWords("2:30")).toBe(true);
    expect(isVersionWords("forever")).toBe(false);
    expect(isVersionWords("")).toBe(false);
    expect(endsCleanly(splitWords("Night Drive (Forever)"), 0, 2)).toBe(true);
    expect(carriesName("01 Night Drive Instrumental.wav", "night drive")).toBe(true);
    expect(carriesName("Night Drives", "night drive")).toBe(false);
  });
});
