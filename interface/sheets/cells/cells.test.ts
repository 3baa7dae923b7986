import { afterEach } from "vitest";
import { loadTexts } from "../../shell/texts";
import {
  dateOrder, decideStage, findYear, firstNumber, identitiesAgree, isStatusCell, isTick, isUploadedWord, matchBoardStage,
  monthFromName, normaliseHeader, parseImportDate, readDateText, rowIdentity, rowTitle, splitListValues, stageFromCell,
  statusOfCell, statusWords, stemsDelivered, stripTimeOfDay, strongStatus, titleCellIndex, titleFromLink,
  type IdentityTarget,
} from ".";

function speak(lang: "en" | "ru") {
  localStorage.setItem("kt.lang", lang);
  loadTexts();
}
afterEach(() => speak("en"));

describe("normaliseHeader", () => {
  it.each([
    ["Track_Title", "track title"],
    ["  BPM / Tempo ", "bpm tempo"],
    ["#", "no"],
    ["Track №", "track no"],
    ["a.b·c|d(e)[f]\\g", "a b c d e f g"],
    ["Pond-5", "pond 5"],
  ])("%j → %j", (text, folded) => expect(normaliseHeader(text)).toBe(folded));
});

describe("dates", () => {
  it.each([
    ["07.05.2023", "dmy", "2023-05-07", "day"],
    ["07.05.2023", "mdy", "2023-07-05", "day"],
    ["31.02.2023", "dmy", "2023-01-01", "year"],
    ["2023-02-30", "dmy", "2023-01-01", "year"],
    ["29.02.2024", "dmy", "2024-02-29", "day"],
    ["7/5/69", "dmy", "2069-05-07", "day"],
    ["7/5/70", "dmy", "1970-05-07", "day"],
    ["2023-05", "dmy", "2023-05-01", "month"],
    ["5.2023", "dmy", "2023-05-01", "month"],
    ["May-23", "dmy", "2023-05-01", "month"],
    ["Jan.-2024", "dmy", "2024-01-01", "month"],
    ["2023", "dmy", "2023-01-01", "year"],
    ["2023/5/7", "dmy", "2023-05-07", "day"],
    ["2023-05-07 14:30", "dmy", "2023-05-07", "day"],
    ["2023-05-07T14:30:00Z", "dmy", "2023-05-07", "day"],
    ["07.05.2023 2:30 pm", "dmy", "2023-05-07", "day"],
    ["07.05.2023 → 09.05.2023", "dmy", "2023-05-07", "day"],
    ["Sept 2023", "dmy", "2023-09-01", "month"],
    ["7 September 2023", "dmy", "2023-09-07", "day"],
    ["Sep. 7, 2023", "dmy", "2023-09-07", "day"],
    ["Q3 2023", "dmy", "2023-01-01", "year"],
    ["12 мая 2023", "dmy", "2023-01-01", "year"],
  ] as const)("%j (%s) → %s, %s", (text, order, iso, precision) => {
    expect(parseImportDate(text, order)).toEqual({ iso, precision });
  });

  it.each(["", "   ", "v2023a", "hello"])("%j reads as no date", (text) => {
    expect(parseImportDate(text)).toBeUndefined();
  });

  it("reads Russian month names only while the interface speaks Russian", () => {
    expect(monthFromName("мая")).toBeUndefined();
    speak("ru");
    expect(parseImportDate("12 мая 2023")).toEqual({ iso: "2023-05-12", precision: "day" });
    expect(readDateText("март 2024")).toEqual({ iso: "2024-03-01", precision: "month" });
    expect([monthFromName("май"), monthFromName("Мая"), monthFromName("дек"), monthFromName("мусор")]).toEqual([5, 5, 12, undefined]);
    expect(monthFromName("Sep")).toBe(9);
  });

  it.each([
    ["Sep", 9], ["Sept", 9], ["September", 9], ["ma", 3], ["may", 5], ["j", 1], ["xyz", undefined],
  ] as const)("monthFromName(%j) → %s", (word, month) => expect(monthFromName(word)).toBe(month));

  it.each([
    ["2023-13", undefined],
    ["unknownword 2023", undefined],
    ["2023-5-7", { iso: "2023-05-07", precision: "day" }],
    ["5/2023", { iso: "2023-05-01", precision: "month" }],
  ])("readDateText(%j)", (text, reading) => expect(readDateText(text)).toEqual(reading));

  it.each([
    [["13/05/2023", "05/07/2023"], "dmy"],
    [["05/13/2023"], "mdy"],
    [["05/13/2023", "13/05/2023"], "dmy"],
    [["05/07/2023"], "dmy"],
    [["05/13/2023 10:00"], "mdy"],
  ] as const)("dateOrder(%j) → %s", (texts, order) => expect(dateOrder(texts)).toBe(order));

  it.each([
    ["2023-05-07 14:30:15.5+03:00", "2023-05-07"], ["1999-01-02T08:00-0500", "1999-01-02"],
    ["07.05.2023 2:30 a.m.", "07.05.2023"],
    ["07.05.2023 2:30PM", "07.05.2023"],
    ["  a   b  ", "a b"],
    ["12:30", "12:30"],
  ])("stripTimeOfDay(%j) → %j", (text, out) => expect(stripTimeOfDay(text)).toBe(out));

  it.each([
    ["2023г.", 2023], ["Q3 2023", 2023], ["v2023a", undefined], ["12023", undefined], ["1850", undefined], ["from 1999 to 2001", 1999],
  ] as const)("findYear(%j) → %s", (text, year) => expect(findYear(text)).toBe(year));
});

