// The card's edit buffers, filled from a load and changed by typing, and the two small rules
// of the title, tempo and key row.

import { translate } from "../../shell/texts";
import type { TrackDetail } from "../store";
import type { Categories } from "./cardEdits";
import { splitValues, type CardData } from "./cardLoad";

export interface Buffers {
  title: string;
  catalogNo: string;
  bpm: string;
  musicalKey: string;
  description: string;
  notes: string;
  isrc: string;
  iswc: string;
  categories: Categories;
  // Values of the other vocabulary lists and custom text fields, by list id.
  attrs: Record<string, string[]>;
  texts: Record<string, string>;
}

export const categoriesOf = (t: TrackDetail): Categories => ({
  genre: splitValues(t.genre),
  subgenre: splitValues(t.subgenre),
  mood: splitValues(t.mood),
  theme: splitValues(t.theme),
});

export const buffersOf = (d: CardData): Buffers => ({
  title: d.track.title ?? "",
  catalogNo: d.track.catalogNo ?? "",
  bpm: d.track.bpm ?? "",
  musicalKey: d.track.musicalKey ?? "",
  description: d.track.description ?? "",
  notes: d.track.notes ?? "",
  isrc: d.track.isrc ?? "",
  iswc: d.track.iswc ?? "",
  categories: categoriesOf(d.track),
  attrs: { ...d.attributes },
  texts: Object.fromEntries(Object.entries(d.attributes).map(([k, v]) => [k, v[0] ?? ""])),
});

// Only digits and "-", at most seven characters.
export const bpmFilter = (text: string) => text.replace(/[^0-9-]/g, "").slice(0, 7);

// The undo text of a save of the title, BPM and key together. A first title given to an
// untitled track reads as a rename from nothing.
export function basicsAction(stored: TrackDetail, title: string, key: string): string {
  const was = (stored.title ?? "").trim();
  const now = title.trim();
  if (now !== was) return was ? translate("Renamed “{was}” to “{title}”", { was, title: now }) : translate("Named the track “{title}”", { title: now });
  if (key.trim() !== (stored.musicalKey ?? "").trim()) return translate("Changed Key");
  return translate("Changed BPM");
}

