// The column mapping's operations and the footer line, on analysed sheets.

import { loadTexts } from "../../shell/texts";
import { analyseSheet, targetLabel, type ImportTarget, type SkipNote } from "../columns";
import { columnPhrase, phraseWhat } from "./phrases";
import { mapContext } from "../columns/fixtures";
import { giveBack, initialMapping, lookOf, nextUndone, notLookedAt, pickTarget, reasonText } from "./mapping";
import { footerLine, type FooterInput } from "./wizardModel";

beforeAll(() => loadTexts());

const context = mapContext();
// "Added" has more dates than "Date", so it takes the date and "Date" is skipped as taken.
const rows = [
  ["Title", "Date", "Added"],
  ["Rain", "07.05.2023", "2023-05-09"],
  ["Sun", "", "2023-05-10"],
  ["Moon", "", "2023-05-11"],
];
const analysis = analyseSheet(rows, context, 0);
const date = { kind: "track", key: "date" } as const;

describe("displacement and give-back", () => {
  it("the taken column needs a look, with the holder named in its reason", () => {
    const m = initialMapping(analysis, context);
    expect([m.targets, m.look, lookOf(m, 1)]).toEqual([[{ kind: "track", key: "title" }, { kind: "skip" }, date], [1], "taken"]);
    expect(reasonText(m, 1, analysis, context, analysis.dataRows)).toBe(`Added fills ${targetLabel(date, context)} too, and has more values.`);
  });

  it("taking the target displaces its holder, and giving it back restores both", () => {
    const start = initialMapping(analysis, context);
    const taken = pickTarget(start, 1, date);
    expect(taken.targets.slice(1)).toEqual([date, { kind: "skip" }]);
    expect(taken.displaced.get(2)).toEqual({ fromTarget: date, byIndex: 1, takerWas: { kind: "skip" } });
    expect([taken.look, [...taken.done], notLookedAt(taken), lookOf(taken, 2)]).toEqual([[1, 2], [1], [2], "displaced"]);
    expect(reasonText(taken, 2, analysis, context, analysis.dataRows)).toBe(`Was ${targetLabel(date, context)}. Date took it.`);

    const back = giveBack(taken, 2);
    expect(back.targets).toEqual(start.targets);
    expect([back.displaced.size, [...back.done]]).toEqual([0, [2]]);
    expect(notLookedAt(back)).toEqual([1]);
  });

  it("a give-back displaces a third column that took the target meanwhile", () => {
    const taken = pickTarget(initialMapping(analysis, context), 1, date);
    const third = pickTarget(taken, 0, date);
    expect(third.displaced.get(1)).toMatchObject({ fromTarget: date, byIndex: 0 });
    const back = giveBack(third, 2);
    expect(back.targets[2]).toEqual(date);
    expect(back.targets[0]).toEqual({ kind: "skip" });
    expect(back.displaced.get(0)).toEqual({ fromTarget: date, byIndex: 2, takerWas: { kind: "skip" } });
  });

  it("the walk goes round to the first column not done", () => {
    const m = pickTarget(initialMapping(analysis, context), 1, date);
    expect([nextUndone(m, 1), nextUndone(m, 2), nextUndone({ ...m, done: new Set([1, 2]) }, 1)]).toEqual([2, null, null]);
  });
});

describe("the footer line holds messages while their weights fit a budget of 2", () => {
  const none: FooterInput = { blocker: null, notLookedAt: 0, unknownMarks: [], links: 0, colored: 0, titleFrom: null };
  it.each([
    ["nothing", {}, ""],
    ["links and colours alone", { links: 2, colored: 1 }, "Links and cell colours stay in the file."],
    ["a blocker before columns not looked at", { blocker: { text: "Name the list these tracks go into.", changeRow: false }, notLookedAt: 2 }, "Name the list these tracks go into."],
    ["columns not looked at", { notLookedAt: 1, links: 1 }, "1 column not looked at yet. It imports as tunewell guessed."],
    ["one unknown word", { unknownMarks: [{ col: "Pond5", count: 3, words: ["maybe"] }] }, "3 “maybe” marks in Pond5 come in as Not marked. Change them after the import with the brush."],
    ["several columns", { unknownMarks: [{ col: "A", count: 1, words: ["x"] }, { col: "B", count: 2, words: ["y", "z"] }] }, "3 marks in 2 platform columns come in as Not marked. Change them after the import with the brush."],
    ["colours, then the title chain does not fit", { colored: 1, titleFrom: ["Name", "Track"] }, "Cell colours stay in the file."],
    ["the title chain", { titleFrom: ["Name", "Track"] }, "Titles come from Name, then Track. Rows where all are empty are left out."],
    ["a title column of one", { titleFrom: ["Name"] }, "Titles come from Name. Rows where it is empty are left out."],
  ])("%s", (_, over, line) => expect(footerLine({ ...none, ...over })).toBe(line));
});

describe("phrases", () => {
  const ctx = mapContext({ platforms: [{ id: "p1", name: "Pond5", code: null }], checks: [{ id: "k1", name: "Cleared" }] });
  it.each([
    [{ kind: "skip" }, "Notes", 0, undefined, ["Skipped. It’s empty", "", ""]],
    [{ kind: "skip" }, "Notes", 3, "one-name", ["Skipped. One name on every track", "", ""]],
    [{ kind: "track", key: "bpm" }, "Tempo", 3, undefined, ["becomes ", "BPM", ""]],
    [{ kind: "newField", name: "Mood notes" }, "mood notes?", 3, undefined, ["becomes a ", "new text field", ""]],
    [{ kind: "newField", name: "Mood" }, "Feel", 3, undefined, ["becomes a new text field, ", "Mood", ""]],
    [{ kind: "check", checkId: "k1" }, "Cleared?", 3, undefined, ["becomes a ", "tick box", ""]],
    [{ kind: "platform", name: "Pond5", platformId: "p1" }, "P5", 3, undefined, ["becomes the ", "Pond5", " platform"]],
    [{ kind: "platform", name: "Vimeo" }, "Vimeo", 3, undefined, ["becomes a ", "new platform", ""]],
    [{ kind: "platformList", assumed: "uploaded" }, "Where", 3, undefined, ["becomes a ", "platform per word", ""]],
  ] as const)("%j under %j", (target, header, filled, note, parts) => {
    const p = columnPhrase(target as ImportTarget, header, ctx, filled, note as SkipNote | undefined);
    expect([p.lead, p.bold, p.tail]).toEqual(parts);
  });

  it("drops the leading verb for {what}", () => {
    expect([phraseWhat({ kind: "skip" }, "", ctx), phraseWhat({ kind: "vocab", listId: "genre" }, "Genre", ctx)]).toEqual(["being skipped", "the Genre list"]);
  });
});
