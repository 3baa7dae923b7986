import { loadTexts } from "../../shell/texts";
import { formatMegabytes, formatReleaseDate, parseReleaseNotes } from "./format";

function useLanguage(lang: "en" | "ru") {
  localStorage.setItem("kt.lang", lang);
  loadTexts();
}
afterEach(() => useLanguage("en"));

describe("release notes", () => {
  it("puts paragraphs and points apart, trimmed, empty lines dropped", () => {
    expect(parseReleaseNotes("  Faster start.\r\n\n- One\n -  Two \n-Three\nLast words")).toEqual({
      paragraphs: ["Faster start.", "-Three", "Last words"],
      points: ["One", " Two"],
    });
    expect(parseReleaseNotes("")).toEqual({ paragraphs: [], points: [] });
  });
});

describe("release dates", () => {
  it.each([
    ["2026-03-07", "7 March 2026"],
    ["2026-12-31T23:59:59Z", "31 December 2026"],
    ["2026-01-01 and more", "1 January 2026"],
    ["2026-13-01", ""],
    ["2026-3-7", ""],
    [" 2026-03-07", ""],
    ["", ""],
    [null, ""],
  ])("%s → %s", (date, text) => {
    useLanguage("en");
    expect(formatReleaseDate(date)).toBe(text);
  });

  it("uses the genitive month in Russian", () => {
    useLanguage("ru");
    expect(formatReleaseDate("2026-03-07")).toBe("7 марта 2026");
  });
});

describe("megabytes", () => {
  it.each([
    [0, "0.0 MB"],
    [49_999, "0.0 MB"],
    [50_000, "0.1 MB"],
    [1_000_000, "1.0 MB"],
    [12_345_678, "12.3 MB"],
    [99_960_000, "100.0 MB"],
  ])("%d → %s", (bytes, text) => {
    useLanguage("en");
    expect(formatMegabytes(bytes)).toBe(text);
  });

  it("writes a comma and МБ in Russian", () => {
    useLanguage("ru");
    expect(formatMegabytes(12_345_678)).toBe("12,3 МБ");
  });
});
