import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, describe, expect, it } from "vitest";
import { buildDictionary, textAdditions, textGroupOrder, textGroups, type DictionaryValue } from "./dictionary";
import { loadTexts, observeKeysForTests, translate, translatePlural } from "./texts";

// The key list the dictionary must hold: one "group<TAB>key" per line, in the dictionary's
// own order, a line break inside a key written as \n.
const here = path.dirname(fileURLToPath(import.meta.url));
const expectedKeys = readFileSync(path.join(here, "testdata", "dictionary-keys.txt"), "utf8")
  .split("\n")
  .filter((line) => line !== "")
  .map((line) => {
    const tab = line.indexOf("\t");
    return { group: line.slice(0, tab), key: line.slice(tab + 1).replaceAll("\\n", "\n") };
  });

const entries = textGroupOrder.flatMap((group) =>
  Object.entries(textGroups[group]).map(([key, value]) => ({ group, key, value })),
);
// Every entry, the interface's own additions included.
const allEntries = [
  ...entries,
  ...Object.entries(textAdditions).map(([key, value]) => ({ group: "additions", key, value })),
];

const placeholders = (text: string) => [...new Set([...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]))].sort();
const formsOf = (value: DictionaryValue): readonly string[] => (typeof value === "string" ? [value] : value);

// The one Russian text that names more than its key: the caller passes the counted noun.
const extraPlaceholders: Record<string, string[]> = {
  "{n} libraries and one font.": ["libraries"],
};

function useLanguage(lang: "en" | "ru") {
  localStorage.setItem("kt.lang", lang);
  loadTexts();
}

// The fallback tests ask for keys the dictionary lacks on purpose.
observeKeysForTests(undefined);

afterEach(() => useLanguage("en"));

