// The preview grid on its own: column widths, cells drawn by target with their tooltips,
// row names and notes, the rows counted below, and the header keys.

import { fireEvent, render, screen, within } from "@testing-library/react";
import { loadTexts } from "../../shell/texts";
import type { ImportTarget } from "../columns";
import { mapContext } from "../columns/fixtures";
import type { ListWordChoice } from "../importengine";
import { columnWidth, HEADER_FONT, PHRASE_FONT, type WidthInput } from "./gridWidths";
import { columnPhrase } from "./phrases";
import { SheetPreview, type SheetPreviewProps } from "./SheetPreview";

beforeAll(() => loadTexts());

const context = mapContext({
  platforms: [{ id: "p1", name: "Pond5", code: null }],
  checks: [{ id: "k1", name: "Vocal" }],
});

describe("column widths", () => {
  // Ten pixels a character in either font, so the figures below can be worked out by hand.
  const measure = (text: string) => text.length * 10;
  const base: WidthInput = { target: { kind: "skip" }, isTitle: false, header: "", phrase: "", skipped: false, done: false, needsLook: false };
  it.each<[string, Partial<WidthInput>, number]>([
    ["the title column's floor", { target: { kind: "track", key: "title" }, isTitle: true }, 230],
    ["a platform list's floor", { target: { kind: "platformList", assumed: "uploaded" } }, 290],
    ["a number column's floor", { target: { kind: "track", key: "catalogNumber" } }, 110],
    ["a year column's floor", { target: { kind: "track", key: "year" } }, 110],
    ["a platform's floor", { target: { kind: "platform", name: "Pond5" } }, 150],
    ["a new text field's floor", { target: { kind: "newField", name: "Mood" } }, 150],
    ["a list's floor", { target: { kind: "vocab", listId: "genre" } }, 132],
    ["a long phrase: its width plus 31", { phrase: "x".repeat(20) }, 231],
    ["skipped: 15 more", { phrase: "x".repeat(20), skipped: true }, 246],
    ["skipped and done: 30 more", { phrase: "x".repeat(20), skipped: true, done: true }, 261],
    ["a header plus 40", { header: "x".repeat(15) }, 190],
    ["a long header stops at 240 plus 40", { header: "x".repeat(60) }, 280],
    ["a long header that needs a look: 13 more", { header: "x".repeat(60), needsLook: true }, 293],
  ])("%s", (_, input, width) => {
    expect(columnWidth({ ...base, ...input }, measure)).toBe(width);
  });

  it("sets the phrase and the header each in its own font", () => {
    const fonts: string[] = [];
    columnWidth({ ...base, header: "Tempo", phrase: "becomes BPM" }, (text, font) => (fonts.push(`${text}|${font}`), 0));
    expect(fonts).toEqual([`becomes BPM|${PHRASE_FONT}`, `Tempo|${HEADER_FONT}`]);
  });
});

const HEADERS = ["Title", "Pond5", "Vocal", "Genre", "BPM", "Notes", "Platforms"];
const TARGETS: ImportTarget[] = [
  { kind: "track", key: "title" },
  { kind: "platform", name: "Pond5", platformId: "p1" },
  { kind: "check", checkId: "k1" },
  { kind: "vocab", listId: "genre" },
  { kind: "track", key: "bpm" },
  { kind: "skip" },
  { kind: "platformList", assumed: "uploaded" },
];
const ROWS = [
  ["Rain", "live", "yes", "Ambient; Calm,", "120", "draft", "Pond5, Zeta - review"],
  ["", "maybe", "", "", "", "", "Zeta"],
  ["Sun", "", "no", "", "", "", ""],
  ["Moon", "reject", "x", "", "", "", ""],
];

