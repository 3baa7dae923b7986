// The picker's notes: what will happen to the cells of the open column that don't read as
// its target wants, where names come from store links, and which rows go to the board.

import { translate, translatePlural } from "../../shell/texts";
import { isStatusCell, stageFromCell } from "../cells";
import { countLinkTitles, countUnreadable, type ImportTarget, type MapContext } from "../columns";

export interface NotesInput {
  column: number;
  target: ImportTarget;
  // The title chain, and the rows that come in (named rows; all data rows without a title).
  chain: readonly number[];
  named: readonly (readonly string[])[];
  context: MapContext;
}

const quoted = (word: string) => translate("“{word}”", { word });

// One word, or up to three joined as alternatives, with the rest counted.
function sayWords(words: readonly string[]): string {
  if (words.length === 1) return quoted(words[0]);
  const first = words.slice(0, 3).map(quoted);
  if (words.length > 3) return translate("{list} or {n} more", { list: first.join(", "), n: words.length - 3 });
  return translate("{list} or {last}", { list: first.slice(0, -1).join(", "), last: first[first.length - 1] });
}

const UNREADABLE: Record<string, [string, string]> = {
  date: ["{n} cell isn’t a date", "{n} cells aren’t dates"],
  year: ["{n} cell isn’t a year", "{n} cells aren’t years"],
  bpm: ["{n} cell isn’t a BPM number", "{n} cells aren’t BPM numbers"],
};

export function pickerNotes(p: NotesInput): string {
  const { column: c, target, named } = p;
  const notes: string[] = [];
  const cells = named.map((row) => (row[c] ?? "").trim()).filter((x) => x !== "");
  if (target.kind === "platform") {
    const odd = cells.filter((x) => !isStatusCell(x));
    if (odd.length > 0) {
      const n = odd.length;
      notes.push(
        translatePlural(n, "{n} cell says {say}.", "{n} cells say {say}.", { say: sayWords([...new Set(odd)]) }),
        translatePlural(n, "It comes in as Not marked.", "They come in as Not marked."),
        translatePlural(n, "Change it after the import with the brush.", "Change them after the import with the brush."),
      );
    }
  }
  if (target.kind === "track" && UNREADABLE[target.key]) {
    const n = countUnreadable(named, c, target);
    if (n > 0) {
      const [one, many] = UNREADABLE[target.key];
      notes.push(translatePlural(n, one, many) + ".", translatePlural(n, "It comes in empty.", "They come in empty."));
    }
  }
  if (p.chain[0] === c) {
    const links = countLinkTitles(named, p.chain);
    if (links.count > 0) {
      notes.push(
        translatePlural(links.count, "{n} name is read from store links, like “{example}”.", "{n} names are read from store links, like “{example}”.", {
          example: links.example ?? "",
        }),
      );
    }
  }
  if (target.kind === "track" && target.key === "stage") {
    const board = cells.filter((x) => stageFromCell(x, p.context.stageNames).stage === "in_progress");
    if (board.length > 0) {
      const words = [...new Set(board)].slice(0, 3).join(", ");
      notes.push(translatePlural(board.length, "{n} track goes to In progress: {words}.", "{n} tracks go to In progress: {words}.", { words }), translate("The rest go to the catalog."));
    }
  }
  return notes.join(" ");
}