describe("dictionary contents", () => {
  it("holds the expected keys, group by group, in order", () => {
    expect(entries.map(({ group, key }) => `${group}\t${key}`)).toEqual(
      expectedKeys.map(({ group, key }) => `${group}\t${key}`),
    );
  });

  it.each([
    ["base", 21, 7],
    ["settings", 355, 12],
    ["files", 453, 46],
    ["catalog", 331, 19],
    ["importExport", 469, 53],
    ["track", 434, 21],
    ["shell", 207, 15],
    ["windows", 17, 0],
  ] as const)("group %s has %d keys, %d of them plural", (group, keys, plural) => {
    const all = Object.keys(textGroups[group]);
    expect(all).toHaveLength(keys);
    expect(all.filter((k) => k.includes("|"))).toHaveLength(plural);
  });

  it("holds 2,287 keys in its groups, 173 plural, each listed once", () => {
    expect(entries).toHaveLength(2287);
    expect(new Set(entries.map((e) => e.key)).size).toBe(2287);
    expect(entries.filter((e) => e.key.includes("|"))).toHaveLength(173);
  });

  it("adds the interface's other texts without repeating a key of a group", () => {
    const inGroups = new Set(entries.map((e) => e.key));
    const additions = Object.keys(textAdditions);
    expect(additions.filter((k) => inGroups.has(k))).toEqual([]);
    expect(buildDictionary().size).toBe(2287 + additions.length);
  });

  it("merges a key found in several groups into one entry, which an addition never replaces", () => {
    const dictionary = buildDictionary({ base: { A: "а" }, shell: { A: "а", B: "б" } }, { A: "другое", C: "в" });
    expect([...dictionary]).toEqual([
      ["A", "а"],
      ["B", "б"],
      ["C", "в"],
    ]);
  });

  it("gives a plural key three non-empty forms and a plain key one text", () => {
    const wrong = allEntries.filter(({ key, value }) => {
      if (key.includes("|")) {
        return !Array.isArray(value) || value.length !== 3 || value.some((f) => typeof f !== "string" || f.trim() === "");
      }
      return typeof value !== "string" || value.trim() === "";
    });
    expect(wrong.map((e) => e.key)).toEqual([]);
  });

  it("keeps every placeholder of the key, by name, in every form", () => {
    const wrong: string[] = [];
    for (const { key, value } of allEntries) {
      const expected = [...placeholders(key), ...(extraPlaceholders[key] ?? [])].sort();
      for (const form of formsOf(value)) {
        if (placeholders(form).join() !== expected.join()) wrong.push(`${key} → ${form}`);
      }
    }
    expect(wrong).toEqual([]);
  });

  it("keeps the wizard's emphasis marks, line breaks, edge spaces and trailing ellipses", () => {
    const wrong: string[] = [];
    for (const { key, value } of allEntries) {
      const english = key.split("|")[0];
      for (const form of formsOf(value)) {
        const same =
          form.split("*").length === english.split("*").length &&
          form.includes("\n") === english.includes("\n") &&
          form.endsWith(" ") === english.endsWith(" ") &&
          form.startsWith(", ") === english.startsWith(", ") &&
          form.endsWith("…") === english.endsWith("…");
        if (!same) wrong.push(`${key} → ${form}`);
      }
    }
    expect(wrong).toEqual([]);
  });

  it("quotes with «» and keeps names and symbols in Latin letters", () => {
    const kept = ["tunewell", "Windows", "OneDrive", "Dropbox", "Excel", "CSV", "BPM", "ISRC", "ISWC", "UPC", "PRO", "⌘", "⇧", "→"];
    const wrong: string[] = [];
    for (const { key, value } of allEntries) {
      for (const form of formsOf(value)) {
        if (/["“”]/.test(form)) wrong.push(`${key} → ${form}`);
        if (/“/.test(key) && !form.includes("«")) wrong.push(`${key} → ${form}`);
        for (const word of kept) {
          const re = new RegExp(`(^|[^A-Za-z])${word}($|[^A-Za-z])`);
          if (re.test(key) && !form.includes(word)) wrong.push(`${key} → ${form} (${word})`);
        }
      }
    }
    expect(wrong).toEqual([]);
  });

  it.each([
    ["track|tracks", ["трек", "трека", "треков"]],
    ["platform|platforms", ["площадка", "площадки", "площадок"]],
    ["{n} minute ago|{n} minutes ago", ["{n} минуту назад", "{n} минуты назад", "{n} минут назад"]],
    ["Deleted {n} track|Deleted {n} tracks", ["Удалён {n} трек", "Удалено {n} трека", "Удалено {n} треков"]],
    [
      "{shown} of {total} tracks shown.|{shown} of {total} tracks shown.",
      ["Показано {shown} из {total} трека.", "Показано {shown} из {total} треков.", "Показано {shown} из {total} треков."],
    ],
    [
      "Set {status} on {where} for {n} track|Set {status} on {where} for {n} tracks",
      [
        "Поставить «{status}» на {where}: {n} трек",
        "Поставить «{status}» на {where}: {n} трека",
        "Поставить «{status}» на {where}: {n} треков",
      ],
    ],
    ["{n} libraries and one font.", "{n} {libraries} и один шрифт."],
    ["Your {label}", "Впишите: {label}"],
    ["Remove {label}", "Убрать «{label}»"],
    ["{list} and {last}", "{list} и {last}"],
    ["Live", "В продаже"],
    ["To upload", "Загрузить"],
    ["Review", "На проверке"],
    ["Reject", "Отклонён"],
    ["Not marked", "Не отмечен"],
    ["Show in File Explorer", "Показать в Проводнике"],
    ["becomes the *{name}* list", "станет списком «*{name}*»"],
    ["just now", "только что"],
    ["yesterday", "вчера"],
  ])("translates %j exactly", (key, russian) => {
    expect(buildDictionary().get(key)).toEqual(russian);
  });

  it("keeps typographic and straight apostrophes apart", () => {
    const dictionary = buildDictionary();
    expect(dictionary.has("Couldn't save {what} — {err}")).toBe(true);
    expect(dictionary.has("Couldn’t save {what} — {err}")).toBe(false);
    expect(dictionary.has("Couldn’t undo — {error}")).toBe(true);
    expect(dictionary.has("Couldn't undo — {error}")).toBe(false);
  });
});

describe("Russian in use", () => {
  it.each([
    [1, "трек", "Удалён 1 трек"],
    [2, "трека", "Удалено 2 трека"],
    [5, "треков", "Удалено 5 треков"],
    [11, "треков", "Удалено 11 треков"],
    [21, "трек", "Удалён 21 трек"],
    [22, "трека", "Удалено 22 трека"],
    [25, "треков", "Удалено 25 треков"],
  ])("counts %d tracks", (n, noun, deleted) => {
    useLanguage("ru");
    expect(translatePlural(n, "track", "tracks")).toBe(noun);
    expect(translatePlural(n, "Deleted {n} track", "Deleted {n} tracks")).toBe(deleted);
  });

  it("shows “Kept” in English for every count and three Russian forms", () => {
    const counts = [0, 1, 2, 5, 21];
    expect(counts.map((n) => translatePlural(n, "Kept", "Kept"))).toEqual(counts.map(() => "Kept"));
    useLanguage("ru");
    const forms = [1, 2, 5].map((n) => translatePlural(n, "Kept", "Kept"));
    expect(new Set(forms).size).toBe(3);
    expect(forms).toEqual(buildDictionary().get("Kept|Kept"));
  });

  it("passes the counted noun the library count needs", () => {
    useLanguage("ru");
    const libraries = translatePlural(12, "library", "libraries");
    expect(translate("{n} libraries and one font.", { n: 12, libraries })).toBe("12 библиотек и один шрифт.");
  });

  it("falls back to English for a key it lacks", () => {
    useLanguage("ru");
    expect(translate("Appearance")).toBe("Оформление");
    expect(translate("Couldn’t save {what} — {err}", { what: "x", err: "y" })).toBe("Couldn’t save x — y");
    expect(translatePlural(3, "{n} widget", "{n} widgets")).toBe("3 widgets");
    expect(translatePlural(1, "{n} widget", "{n} widgets")).toBe("1 widget");
  });

  it("keeps a line break inside a key", () => {
    useLanguage("ru");
    expect(translate("{title}\nClick to show this track.", { title: "Night" })).toBe(
      "Night\nНажмите, чтобы показать этот трек.",
    );
  });
});
