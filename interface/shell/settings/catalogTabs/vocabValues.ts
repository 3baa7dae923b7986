// Adding values to a vocabulary list: which parts of a comma-separated text are refused,
// and why.

import { translate } from "../../texts";

// Values compare by their lower-cased Latin letters and digits; a value with none of those
// (one written only in Cyrillic, say) never counts as already present.
export function valueIdentity(value: string): string {
  return value.toLowerCase().replace(/[^a-z0-9]/g, "");
}

export function otherGenreList(listId: string): "genre" | "subgenre" | null {
  if (listId === "genre") return "subgenre";
  if (listId === "subgenre") return "genre";
  return null;
}

export interface AddOutcome {
  added: string[];
  refused: string[];
}

// `known`: the list's built-in, own and in-use values; `otherValues`: the built-in and own
// values of the other genre list, when there is one.
export function addValues(text: string, listId: string, known: readonly string[], otherValues: readonly string[]): AddOutcome {
  const seen = [...known];
  const added: string[] = [];
  const refused: string[] = [];
  const other = otherGenreList(listId);
  const otherSet = new Set(otherValues.map((v) => v.trim().toLowerCase()));
  for (const part of text.split(",").map((p) => p.trim()).filter(Boolean)) {
    const id = valueIdentity(part);
    const twin = id ? seen.find((v) => valueIdentity(v) === id) : undefined;
    if (twin !== undefined) {
      refused.push(twin === part ? translate("“{p}” is already here", { p: part }) : translate("“{p}” is already here as “{twin}”", { p: part, twin }));
    } else if (other && otherSet.has(part.toLowerCase())) {
      refused.push(translate("“{p}” is already in {list}", { p: part, list: translate(other === "genre" ? "Genre" : "Subgenre") }));
    } else {
      added.push(part);
      seen.push(part);
    }
  }
  return { added, refused };
}

// The flash after adding: nothing when every part went in.
export function addFlash({ added, refused }: AddOutcome): string | null {
  if (refused.length === 0) return null;
  const head = added.length > 0 ? translate("Added {n}. ", { n: added.length }) : "";
  return head + translate("Not added: {list}.", { list: refused.join("; ") });
}