describe("numbers and lists", () => {
  it.each([["120 BPM", "120"], ["92,5", "92.5"], ["~ 92.5 bpm", "92.5"], ["fast", undefined]])("firstNumber(%j)", (text, out) =>
    expect(firstNumber(text)).toBe(out));
  it("splits list values on commas and semicolons", () => {
    expect(splitListValues(" Rock, Pop;;  Jazz ,")).toEqual(["Rock", "Pop", "Jazz"]);
  });
});

describe("status words", () => {
  // One case per word, so a word missing from the table fails.
  const table: [string, string, boolean][] = [
    ...["true", "yes", "y", "✅", "✔", "☑", "✓", "да", "live", "uploaded", "published", "publish", "загружен", "залит",
      "есть", "ok", "ок", "accepted", "approved", "одобрен", "одобрено", "принят"].map((w): [string, string, boolean] => [w, "uploaded", true]),
    ...["false", "no", "n", "❌", "✖", "✗", "нет", "to upload", "todo", "to do", "not uploaded", "не залит", "не загружен",
      "нужно залить"].map((w): [string, string, boolean] => [w, "not_uploaded", true]),
    ...["review", "pending", "in review", "moderation", "на модерации", "модерация", "проверка", "ревью", "submitted", "sent",
      "отправлен", "отправлено"].map((w): [string, string, boolean] => [w, "pending", true]),
    ...["reject", "rejected", "declined", "отклонён", "отклонен", "отказ", "отклонено"].map((w): [string, string, boolean] => [w, "rejected", true]),
    ...["1", "+"].map((w): [string, string, boolean] => [w, "uploaded", false]),
    ...["0", "-", "—", "–", "n/a", "na", "not marked", "не отмечено"].map((w): [string, string, boolean] => [w, "not_marked", false]),
  ];
  it.each(table)("%j is %s (strong %s)", (word, status, strong) => {
    expect(statusWords.get(word)).toEqual({ status, strong });
    expect(statusOfCell(` ${word.toUpperCase()} `)).toBe(status);
    expect(strongStatus(word)).toBe(strong ? status : undefined);
  });
  it("holds exactly the words of the table", () => expect(statusWords.size).toBe(table.length));

  it.each([
    ["Yes", true, "uploaded"], [" LIVE ", true, "uploaded"], ["✓", true, "uploaded"], ["1", true, "uploaded"],
    ["0", false, "not_marked"], ["n/a", false, "not_marked"], ["x", false, "not_marked"], ["maybe", false, "not_marked"],
  ])("%j: uploaded %s, status %s", (text, uploaded, status) => {
    expect(isUploadedWord(text)).toBe(uploaded);
    expect(statusOfCell(text)).toBe(status);
  });

  it("tells status cells, ticks and stems apart", () => {
    expect([isStatusCell(""), isStatusCell("review"), isStatusCell("x")]).toEqual([true, true, false]);
    expect(["x", "X", "done", "готово", "сделано", "+", "1", "yes", "", "no", "maybe"].map(isTick)).toEqual([
      true, true, true, true, true, true, true, true, false, false, false,
    ]);
    expect(["x", "yes", "1", "no"].map(stemsDelivered)).toEqual([false, true, true, false]);
  });
});