function show(over: Partial<SheetPreviewProps> = {}) {
  const targets = over.targets ?? TARGETS;
  const headers = over.headers ?? HEADERS;
  const props: SheetPreviewProps = {
    headers,
    targets,
    context,
    dataRows: ROWS,
    headerRow: 0,
    chain: [0],
    existingTitles: new Set(["sun"]),
    dimExisting: true,
    rowPanelOpen: false,
    onRowPanel: () => {},
    needsLook: new Set(),
    done: new Set(),
    displaced: new Set(),
    words: new Map(),
    openColumn: null,
    onHeader: () => {},
    phrases: targets.map((t, i) => columnPhrase(t, headers[i] ?? "", context, 1)),
    ...over,
  };
  const view = render(<SheetPreview {...props} />);
  return { ...view, again: (more: Partial<SheetPreviewProps>) => view.rerender(<SheetPreview {...props} {...more} />) };
}

const bodyRows = () => within(screen.getByRole("table")).getAllByRole("row").slice(1);
const cell = (row: number, column: number) => bodyRows()[row].querySelector<HTMLElement>(`td[data-column='${column}']`)!;

describe("cells by target", () => {
  it.each<[string, number, number, string | null, string | null, string]>([
    // row, column, tooltip, the mark's name, the text shown
    ["a platform's status word", 0, 1, "live becomes Live", "Live", "live"],
    ["a platform's unknown word", 1, 1, "maybe isn’t a status tunewell knows. It comes in as Not marked.", "Not marked", "maybe"],
    ["a platform's blank cell", 2, 1, "Empty. Comes in as Not marked.", "Not marked", ""],
    ["a rejected mark", 3, 1, "reject becomes Reject", "Reject", "reject"],
    ["a ticked check", 0, 2, "yes comes in ticked.", "Ticked", "yes"],
    ["a check that isn't a yes", 2, 2, "no isn’t a yes. It comes in unticked.", "Not ticked", "no"],
    ["a blank check", 1, 2, "Empty. Comes in unticked.", "Not ticked", ""],
    ["a tick word", 3, 2, "x comes in ticked.", "Ticked", "x"],
  ])("%s", (_, row, column, tooltip, mark, text) => {
    show();
    const td = cell(row, column);
    expect(td.getAttribute("title")).toBe(tooltip);
    expect(within(td).getByRole("img").getAttribute("aria-label")).toBe(mark);
    expect(td.querySelector(".import-raw")?.textContent ?? "").toBe(text);
  });

  it("draws an unknown mark apart from a blank one, and a rejected one as its own", () => {
    show();
    expect(cell(1, 1).querySelector(".import-sdot-unknown")).not.toBeNull();
    expect(cell(2, 1).querySelector(".import-sdot-not_marked")).not.toBeNull();
    expect(cell(3, 1).querySelector(".import-sdot-rejected")).not.toBeNull();
  });

  it("splits list cells into chips, sets numbers to the right and dims a skipped column", () => {
    show();
    expect([...cell(0, 3).querySelectorAll(".import-cell-chip")].map((c) => c.textContent)).toEqual(["Ambient", "Calm"]);
    expect(cell(2, 3).textContent).toBe("");
    expect(cell(0, 4).className).toContain("import-num");
    expect(cell(0, 5).className).toContain("import-cell-skipped");
    expect(cell(0, 5).textContent).toBe("draft");
  });

  it.each<[string, Map<string, ListWordChoice | null>, string[]]>([
    ["an unknown word is undecided", new Map(), ["Pond5|Pond5 is Pond5|Live", "Zeta, not decided yet|Not decided yet|"]],
    ["a word made a new platform carries its own status and the tag", new Map([["zeta", { name: "Zeta" }]]), ["Pond5|Pond5 is Pond5|Live", "Zetanew||Review"]],
    ["a skipped word", new Map([["zeta", null]]), ["Pond5|Pond5 is Pond5|Live", "Zeta, skipped|Skipped|"]],
    ["a word given a platform you have", new Map([["zeta", { name: "Pond5", platformId: "p1" }]]), ["Pond5|Pond5 is Pond5|Live", "Pond5|Zeta is Pond5|Review"]],
  ])("platform list: %s", (_, words, chips) => {
    show({ words });
    const drawn = [...cell(0, 6).querySelectorAll<HTMLElement>(".import-cell-chip")].map(
      (c) => `${c.textContent}|${c.getAttribute("title") ?? ""}|${c.querySelector("[role='img']")?.getAttribute("aria-label") ?? ""}`,
    );
    expect(drawn).toEqual(chips);
  });

  it("platform list: a row without a name has its words skipped, whatever was decided", () => {
    show({ words: new Map([["zeta", { name: "Zeta" }]]) });
    const chip = cell(1, 6).querySelector<HTMLElement>(".import-cell-chip")!;
    expect([chip.textContent, chip.title]).toEqual(["Zeta, skipped", "Skipped"]);
  });

  it("platform list: a word without a status takes the column's assumed one", () => {
    show({ targets: TARGETS.map((t) => (t.kind === "platformList" ? { ...t, assumed: "pending" } : t)), words: new Map([["zeta", { name: "Zeta" }]]) });
    expect(within(cell(0, 6)).getAllByRole("img").map((i) => i.getAttribute("aria-label"))).toEqual(["Review", "Review"]);
  });
});

