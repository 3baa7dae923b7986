import { loadTexts } from "../../shell/texts";
import {
  columnType, headerWords, importTargets, suggestTarget, targetKey, targetLabel, workColumnName, type ImportTarget,
} from ".";
import { mapContext } from "./fixtures";

const t = (key: string): ImportTarget => ({ kind: "track", key } as ImportTarget);
const v = (listId: string): ImportTarget => ({ kind: "vocab", listId });

// One case per header word, so a word missing from the table fails.
const WORDS: [ImportTarget, string[]][] = [
  [t("title"), ["title", "main title", "track title", "song title", "name", "track name", "track", "song", "название", "имя", "имя трека", "трек", "композиция"]],
  [t("catalogNumber"), ["#", "no", "num", "number", "index", "номер", "порядковый номер"]],
  [t("bpm"), ["bpm", "tempo", "темп"]],
  [t("musicalKey"), ["key", "musical key", "tonality", "scale", "тональность", "тон"]],
  [t("durations"), ["length", "lengths", "duration", "durations", "time", "длина", "длительность", "длительности", "хронометраж"]],
  [v("genre"), ["genre", "genres", "style", "styles", "жанр", "жанры", "стиль"]],
  [v("subgenre"), ["subgenre", "subgenres", "sub genre", "поджанр", "поджанры"]],
  [v("mood"), ["mood", "moods", "настроение", "настроения"]],
  [v("theme"), ["theme", "themes", "use case", "use cases", "usecase", "category", "categories", "тема", "темы", "применение", "категория", "категории"]],
  [t("description"), ["description", "descriptions", "desc", "about", "описание"]],
  [t("tags"), ["tags", "tag", "keywords", "keyword", "теги", "тег", "ключевые слова"]],
  [t("notes"), ["notes", "note", "comment", "comments", "remarks", "заметки", "заметка", "комментарий", "комментарии", "примечание"]],
  [t("isrc"), ["isrc"]],
  [t("iswc"), ["iswc"]],
  [t("upc"), ["upc", "ean"]],
  [t("release"), ["release", "releases", "album", "albums", "album release", "релиз", "релизы", "альбом", "альбомы"]],
  [t("year"), ["year", "год"]],
  [t("date"), ["date", "added", "date added", "created", "created at", "дата", "дата добавления"]],
  [t("stems"), ["stems", "stem", "стемы", "стем"]],
  [t("duplicateFlag"), ["duplicate", "duplicates", "dupe", "повтор", "дубль", "дубликат"]],
  [t("folderPath"), ["folder", "folder path", "versions folder", "assets folder", "assets", "path", "files", "папка", "папка версий", "путь"]],
  [t("projectFolder"), ["project folder", "папка проекта"]],
  [t("projectFile"), ["project file", "файл проекта"]],
  [t("stemsFolder"), ["stems folder", "папка стемов"]],
  [t("stage"), ["stage", "стадия"]],
  [t("versions"), ["versions", "version", "версии", "версия"]],
  [t("boardStage"), ["board stage", "этап доски"]],
  [{ kind: "skip" }, ["list", "список"]],
  [{ kind: "platformList", assumed: "uploaded" }, ["platforms", "platform", "uploads", "uploaded to", "uploaded", "where", "where uploaded", "distribution", "distributed to", "площадки", "площадка", "где залит", "где залито", "заливки", "залит на"]],
];

describe("header words", () => {
  it.each(WORDS.flatMap(([target, words]) => words.map((w) => [w, target] as const)))("%j proposes %j", (word, target) => {
    expect(suggestTarget(word.toUpperCase(), [], mapContext())).toEqual({ target, why: "header" });
  });
  it("holds no other words", () => {
    expect(headerWords.size).toBe(WORDS.reduce((n, [, words]) => n + words.length, 0) - 1); // "#" and "no" fold alike
  });
  it.each([["Genre 2", v("genre")], ["2 BPM", t("bpm")], ["Notes 10", t("notes")]])("%j drops its numbers", (header, target) => {
    expect(suggestTarget(header, [], mapContext()).target).toEqual(target);
  });
});