describe("titles", () => {
  it.each([
    ["https://shop.example.com/track/12345-epic-cinematic-trailer", "Epic Cinematic Trailer"],
    ["www.example.com/en/items/rainy_day+blues.html", "Rainy Day Blues"],
    ["https://example.com/music/%D0%94%D0%BE%D0%B6%D0%B4%D1%8C-lofi/", "Дождь Lofi"],
    ["https://example.com/item/1234567-9/details", undefined],
    ["https://example.com/tracks/123/song", undefined],
    ["https://example.com/royalty-free-music/stock-music", undefined],
    ["https://example.com/a1-b2", undefined],
    ["not a link", undefined],
  ])("titleFromLink(%j) → %j", (address, title) => expect(titleFromLink(address)).toBe(title));

  it.each([
    [["", "", "", "", "", "Rain"], [3, 5], 5, "Rain"],
    [["", "", "", "https://x.com/track/1-rain", "", "Rain"], [3, 5], 5, "Rain"],
    [["", "", "", "https://x.com/track/12345-epic-cinematic-trailer"], [3, 5], 3, "Epic Cinematic Trailer"],
    [["https://x.com/track/12345"], 0, 0, "https://x.com/track/12345"],
    [["  Deep   Blue "], 0, 0, "Deep Blue"],
    [["Rain"], -1, -1, ""],
    [["", ""], [0, 1], -1, ""],
  ] as const)("row %j over %j", (row, cols, index, title) => {
    expect(titleCellIndex(row, cols)).toBe(index);
    expect(rowTitle(row, cols)).toBe(title);
  });
});

describe("stages", () => {
  const stages = ["Idea", "Mix", "Master"];
  it.each([
    ["WIP", "", { stage: "in_progress", want: undefined }],
    ["Work-in-progress", "", { stage: "in_progress", want: undefined }],
    ["in_progress", "", { stage: "in_progress", want: undefined }],
    ["Finished", "", { stage: "catalog", want: undefined }],
    ["", "", { stage: "catalog", want: undefined }],
    [" mix ", "", { stage: "in_progress", want: "Mix" }],
    ["", "Mixing", { stage: "in_progress", want: "Mixing" }],
    ["done", "Mix", { stage: "catalog", want: "Mix" }],
    ["", "In progress", { stage: "in_progress", want: undefined }],
    ["wip", "catalog", { stage: "catalog", want: undefined }],
    ["", "Released", { stage: "catalog", want: undefined }],
    ["wip", "Released", { stage: "in_progress", want: "Released" }],
    ["Finished", "Polish", { stage: "catalog", want: "Polish" }],
  ] as const)("stage %j, board stage %j", (stageCell, boardCell, decided) => {
    expect(decideStage(boardCell, stageCell, stages)).toEqual(decided);
  });

  it("reads seeded stage names in either language as the interface names them", () => {
    expect(matchBoardStage("Сведение", ["Mix"])).toBe("Mix");
    expect(stageFromCell("Idea", ["Idea"])).toEqual({ stage: "in_progress", stageName: "Idea" });
    speak("ru");
    expect(matchBoardStage("Mix", ["Сведение"])).toBe("Сведение");
    expect(matchBoardStage("Polish", ["Сведение"])).toBeUndefined();
  });
});

describe("row identity", () => {
  const targets: IdentityTarget[] = [{ kind: "track", key: "title" }, { kind: "track", key: "bpm" }, { kind: "vocab", listId: "genre" }];
  const id = (row: string[]) => rowIdentity(row, targets);
  it.each([
    [["Rain", "120"], ["Rain", "120"], true],
    [["Rain", "120"], ["Rain", "128"], false],
    [["Rain", "120"], ["Rain", ""], true],
    [["Rain", "120", "Lo Fi"], ["Rain", "120", "lofi"], true],
    [["Rain", "-", "Rock"], ["Rain", "128", "Jazz"], false],
  ])("%j and %j agree: %s", (a, b, agree) => expect(identitiesAgree(id(a), id(b))).toBe(agree));
  it("keeps identity keys only", () => {
    expect([...id(["Rain", " 1 2 0 ", "Lo Fi"])]).toEqual([["track:bpm", "120"], ["vocab:genre", "lofi"]]);
  });
});
