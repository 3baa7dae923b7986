import { afterEach, describe, expect, it } from "vitest";
import { loadTexts } from "../../shell/texts";
import { describeDateText, formatDate, formatDateShort, parseDateText } from "./dates";

function inLanguage(lang: "en" | "ru") {
  localStorage.setItem("kt.lang", lang);
  loadTexts();
}
afterEach(() => inLanguage("en"));

describe("parseDateText", () => {
  it.each([
    ["2026", "2026-01-01", "year"],
    ["2026-3", "2026-03-01", "month"],
    ["2026-03-12", "2026-03-12", "day"],
    ["12.03.2026", "2026-03-12", "day"],
    ["12/3/2026", "2026-03-12", "day"],
    ["3/2026", "2026-03-01", "month"],
    ["03.2026", "2026-03-01", "month"],
    ["Mar 2026", "2026-03-01", "month"],
    ["mar. 2026", "2026-03-01", "month"],
    ["12 March 2026", "2026-03-12", "day"],
    ["March 12, 2026", "2026-03-12", "day"],
    ["  march   12 2026 ", "2026-03-12", "day"],
    ["29.02.2024", "2024-02-29", "day"],
  ])("%s reads as %s (%s)", (text, iso, precision) => {
    expect(parseDateText(text)).toEqual({ iso, precision });
  });

  it.each(["31.02.2026", "999", "13/2026", "2026-13", "0999", "Foo 2026", "Ma 2026", "12 March", "май 2026", ""])(
    "%s is no date in English",
    (text) => expect(parseDateText(text)).toBeNull(),
  );

  it.each([
    ["май 2026", "2026-05-01"],
    ["12 мая 2026", "2026-05-12"],
    ["3 марта 2026", "2026-03-03"],
    ["Декабрь 2025", "2025-12-01"],
    ["March 2026", "2026-03-01"],
  ])("in Russian %s reads as %s", (text, iso) => {
    inLanguage("ru");
    expect(parseDateText(text)?.iso).toBe(iso);
  });
});

describe("formatDate and the reading line", () => {
  it.each([
    ["2026-03-12", "day", "12 March 2026", "12 Mar 2026"],
    ["2026-03-01", "month", "March 2026", "Mar 2026"],
    ["2026-01-01", "year", "2026", "2026"],
    ["2026-03-12", "nonsense", "12 March 2026", "12 Mar 2026"],
    ["someday", "day", "someday", "someday"],
    [null, "day", "", ""],
  ])("%s with %s", (iso, precision, long, short) => {
    expect(formatDate(iso, precision)).toBe(long);
    expect(formatDateShort(iso, precision)).toBe(short);
  });

  it("writes Russian months from the locale", () => {
    inLanguage("ru");
    expect(formatDate("2026-03-01", "month")).toBe("Март 2026");
    expect(formatDate("2026-03-12", "day")).toBe("12 марта 2026");
    expect(formatDate("2026", "year")).toBe("2026");
  });

  it.each([
    ["", "A year or a month is enough", false],
    ["999", "Not a date yet", true],
    ["2026", "", false],
    ["12 march 2026", "", false],
    ["12.03.2026", "→ 12 March 2026", false],
  ])("%j reads %j", (text, shown, bad) => {
    expect(describeDateText(text)).toEqual({ text: shown, bad });
  });
});
