// What the tour says: the facts it reads from the wizard and the file, which cards apply,
// and each card's title and text.

import { translate, translatePlural } from "../../shell/texts";
import { statusLabels, type Status } from "../../catalogue/statuses";
import { statusWords } from "../cells";
import { targetLabel, type ImportTarget, type MapContext } from "../columns";
import type { DuplicatePolicy } from "../importengine";

export type TourCard = "result" | "already" | "rows" | "head" | "platform" | "list" | "yellow" | "pick" | "import";

export interface PlatformExample {
  column: number;
  col: string;
  name: string;
  // The two most frequent status words, each as first written, with its status.
  pairs: { word: string; status: Status }[];
}

export interface ListExample {
  column: number;
  kind: "list" | "field";
  col: string;
  name: string;
}

export interface TourFacts {
  insert: number;
  listName: string;
  already: number;
  policy: DuplicatePolicy;
  titleCol: string | null;
  platform: PlatformExample | null;
  list: ListExample | null;
  // Columns not looked at yet, in look-list order.
  undone: readonly number[];
}

export interface TourInput {
  insert: number;
  listName: string;
  // Tracks already in the catalogue; counts only with a title column.
  inCatalog: number;
  policy: DuplicatePolicy;
  // The title column, or −1.
  titleColumn: number;
  // Named rows, or every data row without a title column.
  rows: readonly (readonly string[])[];
  targets: readonly ImportTarget[];
  context: MapContext;
  undone: readonly number[];
  columnName(column: number): string;
}

function platformExample(input: TourInput): PlatformExample | null {
  for (const [column, target] of input.targets.entries()) {
    if (target.kind !== "platform") continue;
    const counts = new Map<string, { word: string; n: number; status: Status }>();
    for (const row of input.rows) {
      const cell = (row[column] ?? "").trim();
      const known = statusWords.get(cell.toLowerCase());
      if (cell === "" || !known) continue;
      const seen = counts.get(cell.toLowerCase());
      if (seen) seen.n++;
      else counts.set(cell.toLowerCase(), { word: cell, n: 1, status: known.status });
    }
    if (counts.size === 0) continue;
    // A stable sort keeps the first-seen word ahead on a tie.
    const pairs = [...counts.values()].sort((a, b) => b.n - a.n).slice(0, 2);
    return { column, col: input.columnName(column), name: target.name, pairs: pairs.map(({ word, status }) => ({ word, status })) };
  }
  return null;
}

function listExample(input: TourInput): ListExample | null {
  const isList = (t: ImportTarget) => t.kind === "vocab" || t.kind === "newVocab" || (t.kind === "track" && t.key === "tags");
  const isField = (t: ImportTarget) => t.kind === "field" || t.kind === "newField";
  for (const [kind, test] of [["list", isList], ["field", isField]] as const) {
    const column = input.targets.findIndex(test);
    if (column >= 0) return { column, kind, col: input.columnName(column), name: targetLabel(input.targets[column], input.context) };
  }
  return null;
}

export function tourFacts(input: TourInput): TourFacts {
  const hasTitle = input.titleColumn >= 0;
  return {
    insert: input.insert,
    listName: input.listName,
    already: hasTitle ? input.inCatalog : 0,
    policy: input.policy,
    titleCol: hasTitle ? input.columnName(input.titleColumn) : null,
    platform: platformExample(input),
    list: listExample(input),
    undone: input.undone,
  };
}

// The cards that apply, in their order; the opening card stands before them.
export function tourCards(f: TourFacts): TourCard[] {
  const cards: (TourCard | false)[] = [
    "result",
    f.already > 0 && "already",
    "rows",
    "head",
    f.platform !== null && "platform",
    f.list !== null && "list",
    f.undone.length > 0 && "yellow",
    f.undone.length > 0 && "pick",
    "import",
  ];
  return cards.filter((c): c is TourCard => c !== false);
}

const sentences = (...parts: string[]) => parts.filter((p) => p !== "").join(" ");

