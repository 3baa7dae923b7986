// Releases made from imported spreadsheet rows, and the undo of that. The plan is pure: it
// finds each row's releases among the existing ones (by UPC, else by the title key where
// the UPCs don't disagree) or plans new ones. The import writes in batches of 250 releases
// and keeps a record of every release it created and link it added, so the undo takes back
// exactly that even after a failure part-way.

import type { Database } from "../../shell/host";
import { placeholders, sliced } from "../../lib/batches";
import { insertBatched } from "../statuses";
import type { ReleaseKind } from "./releases";
import { releaseTitleKey } from "./releaseEdits";

export interface ReleaseImportRow {
  trackId: string;
  trackTitle: string;
  // The k-th title and the k-th UPC describe the track's k-th release.
  titles: readonly string[];
  upcs: readonly string[];
}

export interface ReleaseImportRecord {
  createdReleaseIds: string[];
  links: { releaseId: string; trackId: string }[];
}

export interface PlannedRelease {
  key: string;
  title: string;
  upc: string | null;
  kind: ReleaseKind;
}

export interface ReleaseImportPlan {
  create: PlannedRelease[];
  // releaseId: an existing release's id or a planned release's key ("new:…").
  links: { releaseId: string; trackId: string }[];
}

interface Known {
  id: string;
  upc: string;
}

export function planReleaseImport(
  rows: readonly ReleaseImportRow[],
  existing: readonly { id: string; title: string; upc: string | null }[],
): ReleaseImportPlan {
  const byUpc = new Map<string, Known>();
  const byKey = new Map<string, Known>();
  const index = (known: Known, title: string) => {
    if (known.upc) byUpc.set(known.upc, known);
    const key = releaseTitleKey(title);
    if (!byKey.has(key)) byKey.set(key, known);
  };
  for (const r of existing) index({ id: r.id, upc: (r.upc ?? "").trim() }, r.title);

  const create: (PlannedRelease & { tracks: number })[] = [];
  const planned = new Map<string, PlannedRelease & { tracks: number }>();
  const links: { releaseId: string; trackId: string }[] = [];
  const seen = new Set<string>();

  for (const row of rows) {
    const n = Math.max(row.titles.length, row.upcs.length);
    for (let k = 0; k < n; k++) {
      const title = (row.titles[k] ?? "").trim();
      const upc = (row.upcs[k] ?? "").trim();
      if (!title && !upc) continue;
      let found = upc ? byUpc.get(upc) : undefined;
      if (!found && title) {
        const candidate = byKey.get(releaseTitleKey(title));
        if (candidate && (!upc || !candidate.upc || candidate.upc === upc)) found = candidate;
      }
      if (!found) {
        const key = `new:${create.length + 1}`;
        const release = { key, title: title || row.trackTitle, upc: upc || null, kind: "album" as ReleaseKind, tracks: 0 };
        create.push(release);
        planned.set(key, release);
        found = { id: key, upc };
        if (upc) byUpc.set(upc, found);
        const titleKey = releaseTitleKey(release.title);
        if (!byKey.has(titleKey)) byKey.set(titleKey, found);
      }
      const pair = `${found.id}\u0000${row.trackId}`;
      if (seen.has(pair)) continue;
      seen.add(pair);
      links.push({ releaseId: found.id, trackId: row.trackId });
      const release = planned.get(found.id);
      if (release) release.tracks += 1;
    }
  }
  return {
    create: create.map(({ tracks, ...r }) => ({ ...r, kind: tracks === 1 ? "single" : "album" })),
    links,
  };
}

const BATCH = 250;

export interface ImportReleasesOptions {
  // Filled as the import writes, so the caller keeps what was written even if a later step fails.
  out?: ReleaseImportRecord;
  // Called before each batch and once after the last with (done, total); true stops the import.
  between?: (done: number, total: number) => boolean | Promise<boolean>;
}

