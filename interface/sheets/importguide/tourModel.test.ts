// What the tour says and which cards it shows, from the wizard's facts and the file's cells.
import { loadTexts } from "../../shell/texts";
import type { ImportTarget, MapContext } from "../columns";
import { cardText, tourCards, tourFacts, type TourFacts, type TourInput } from "./tourModel";

beforeAll(() => loadTexts());

const context: MapContext = {
  platforms: [{ id: "p1", name: "Pond5", code: "P5" }],
  vocabLists: [{ id: "genre", name: "Genre" }],
  textFields: [{ id: "f1", name: "Licence" }],
  checks: [],
  stageNames: [],
};
const title: ImportTarget = { kind: "track", key: "title" };
const skip: ImportTarget = { kind: "skip" };

function input(over: Partial<TourInput>): TourInput {
  return {
    insert: 3,
    listName: "Stocks",
    inCatalog: 0,
    policy: "skip",
    titleColumn: 0,
    rows: [],
    targets: [title],
    context,
    undone: [],
    columnName: (c) => ["Name", "P5 status", "Style", "Licence", "Extra"][c] ?? `Column ${c + 1}`,
    ...over,
  };
}

const column = (cells: string[], before = 1) => cells.map((cell) => [`Track ${cell}`, ...Array(before - 1).fill(""), cell]);

describe("the cards that apply", () => {
  it.each([
    ["neither platform nor list columns", {}, ["result", "rows", "head", "import"]],
    ["tracks already there", { inCatalog: 2 }, ["result", "already", "rows", "head", "import"]],
    ["tracks already there but no title column", { inCatalog: 2, titleColumn: -1, targets: [skip] }, ["result", "rows", "head", "import"]],
    ["columns not looked at yet", { undone: [3] }, ["result", "rows", "head", "yellow", "pick", "import"]],
    [
      "every card",
      {
        inCatalog: 1,
        undone: [4],
        targets: [title, { kind: "platform", name: "Pond5", platformId: "p1" }, { kind: "vocab", listId: "genre" }] as ImportTarget[],
        rows: column(["live"]),
      },
      ["result", "already", "rows", "head", "platform", "list", "yellow", "pick", "import"],
    ],
    [
      "a platform column without a single status word",
      { targets: [title, { kind: "platform", name: "Pond5" }] as ImportTarget[], rows: column(["maybe", "", "soon"]) },
      ["result", "rows", "head", "import"],
    ],
  ] as [string, Partial<TourInput>, string[]][])("%s", (_, over, cards) => {
    expect(tourCards(tourFacts(input(over)))).toEqual(cards);
  });
});

describe("the platform example", () => {
  const platform: ImportTarget = { kind: "platform", name: "Pond5", platformId: "p1" };
  const text = (cells: string[], targets: ImportTarget[] = [title, platform]) =>
    cardText("platform", tourFacts(input({ targets, rows: column(cells) }))).text;

  it("pairs the two most frequent marks with their statuses and leaves the rest out", () => {
    const cells = ["live", "review", "live", "no", "live", "review", "live", "review", "live"];
    expect(text(cells)).toBe(
      "The P5 status column became the platform Pond5. Your marks became its dots: live is Live, review is Review. The same goes for every platform in the file.",
    );
  });

  it.each([
    ["a tie goes to the word seen first", ["no", "yes", "yes", "no"], "no is To upload, yes is Live"],
    ["words count without case and keep their first spelling", ["Live", "LIVE", "live", "rejected"], "Live is Live, rejected is Reject"],
    ["one word alone", ["", "pending", "maybe"], "pending is Review"],
  ])("%s", (_, cells, pairs) => {
    expect(text(cells)).toContain(`Your marks became its dots: ${pairs}.`);
  });

  it("takes the first platform column with a status word, by column order", () => {
    const second: ImportTarget = { kind: "platform", name: "Jamendo" };
    const rows = [["A", "soon", "yes"], ["B", "", "no"]];
    const facts = tourFacts(input({ targets: [title, platform, second], rows }));
    expect(facts.platform).toMatchObject({ column: 2, name: "Jamendo", col: "Style" });
  });
});