const alreadyNow: Record<DuplicatePolicy, [string, string]> = {
  fill: [
    "Right now its empty fields are filled in from the file. Click Change to skip it or to add it again.",
    "Right now their empty fields are filled in from the file. Click Change to skip them or to add them again.",
  ],
  add: [
    "Right now it is added again as a new track. Click Change to skip it or to fill in its empty fields.",
    "Right now they are added again as new tracks. Click Change to skip them or to fill in their empty fields.",
  ],
  skip: [
    "Right now it is skipped, and its row is grey. Click Change to fill in its empty fields or to add it again.",
    "Right now they are skipped, and their rows are grey. Click Change to fill in their empty fields or to add them again.",
  ],
};

export function openingCard(): { title: string; text: string } {
  return { title: translate("This is the import window."), text: translate("Let me show you what is what. After that it is all simple.") };
}

export function cardText(card: TourCard, f: TourFacts): { title: string; text: string } {
  const one = (n: number, a: string, b: string) => translate(n === 1 ? a : b);
  switch (card) {
    case "result":
      return {
        title: translate("How many tracks, and where."),
        text: sentences(
          f.insert === 0
            ? translate("The file has no new tracks. The list for them is {list}.", { list: f.listName })
            : translatePlural(f.insert, "The file has {n} new track. It goes to the list {list}.", "The file has {n} new tracks. They go to the list {list}.", { list: f.listName }),
          translate("Click Change list to pick another list or make a new one."),
        ),
      };
    case "already":
      return {
        title: one(f.already, "This track is already there.", "These tracks are already there."),
        text: sentences(
          translatePlural(f.already, "{n} track from the file is already in your catalog.", "{n} tracks from the file are already in your catalog."),
          one(f.already, ...alreadyNow[f.policy]),
        ),
      };
    case "rows":
      return {
        title: translate("This is your sheet."),
        text: sentences(
          translate("These are the first rows of the file, as they are. Each row becomes a track."),
          f.titleCol === null ? translate("No column gives the name yet.") : translate("The name comes from the {col} column.", { col: f.titleCol }),
        ),
      };
    case "head":
      return {
        title: translate("Here your sheet meets tunewell."),
        text: translate(
          "On top is the column name from your sheet. Under it is what it becomes in tunewell. tunewell worked out almost all of it by itself.",
        ),
      };
    case "platform": {
      const p = f.platform;
      const pairs = (p?.pairs ?? []).map((x) => translate("{word} is {status}", { word: x.word, status: translate(statusLabels[x.status].english) })).join(", ");
      return {
        title: translate("For example, a platform."),
        text: sentences(
          translate("The {col} column became the platform {name}.", { col: p?.col ?? "", name: p?.name ?? "" }),
          pairs === "" ? translate("Your marks became its dots.") : translate("Your marks became its dots: {pairs}.", { pairs }),
          translate("The same goes for every platform in the file."),
        ),
      };
    }
    case "list": {
      const l = f.list;
      return l?.kind === "field"
        ? { title: translate("Or a field."), text: translate("The {col} column became the {name} field on the track card.", { col: l.col, name: l.name }) }
        : {
            title: translate("Or a list."),
            text: translate("The {col} column became the {name} list. Each word is a separate tag on the track card. Later you can search and pick tracks by them.", {
              col: l?.col ?? "",
              name: l?.name ?? "",
            }),
          };
    }
    case "yellow":
      return {
        title: translate("Yellow means your decision is needed."),
        text: translatePlural(
          f.undone.length,
          "In this column tunewell is not sure. Look at it yourself. The Look at {n} column button takes you to it.",
          "In these {n} columns tunewell is not sure. Look at them yourself. The Look at {n} columns button takes you through them one by one.",
        ),
      };
    case "pick":
      return {
        title: translate("Choose what the column becomes."),
        text: sentences(
          translate("tunewell suggests an option and says why."),
          f.undone.length === 1 ? translate("Pick the right one, then click Finish.") : translate("Pick the right one, and Next column opens the next yellow column."),
          translate("Any other column changes the same way: click its name."),
        ),
      };
    case "import":
      return {
        title: translate("Import."),
        text: sentences(
          f.undone.length > 0
            ? translate("When no yellow columns are left, the button turns yellow. Click it, and the tracks appear in your catalog.")
            : translate("All columns are worked out. Click Import, and the tracks appear in your catalog."),
          translate("You can open this guide again with the “?” button."),
        ),
      };
  }
}
