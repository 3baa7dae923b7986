import { afterEach, describe, expect, it } from "vitest";
import {
  formatBytes,
  joinList,
  loadTexts,
  observeKeysForTests,
  russianPluralIndex,
  setLanguage,
  setReloadForTests,
  systemLanguage,
  timeAgo,
  translate,
  translatePlural,
  translateParts,
  formatWhen,
  currentLanguage,
} from "./texts";

const ru = new Map<string, string | [string, string, string]>([
  ["{list} and {last}", "{list} и {last}"],
  ["{n} minute ago|{n} minutes ago", ["{n} минуту назад", "{n} минуты назад", "{n} минут назад"]],
  ["Tracks: {n}", "Треков: {n}"],
  ["just now", "только что"],
]);

function useLanguage(lang: "en" | "ru" | null) {
  if (lang) localStorage.setItem("kt.lang", lang);
  else localStorage.removeItem("kt.lang");
  loadTexts({ dictionary: ru });
}

function withNavigatorLanguages(langs: string[], fn: () => void) {
  const original = Object.getOwnPropertyDescriptor(window.navigator, "languages");
  Object.defineProperty(window.navigator, "languages", { value: langs, configurable: true });
  try {
    fn();
  } finally {
    if (original) Object.defineProperty(window.navigator, "languages", original);
    else delete (window.navigator as { languages?: unknown }).languages;
  }
}

// These tests ask for made-up keys on purpose: no recording of the keys asked.
observeKeysForTests(undefined);

afterEach(() => useLanguage("en"));

describe("language choice", () => {
  it.each([
    [["RU"], "ru"],
    [["ru-UA"], "ru"],
    [["uk"], "en"],
    [["be-BY"], "en"],
  ])("system language %j resolves to %s", (langs, expected) => {
    withNavigatorLanguages(langs as string[], () => expect(systemLanguage()).toBe(expected));
  });

  it("treats an unknown stored choice as system", () => {
    withNavigatorLanguages(["ru-RU"], () => {
      localStorage.setItem("kt.lang", "de");
      loadTexts({ dictionary: ru });
      expect(currentLanguage()).toBe("ru");
    });
  });

  it("reloads only when the resolved language changes", () => {
    let reloads = 0;
    setReloadForTests(() => reloads++);
    useLanguage("en");
    withNavigatorLanguages(["en-US"], () => setLanguage("system"));
    expect(reloads).toBe(0);
    expect(localStorage.getItem("kt.lang")).toBeNull();
    setLanguage("ru");
    expect(reloads).toBe(1);
    expect(localStorage.getItem("kt.lang")).toBe("ru");
  });
});

describe("translate and plurals", () => {
  it("fills placeholders, keeps missing ones and formats numbers for the locale", () => {
    expect(translate("Hello {name}", { name: undefined })).toBe("Hello {name}");
    expect(translate("Hello {name}", { other: 1 })).toBe("Hello {name}");
    useLanguage("ru");
    expect(translate("Tracks: {n}", { n: 1234 })).toBe("Треков: 1\u00a0234");
    expect(translate("Not in the dictionary {n}", { n: 5 })).toBe("Not in the dictionary 5");
  });

  it.each([
    [1, 0], [21, 0], [2, 1], [22, 1], [104, 1], [5, 2], [11, 2], [12, 2], [111, 2], [0, 2], [1.5, 1],
  ])("Russian plural category of %d is form %d", (n, form) => {
    expect(russianPluralIndex(n)).toBe(form);
  });

  it("picks plural forms by language", () => {
    expect(translatePlural(1, "{n} minute ago", "{n} minutes ago")).toBe("1 minute ago");
    expect(translatePlural(0, "{n} minute ago", "{n} minutes ago")).toBe("0 minutes ago");
    useLanguage("ru");
    expect(translatePlural(21, "{n} minute ago", "{n} minutes ago")).toBe("21 минуту назад");
    expect(translatePlural(1.5, "{n} minute ago", "{n} minutes ago")).toBe("1,5 минуты назад");
    // A plural key missing from the dictionary shows the English words.
    expect(translatePlural(3, "{n} day ago", "{n} days ago")).toBe("3 days ago");
  });

  it("joins lists in the language", () => {
    expect(joinList([])).toBe("");
    expect(joinList(["a"])).toBe("a");
    expect(joinList(["a", "b", "c"])).toBe("a, b and c");
    useLanguage("ru");
    expect(joinList(["a", "b", "c"])).toBe("a, b и c");
  });

  it("tells the key observer of every key asked and its form", () => {
    const asked: [string, boolean][] = [];
    observeKeysForTests((key, plural) => asked.push([key, plural]));
    try {
      translate("Plain");
      translatePlural(2, "{n} thing", "{n} things");
      translateParts("With {x}", { x: "1" });
      joinList(["a", "b"]);
    } finally {
      observeKeysForTests(undefined);
    }
    expect(asked).toEqual([
      ["Plain", false],
      ["{n} thing|{n} things", true],
      ["With {x}", false],
      ["{list} and {last}", false],
    ]);
  });

  it("cuts texts into parts around element placeholders", () => {
    expect(translateParts("Plain {x}", {})).toBe("Plain {x}");
    expect(translateParts("Open {name} now {other}", { name: "N" })).toEqual(["Open ", "N", " now {other}"]);
    expect(translateParts("{a}", { a: "" })).toBe("");
  });
});

describe("formats", () => {
  it.each([
    [512, "512 B"],
    [1023, "1023 B"],
    [1024, "1 KB"],
    [1_048_575, "1024 KB"],
    [10_380_902, "9.9 MB"],
    [10_433_332, "10.0 MB"],
    [10_485_760, "10 MB"],
    [5 * 1024 ** 3, "5120 MB"],
  ])("formatBytes(%d) = %s", (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });

  it("formats bytes in Russian with a decimal comma", () => {
    useLanguage("ru");
    expect(formatBytes(3.4 * 1024 * 1024)).toBe("3,4 МБ");
  });

  it("formats a moment in local time", () => {
    const t = new Date(2025, 2, 5, 9, 7).getTime() / 1000;
    expect(formatWhen(t)).toBe("5 Mar 2025, 09:07");
    useLanguage("ru");
    expect(formatWhen(t)).toBe("5 марта 2025, 09:07");
  });

  const now = Date.UTC(2026, 0, 1) ;
  const ago = (s: number) => now / 1000 - s;
  it.each([
    [59, "just now"],
    [-100, "just now"],
    [60, "1 minute ago"],
    [24 * 3600, "yesterday"],
    [47 * 3600, "yesterday"],
    [48 * 3600, "2 days ago"],
    [30 * 86400, "1 month ago"],
    [366 * 86400, "1 year ago"],
  ])("timeAgo of %d seconds", (age, text) => {
    expect(timeAgo(ago(age), now)).toBe(text);
  });
});
