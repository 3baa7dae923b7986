import { describe, expect, it } from "vitest";
import { durationSeconds, htmlToText, splitDurations } from "./tracks";
import { foldText } from "../../lib/fold";

describe("splitDurations", () => {
  it.each([
    ["2:31, 0:30 / 1:00 2024-05-01 -", ["2:31", "0:30", "1:00"]],
    [null, []],
    ["", []],
    ["abc; 3:00|x", ["3:00"]],
    ["1:75", ["1:75"]],
    [" ,, ; ", []],
    ["-", []],
    ["a\u00a0b 1:00\u30002:00\t3:00\n4:00", ["1:00", "2:00", "3:00", "4:00"]],
    ["x1\u2028y2\ufeffz3", ["x1", "y2", "z3"]],
  ])("%j", (text, tokens) => {
    expect(splitDurations(text)).toEqual(tokens);
  });

  it.each([
    ["151", 151],
    ["2:31", 151],
    ["1:75", 135],
    ["1:02:03", 3723],
    ["2m31", null],
  ])("length of %s is %s", (token, secs) => {
    expect(durationSeconds(token)).toBe(secs);
  });
});

// The lengths were first read with patterns; the one-walk reading must give the same
// tokens and seconds on any text.
describe("lengths read as the patterns read them", () => {
  const byPattern = {
    split(text: string): string[] {
      const tokens: string[] = [];
      for (const piece of text.match(/[^,;/|\s]+/g) ?? []) {
        if (piece !== "-" && /[0-9]/.test(piece) && !/^[0-9]{4}-[0-9]{2}-[0-9]{2}$/.test(piece)) tokens.push(piece);
      }
      return tokens;
    },
    seconds(token: string): number | null {
      if (/^[0-9]+$/.test(token)) return Number(token);
      if (/^[0-9]+(:[0-9]+){1,2}$/.test(token)) return token.split(":").reduce((total, part) => total * 60 + Number(part), 0);
      return null;
    },
  };
  // Every separator the patterns know, near-separators they do not, digits, colons, dashes
  // and a character outside the basic plane.
  const alphabet = [..."0123456789::--,;/|x ", "\t", "\n", "\v", "\f", "\r", "\u00a0", "\u1680", "\u2000", "\u200a", "\u200b", "\u2028", "\u2029", "\u202f", "\u205f", "\u3000", "\ufeff", "\u0085", "\u180e", "🎧", "٣"];

  it("on generated texts, dates and lengths of every shape", () => {
    let seed = 7;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31;
    const texts = ["2024-05-01", "2024-05-01x", "12024-05-01", "2024-5-01", "1:02:03:04", "1::2", ":30", "30:", "007", "9".repeat(400), "1:" + "9".repeat(320)];
    for (let n = 0; n < 4000; n++) {
      let text = "";
      const length = Math.floor(next() * 24);
      for (let k = 0; k < length; k++) text += alphabet[Math.floor(next() * alphabet.length)];
      texts.push(text);
    }
    for (const text of texts) {
      expect(splitDurations(text), JSON.stringify(text)).toEqual(byPattern.split(text));
      for (const token of [text, ...byPattern.split(text)]) {
        expect(durationSeconds(token), JSON.stringify(token)).toBe(byPattern.seconds(token));
      }
    }
  });
});

describe("htmlToText", () => {
  it.each([
    [null, null],
    ["", null],
    ["plain text", "plain text"],
    ["<p>Tom &amp; Jerry&NBSP;</p>", "Tom & Jerry"],
    ["a &#x41; &#66; &#0; &#x110000; &bogus;", "a A B &#0; &#x110000; &bogus;"],
    ["<b>x</b>\n\n<i>y</i>", "x y"],
  ])("%j → %j", (html, text) => {
    expect(htmlToText(html)).toBe(text);
  });
});

describe("foldText", () => {
  it("removes marks only when positions are kept", () => {
    expect(foldText("Café")).toBe("cafe");
    expect(foldText("NIGHT")).toBe("night");
    // "İ" lower-cases to two code units, so marks stay to keep positions honest.
    expect(foldText("İx")).toBe("İx".toLowerCase());
  });
});