describe("columnType", () => {
  const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => String(from + i));
  it.each([
    ["yes/no", ["yes", "no", "yes"], "status"],
    ["only 'ok'", ["ok", "ok", "ok"], undefined],
    ["only 'yes'", ["yes", "yes"], "status"],
    ["only 'review'", ["review"], "status"],
    ["weak words only", ["1", "0", "1", "0"], "numbers"],
    ["dates", ["07.05.2023", "2023-05", "May 2023"], "date"],
    ["years", ["2021", "2022", "1999"], "year"],
    ["running numbers", range(1, 10), "ordinal"],
    ["tempos", ["120", "90", "140", "100"], "bpm"],
    ["numbers", ["5", "3", "9000", "1"], "numbers"],
    ["decimals", ["1.5", "2.5"], undefined],
    ["words", ["Rain", "Sun"], undefined],
    ["nothing", [], undefined],
  ])("%s → %s", (_, values, type) => expect(columnType(values)).toBe(type));
});

describe("targets", () => {
  it("offers the 23 track targets in order, in the interface language", () => {
    const targets = importTargets();
    expect(targets.map((x) => x.key)).toEqual([
      "title", "catalogNumber", "bpm", "musicalKey", "date", "year", "durations", "description", "notes", "tags", "isrc",
      "iswc", "release", "upc", "stems", "duplicateFlag", "folderPath", "projectFolder", "projectFile", "stemsFolder",
      "stage", "boardStage", "versions",
    ]);
    expect(targets[0]).toEqual({ key: "title", label: "Title", hint: "Required — the track's name" });
    localStorage.setItem("kt.lang", "ru");
    loadTexts();
    try {
      expect(importTargets()[0].hint).toBe("Обязательно — название трека");
      expect(importTargets().every((x) => x.hint !== "")).toBe(true);
    } finally {
      localStorage.setItem("kt.lang", "en");
      loadTexts();
    }
  });

  it.each([
    [{ kind: "skip" }, undefined, "Skip"],
    [{ kind: "platformList", assumed: "uploaded" }, undefined, "Platforms list"],
    [t("tags"), undefined, "Tags"],
    [t("versions"), undefined, "Versions"],
    [t("bpm"), "track:bpm", "BPM"],
    [v("genre"), "vocab:genre", "Genre"],
    [v("gone"), "vocab:gone", "List"],
    [{ kind: "field", fieldId: "notes" }, "field:notes", "Notes"],
    [{ kind: "check", checkId: "c1" }, "check:c1", "Mastered"],
    [{ kind: "check", checkId: "c9" }, "check:c9", "Check"],
    [{ kind: "field", fieldId: "f9" }, "field:f9", "Field"],
    [{ kind: "newField", name: "Plays Count" }, "newField:plays count", "Plays Count"],
    [{ kind: "newVocab", name: "Era_2" }, "newVocab:era 2", "Era_2"],
    [{ kind: "newCheck", name: "Done" }, "newCheck:done", "Done"],
    [{ kind: "platform", name: "Pond5", platformId: "p1" }, "platform:p1", "Pond5"],
    [{ kind: "platform", name: "New Site" }, "platform:new site", "New Site"],
    [{ kind: "alias", name: "Pond5", platformId: "p1", also: [{ name: "Newsite" }, { name: "SC", platformId: "a0" }] }, "alias:a0+newsite+p1", "Name on Pond5, Newsite, SC"],
  ] as const)("%j: key %s, label %j", (target, key, label) => {
    const context = mapContext({ checks: [{ id: "c1", name: "Mastered" }] });
    expect(targetKey(target as ImportTarget)).toBe(key);
    expect(targetLabel(target as ImportTarget, context)).toBe(label);
  });

  it.each([["To-do", "To-do"], ["  to-DO ", "To-do"], ["Fix   notes", "Fix notes"], ["Todo", undefined], ["notes", undefined]])(
    "workColumnName(%j) → %j", (header, name) => expect(workColumnName(header)).toBe(name));
});
