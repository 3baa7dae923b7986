// Releases as the main window reads them: the records, their links to tracks, the display
// order and the automatic kind that follows the linked tracks' count and lengths. The writes
// adding tracks needs are in releaseWrites.

import type { Database } from "../../shell/host";
import { currentLocale } from "../../shell/texts";
import type { DatePrecision } from "../store";

export type ReleaseKind = "album" | "ep" | "single" | "pack";
export const releaseKinds: readonly ReleaseKind[] = ["album", "ep", "single", "pack"];

export interface Release {
  id: string;
  title: string;
  kind: ReleaseKind;
  releasedBy: string | null;
  releaseDate: string | null;
  datePrecision: DatePrecision | null;
  link: string | null;
  upc: string | null;
  kindManual: boolean;
}

export interface ReleaseLink {
  releaseId: string;
  trackId: string;
  position: number;
  isrc: string | null;
}

const isKind = (v: unknown): v is ReleaseKind => typeof v === "string" && (releaseKinds as readonly string[]).includes(v);
const isPrecision = (v: unknown): v is DatePrecision => v === "day" || v === "month" || v === "year";

interface ReleaseRow {
  id: string;
  title: string;
  kind: string | null;
  released_by: string | null;
  release_date: string | null;
  release_date_precision: string | null;
  link: string | null;
  upc: string | null;
  kind_manual: number | null;
}

// Dated releases first, the later date first (compared as stored text); then by title.
export function sortReleases(releases: readonly Release[]): Release[] {
  const collator = new Intl.Collator(currentLocale());
  return [...releases].sort((a, b) => {
    if (a.releaseDate && b.releaseDate) {
      if (a.releaseDate !== b.releaseDate) return a.releaseDate < b.releaseDate ? 1 : -1;
    } else if (a.releaseDate) return -1;
    else if (b.releaseDate) return 1;
    return collator.compare(a.title, b.title);
  });
}

export async function loadReleases(db: Database): Promise<Release[]> {
  const rows = await db.select<ReleaseRow>(
    "SELECT id, title, kind, released_by, release_date, release_date_precision, link, upc, kind_manual FROM releases",
  );
  return sortReleases(
    rows.map((r) => ({
      id: r.id,
      title: r.title,
      kind: isKind(r.kind) ? r.kind : "album",
      releasedBy: r.released_by,
      releaseDate: r.release_date,
      datePrecision: isPrecision(r.release_date_precision) ? r.release_date_precision : null,
      link: r.link,
      upc: r.upc,
      kindManual: Number(r.kind_manual ?? 0) !== 0,
    })),
  );
}

export async function loadReleaseLinks(db: Database): Promise<ReleaseLink[]> {
  const rows = await db.select<{ release_id: string; track_id: string; position: number; isrc: string | null }>(
    "SELECT release_id, track_id, position, isrc FROM release_tracks ORDER BY release_id, position, rowid",
  );
  return rows.map((r) => ({ releaseId: r.release_id, trackId: r.track_id, position: Number(r.position), isrc: r.isrc }));
}

// Seconds of a length text: "215", "3:35", "1:02:03"; null for anything else.
export function parseDuration(text: string | null | undefined): number | null {
  const t = (text ?? "").trim();
  if (t === "") return null;
  if (/^[0-9]+$/.test(t)) return Number(t);
  const parts = t.split(":");
  if ((parts.length === 2 || parts.length === 3) && parts.every((p) => /^[0-9]+$/.test(p))) {
    return parts.reduce((total, p) => total * 60 + Number(p), 0);
  }
  return null;
}

// The kind a release's tracks suggest: one length per linked track (null when unknown).
export function autoReleaseKind(lengths: readonly (number | null)[]): ReleaseKind | null {
  if (lengths.length === 0) return null;
  const n = lengths.length;
  const total = lengths.reduce<number>((sum, l) => sum + (l ?? 0), 0);
  if (n >= 7 || total >= 1800) return "album";
  if (n >= 4 || lengths.some((l) => l !== null && l >= 600)) return "ep";
  return "single";
}

// Releases with the automatic kind applied where the user did not pick one by hand; the
// stored kind is not rewritten.
export function releasesAsShown(
  releases: readonly Release[],
  links: readonly ReleaseLink[],
  lengthOf: (trackId: string) => number | null,
): Release[] {
  const byRelease = new Map<string, (number | null)[]>();
  for (const l of links) {
    const list = byRelease.get(l.releaseId) ?? [];
    list.push(lengthOf(l.trackId));
    byRelease.set(l.releaseId, list);
  }
  return releases.map((r) => {
    if (r.kindManual) return r;
    const auto = autoReleaseKind(byRelease.get(r.id) ?? []);
    return auto && auto !== r.kind ? { ...r, kind: auto } : r;
  });
}