describe("rows", () => {
  it("dims a row without a name with its tooltip, and one already in the catalogue while those are skipped", () => {
    const { again } = show();
    expect(bodyRows().map((r) => [r.className, r.getAttribute("title")])).toEqual([
      ["", null],
      ["import-dim", "No name. This row is left out."],
      ["import-dim", null],
      ["", null],
    ]);
    expect(within(cell(2, 0)).getByText("In your catalog.")).toBeTruthy();
    expect(cell(2, 0).querySelector("[title='In your catalog']")!.textContent).toContain("in catalog");
    // Added again: not dimmed, still marked.
    again({ dimExisting: false });
    expect(bodyRows()[2].className).toBe("");
    expect(within(cell(2, 0)).getByText("In your catalog.")).toBeTruthy();
  });

  it.each<[string, string[], number[], string, string]>([
    ["a store link in the title cell", ["https://www.pond5.com/item/12345678-night-drive", ""], [0, 1], "Night Drive", "Read from the store link in this cell."],
    ["a store link in a later column", ["", "https://shop.example.com/track/low-tide"], [0, 1], "Low Tide", "Read from the store link in Link."],
    ["plain text in a later column", ["", "Dawn"], [0, 1], "Dawn", "From Link."],
  ])("a name with a note: %s", (_, row, chain, name, note) => {
    show({ headers: ["Title", "Link"], targets: [{ kind: "track", key: "title" }, { kind: "skip" }], dataRows: [row], chain });
    const td = cell(0, 0);
    expect(td.getAttribute("title")).toBe(note);
    expect(td.textContent).toBe(`${name} ${note}`);
  });

  it.each<[string, number, number, string | null]>([
    ["three rows: no line of further rows", 3, 0, null],
    ["nine rows: one more", 9, 0, "1 more row in your file"],
    ["twelve rows: four more", 12, 0, "4 more rows in your file"],
  ])("%s", (_, count, titleAt, line) => {
    const dataRows = Array.from({ length: count }, (_, i) => [`Track ${i + 1}`]);
    show({ headers: ["Name"], targets: [{ kind: "track", key: "title" }], dataRows, chain: [titleAt] });
    expect(screen.getByRole("table").getAttribute("aria-label")).toBe(`Your sheet, first ${Math.min(count, 8)} rows`);
    expect(document.querySelector(".import-more td[data-column='0']")?.textContent ?? null).toBe(line);
  });

  it("puts the further rows' line under the title column, else under the first", () => {
    const dataRows = Array.from({ length: 10 }, (_, i) => ["x", `Track ${i + 1}`]);
    const { again } = show({ headers: ["Code", "Name"], targets: [{ kind: "skip" }, { kind: "track", key: "title" }], dataRows, chain: [1] });
    expect(document.querySelector(".import-more td[data-column='1']")!.textContent).toBe("2 more rows in your file");
    again({ chain: [] });
    expect(document.querySelector(".import-more td[data-column='0']")!.textContent).toBe("2 more rows in your file");
  });

  it.each<[string, number, string, string, string]>([
    ["the names in row 2", 1, "2", "Row 2 has the column names. Change", "3"],
    ["no row of names", -1, "–", "No row has the column names. Change", "1"],
  ])("numbers the rows after %s", (_, headerRow, corner, name, first) => {
    show({ headerRow });
    const button = screen.getByRole("button", { name });
    expect(button.textContent).toBe(`${corner}▾`);
    expect(button.title).toBe("Which row has the column names");
    expect(bodyRows()[0].querySelector(".import-gutter")!.textContent).toBe(first);
  });
});

