// The track card's plain field writes. Each is one UPDATE that also sets updated_at; none
// stamps touched_at (the card's edit wrapper stamps when its snapshots really differ).

import type { Database } from "../../shell/host";
import { yearOf } from "../../lib/dates";
import { recordFormerTitle, setTrackDurations, setTrackStems, type DatePrecision } from "../store";

const textOrNull = (v: string | null | undefined) => {
  const t = (v ?? "").trim();
  return t === "" ? null : t;
};

export interface TrackBasics {
  title: string;
  catalogDate: string | null;
  datePrecision: DatePrecision | null;
  bpm: string | null;
  // Left as stored when absent.
  musicalKey?: string | null;
}

export async function saveTrackBasics(db: Database, trackId: string, basics: TrackBasics): Promise<void> {
  await recordFormerTitle(db, trackId, basics.title);
  const hasDate = basics.catalogDate !== null && basics.catalogDate !== undefined;
  const sets = ["title = ?", "catalog_date = ?", "catalog_date_precision = ?", "year = ?", "bpm = ?"];
  const values: (string | number | null)[] = [
    basics.title.trim(),
    basics.catalogDate,
    hasDate ? (basics.datePrecision ?? null) : null,
    yearOf(basics.catalogDate),
    textOrNull(basics.bpm),
  ];
  if (basics.musicalKey !== undefined) {
    sets.push("musical_key = ?");
    values.push(textOrNull(basics.musicalKey));
  }
  await db.execute(`UPDATE tracks SET ${sets.join(", ")}, updated_at = datetime('now') WHERE id = ?`, [...values, trackId]);
}

export async function setDescription(db: Database, trackId: string, text: string): Promise<void> {
  await db.execute("UPDATE tracks SET description = ?, updated_at = datetime('now') WHERE id = ?", [textOrNull(text), trackId]);
}

export async function setNotes(db: Database, trackId: string, text: string): Promise<void> {
  await db.execute("UPDATE tracks SET notes = ?, updated_at = datetime('now') WHERE id = ?", [textOrNull(text), trackId]);
}

export async function setCodes(db: Database, trackId: string, codes: { isrc: string | null; iswc: string | null }): Promise<void> {
  await db.execute("UPDATE tracks SET isrc = ?, iswc = ?, updated_at = datetime('now') WHERE id = ?", [
    textOrNull(codes.isrc),
    textOrNull(codes.iswc),
    trackId,
  ]);
}

export interface TrackMetadata {
  genre: readonly string[];
  subgenre: readonly string[];
  mood: readonly string[];
  theme: readonly string[];
}

export async function setMetadata(db: Database, trackId: string, meta: TrackMetadata): Promise<void> {
  const joined = (values: readonly string[]) => (values.length ? values.join(", ") : null);
  await db.execute(
    "UPDATE tracks SET genre = ?, subgenre = ?, mood = ?, theme = ?, updated_at = datetime('now') WHERE id = ?",
    [joined(meta.genre), joined(meta.subgenre), joined(meta.mood), joined(meta.theme), trackId],
  );
}

// Lengths normalised to ", " between them; dates, dashes and words without digits drop out.
export const setDurations = setTrackDurations;

export const setStems = setTrackStems;