describe("the list example", () => {
  it.each([
    ["a vocabulary list", [title, { kind: "vocab", listId: "genre" }], "Or a list.", "The P5 status column became the Genre list."],
    ["a new vocabulary", [title, { kind: "newVocab", name: "Mood" }], "Or a list.", "The P5 status column became the Mood list."],
    ["the tags field counts as a list", [title, { kind: "track", key: "tags" }], "Or a list.", "The P5 status column became the Tags list."],
    ["a list before a field even when the field comes first", [title, { kind: "field", fieldId: "f1" }, { kind: "newVocab", name: "Mood" }], "Or a list.", "The Style column became the Mood list."],
    ["a text field", [title, { kind: "field", fieldId: "f1" }], "Or a field.", "The P5 status column became the Licence field on the track card."],
  ] as [string, ImportTarget[], string, string][])("%s", (_, targets, heading, start) => {
    const said = cardText("list", tourFacts(input({ targets })));
    expect(said.title).toBe(heading);
    expect(said.text.startsWith(start)).toBe(true);
  });
});

describe("the cards' texts", () => {
  const facts = (over: Partial<TourFacts>): TourFacts => ({ ...tourFacts(input({})), ...over });

  it.each([
    [{ insert: 0 }, "The file has no new tracks. The list for them is Stocks. Click Change list to pick another list or make a new one."],
    [{ insert: 1 }, "The file has 1 new track. It goes to the list Stocks. Click Change list to pick another list or make a new one."],
    [{ insert: 12, listName: "a new list" }, "The file has 12 new tracks. They go to the list a new list. Click Change list to pick another list or make a new one."],
  ] as [Partial<TourFacts>, string][])("result %o", (over, text) => {
    expect(cardText("result", facts(over)).text).toBe(text);
  });

  it.each([
    [1, "skip", "This track is already there.", "1 track from the file is already in your catalog. Right now it is skipped, and its row is grey. Click Change to fill in its empty fields or to add it again."],
    [3, "skip", "These tracks are already there.", "3 tracks from the file are already in your catalog. Right now they are skipped, and their rows are grey. Click Change to fill in their empty fields or to add them again."],
    [1, "fill", "This track is already there.", "1 track from the file is already in your catalog. Right now its empty fields are filled in from the file. Click Change to skip it or to add it again."],
    [2, "fill", "These tracks are already there.", "2 tracks from the file are already in your catalog. Right now their empty fields are filled in from the file. Click Change to skip them or to add them again."],
    [1, "add", "This track is already there.", "1 track from the file is already in your catalog. Right now it is added again as a new track. Click Change to skip it or to fill in its empty fields."],
    [4, "add", "These tracks are already there.", "4 tracks from the file are already in your catalog. Right now they are added again as new tracks. Click Change to skip them or to fill in their empty fields."],
  ] as [number, TourFacts["policy"], string, string][])("already: %d with %s", (already, policy, heading, text) => {
    expect(cardText("already", facts({ already, policy }))).toEqual({ title: heading, text });
  });

  it.each([
    ["rows with a title column", "rows", {}, "These are the first rows of the file, as they are. Each row becomes a track. The name comes from the Name column."],
    ["rows without one", "rows", { titleCol: null }, "These are the first rows of the file, as they are. Each row becomes a track. No column gives the name yet."],
    ["one yellow column", "yellow", { undone: [2] }, "In this column tunewell is not sure. Look at it yourself. The Look at 1 column button takes you to it."],
    ["two yellow columns", "yellow", { undone: [2, 4] }, "In these 2 columns tunewell is not sure. Look at them yourself. The Look at 2 columns button takes you through them one by one."],
    ["picking the one column", "pick", { undone: [2] }, "tunewell suggests an option and says why. Pick the right one, then click Finish. Any other column changes the same way: click its name."],
    ["picking among two", "pick", { undone: [2, 4] }, "tunewell suggests an option and says why. Pick the right one, and Next column opens the next yellow column. Any other column changes the same way: click its name."],
    ["import with yellow columns", "import", { undone: [2] }, "When no yellow columns are left, the button turns yellow. Click it, and the tracks appear in your catalog. You can open this guide again with the “?” button."],
    ["import with none", "import", {}, "All columns are worked out. Click Import, and the tracks appear in your catalog. You can open this guide again with the “?” button."],
  ] as [string, "rows" | "yellow" | "pick" | "import", Partial<TourFacts>, string][])("%s", (_, card, over, text) => {
    expect(cardText(card, facts(over)).text).toBe(text);
  });
});
