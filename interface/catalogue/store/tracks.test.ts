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