describe("headers", () => {
  const headerButton = (i: number) => document.querySelector<HTMLButtonElement>(`button[data-header='${i}']`)!;

  it("name the column, what it becomes and its state, and only a long header has a tooltip", () => {
    const long = "Release date on the distributor";
    show({
      headers: ["Title", "", long],
      targets: [{ kind: "track", key: "title" }, { kind: "skip" }, { kind: "track", key: "date" }],
      dataRows: [["Rain", "a", "2020"]],
      needsLook: new Set([1, 2]),
      displaced: new Set([1]),
      done: new Set([0]),
    });
    expect([0, 1, 2].map((i) => headerButton(i).getAttribute("aria-label"))).toEqual([
      "Title. becomes Title. Done. Change",
      "Column 2. Skipped. Needs a look: its place was taken by another column. Change",
      `${long}. becomes Date. Needs a look. Change`,
    ]);
    expect([0, 1, 2].map((i) => headerButton(i).title)).toEqual(["", "", long]);
    expect(headerButton(1).textContent).toContain("(no name)");
    expect(within(headerButton(0)).getByTitle("Done")).toBeTruthy();
    expect(document.querySelectorAll("th[data-look]").length).toBe(2);
  });

  it("keeps a displaced column at the width it had before", () => {
    const { again } = show();
    const width = () => (document.querySelectorAll("col")[2] as HTMLElement).style.width;
    const before = width();
    const skipped = TARGETS.map((t, i) => (i === 1 ? ({ kind: "skip" } as const) : t));
    const phrases = skipped.map((t, i) => columnPhrase(t, HEADERS[i], context, 1));
    again({ targets: skipped, phrases, displaced: new Set([1]), needsLook: new Set([1]) });
    expect(width()).toBe(before);
    // Skipped by choice, not displaced: the floor of a skipped column.
    again({ targets: skipped, phrases, displaced: new Set(), needsLook: new Set() });
    expect(width()).not.toBe(before);
  });

  it("one header is in the tab order; the arrows, Home and End move along them and the down arrow opens the picker", () => {
    const opened: number[] = [];
    show({ needsLook: new Set([2]), onHeader: (c) => opened.push(c) });
    const stops = () => [...document.querySelectorAll<HTMLButtonElement>("button[data-header]")].filter((b) => b.tabIndex === 0).map((b) => b.dataset.header);
    expect(stops()).toEqual(["2"]);
    headerButton(2).focus();
    fireEvent.keyDown(headerButton(2), { key: "ArrowRight" });
    expect(document.activeElement).toBe(headerButton(3));
    fireEvent.keyDown(headerButton(3), { key: "End" });
    expect(document.activeElement).toBe(headerButton(6));
    fireEvent.keyDown(headerButton(6), { key: "ArrowRight" });
    expect(document.activeElement).toBe(headerButton(6));
    fireEvent.keyDown(headerButton(6), { key: "Home" });
    fireEvent.keyDown(headerButton(0), { key: "ArrowLeft" });
    expect(document.activeElement).toBe(headerButton(0));
    expect(stops()).toEqual(["0"]);
    fireEvent.keyDown(headerButton(0), { key: "ArrowDown" });
    fireEvent.click(headerButton(4));
    expect(opened).toEqual([0, 4]);
  });

  it("the table points to the hidden hint, and an open picker marks the table and its column", () => {
    show({ openColumn: 2 });
    const table = screen.getByRole("table");
    expect(document.getElementById(table.getAttribute("aria-describedby")!)!.textContent).toBe(
      "Column headers are buttons. Use the arrow keys to move between them. Press Enter to change where a column goes.",
    );
    expect(table.className).toContain("is-focusing");
    expect([...document.querySelectorAll(".is-open")].map((el) => el.getAttribute("data-column"))).toEqual(["2", "2", "2", "2", "2"]);
    expect(headerButton(2).getAttribute("aria-expanded")).toBe("true");
  });
});