export async function importReleases(db: Database, rows: readonly ReleaseImportRow[], options: ImportReleasesOptions = {}): Promise<ReleaseImportRecord> {
  const record = options.out ?? { createdReleaseIds: [], links: [] };
  if (rows.length === 0) return record;
  const existing = await db.select<{ id: string; title: string; upc: string | null }>("SELECT id, title, upc FROM releases");
  const plan = planReleaseImport(rows, existing);
  if (plan.links.length === 0) return record;

  const held = new Map<string, Set<string>>();
  for (const r of await db.select<{ release_id: string; track_id: string }>("SELECT release_id, track_id FROM release_tracks")) {
    let set = held.get(r.release_id);
    if (!set) held.set(r.release_id, (set = new Set()));
    set.add(r.track_id);
  }

  // Planned links by release, in first-seen order.
  const groups = new Map<string, string[]>();
  for (const link of plan.links) {
    let tracks = groups.get(link.releaseId);
    if (!tracks) groups.set(link.releaseId, (tracks = []));
    tracks.push(link.trackId);
  }
  const toCreate = new Map(plan.create.map((r) => [r.key, r]));
  const releases = [...groups.keys()];
  const total = releases.length;

  for (let start = 0; start < total; start += BATCH) {
    if (await options.between?.(start, total)) return record;
    const batch = releases.slice(start, start + BATCH);

    const ids = new Map<string, string>();
    const fresh: (string | null)[][] = [];
    for (const key of batch) {
      const planned = toCreate.get(key);
      if (!planned) continue;
      const id = crypto.randomUUID();
      ids.set(key, id);
      fresh.push([id, planned.title, planned.kind, planned.upc]);
    }
    await insertBatched(db, "INSERT INTO releases (id, title, kind, upc) VALUES", "(?, ?, ?, ?)", 4, fresh);
    record.createdReleaseIds.push(...fresh.map((r) => r[0] as string));

    const linkRows: (string | number)[][] = [];
    const added: { releaseId: string; trackId: string }[] = [];
    const touched: string[] = [];
    for (const key of batch) {
      const releaseId = ids.get(key) ?? key;
      let have = held.get(releaseId);
      if (!have) held.set(releaseId, (have = new Set()));
      let gained = false;
      for (const trackId of groups.get(key) ?? []) {
        if (have.has(trackId)) continue;
        have.add(trackId);
        linkRows.push([releaseId, trackId, have.size]);
        added.push({ releaseId, trackId });
        gained = true;
      }
      if (gained && !ids.has(key)) touched.push(releaseId);
    }
    await insertBatched(db, "INSERT OR IGNORE INTO release_tracks (release_id, track_id, position) VALUES", "(?, ?, ?)", 3, linkRows);
    record.links.push(...added);
    for (const slice of sliced(touched)) {
      await db.execute(`UPDATE releases SET updated_at = datetime('now') WHERE id IN (${placeholders(slice.length)})`, slice);
    }
  }
  await options.between?.(total, total);
  return record;
}

export async function undoImportReleases(db: Database, record: ReleaseImportRecord): Promise<void> {
  const created = new Set(record.createdReleaseIds);
  const older = new Map<string, string[]>();
  for (const link of record.links) {
    if (created.has(link.releaseId)) continue;
    let tracks = older.get(link.releaseId);
    if (!tracks) older.set(link.releaseId, (tracks = []));
    tracks.push(link.trackId);
  }
  for (const [releaseId, trackIds] of older) {
    for (const slice of sliced(trackIds, 29999)) {
      await db.execute(`DELETE FROM release_tracks WHERE release_id = ? AND track_id IN (${placeholders(slice.length)})`, [releaseId, ...slice]);
    }
  }
  for (const slice of sliced(record.createdReleaseIds)) {
    await db.execute(`DELETE FROM release_tracks WHERE release_id IN (${placeholders(slice.length)})`, slice);
    await db.execute(`DELETE FROM releases WHERE id IN (${placeholders(slice.length)})`, slice);
  }
}
