// Row snapshots for undo. The catalogue has no transactions, so undo works on copies of
// rows: the rows of some records with every row of every table that refers to them (read
// before a deletion, inserted again on undo), and one track's row with its dependent rows
// (taken before and after an edit, so the difference can be undone or redone). Dependent
// tables are found from the schema itself, so a table a later schema step adds is covered.

import type { Database } from "../../shell/host";
import { mapMovedPath, placeMoveCount } from "../../files/storage";
import { placeholders, sliced } from "../../lib/batches";

export type Row = Record<string, unknown>;
type Bound = string | number | null;

export interface RowSnapshot {
  // Parent table first, then its dependents.
  tables: { table: string; rows: Row[] }[];
}

export interface TrackSnapshotPart {
  table: string;
  // The column that refers to the track.
  column: string;
  // Primary-key columns in key order, or every column when the table has no key.
  key: string[];
  rows: Row[];
}

export interface TrackSnapshot {
  trackId: string;
  track: Row | null;
  parts: TrackSnapshotPart[];
  // Folder moves recorded when the snapshot was taken.
  movesAt: number;
}

export interface SnapshotDiff {
  columns: string[];
  tables: string[];
}

export interface TrackChange {
  before: TrackSnapshot;
  after: TrackSnapshot;
  change: SnapshotDiff;
}

// Names come from the schema, never from input, but are still quoted as identifiers.
const ident = (name: string) => `"${name.replace(/"/g, '""')}"`;

// Bridges bind only null, text and numbers.
function bound(v: unknown): Bound {
  if (v === null || v === undefined) return null;
  if (typeof v === "number" || typeof v === "string") return v;
  if (typeof v === "boolean") return v ? 1 : 0;
  return JSON.stringify(v);
}

// ---- schema discovery ----

interface Dependent {
  table: string;
  column: string;
}

// Every other table whose foreign keys point at the table, alphabetically; the first such
// key's column refers to it. Only direct dependents count.
export async function findDependents(db: Database, table: string): Promise<Dependent[]> {
  const tables = await db.select<{ name: string }>(
    "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name",
  );
  const out: Dependent[] = [];
  for (const { name } of tables) {
    if (name === table) continue;
    const keys = await db.select<{ target: string; col: string }>(
      'SELECT "table" AS target, "from" AS col FROM pragma_foreign_key_list(?)',
      [name],
    );
    const hit = keys.find((k) => k.target.toLowerCase() === table.toLowerCase());
    if (hit) out.push({ table: name, column: hit.col });
  }
  return out;
}

async function readKey(db: Database, table: string): Promise<{ key: string[]; primary: boolean }> {
  const cols = await db.select<{ name: string; pk: number }>("SELECT name, pk FROM pragma_table_info(?)", [table]);
  const pk = cols.filter((c) => Number(c.pk) > 0).sort((a, b) => Number(a.pk) - Number(b.pk));
  return pk.length ? { key: pk.map((c) => c.name), primary: true } : { key: cols.map((c) => c.name), primary: false };
}

// Per handle, since a handle's schema doesn't change while it is open. A failed read is
// forgotten so the next call tries again.
function cachedPerHandle<T>(): (db: Database, key: string, read: () => Promise<T>) => Promise<T> {
  const caches = new WeakMap<Database, Map<string, Promise<T>>>();
  return (db, key, read) => {
    let cache = caches.get(db);
    if (!cache) caches.set(db, (cache = new Map()));
    const hit = cache.get(key);
    if (hit) return hit;
    const p = read();
    cache.set(key, p);
    p.catch(() => {
      if (cache.get(key) === p) cache.delete(key);
    });
    return p;
  };
}

const keyCache = cachedPerHandle<{ key: string[]; primary: boolean }>();
const trackPartsCache = cachedPerHandle<{ table: string; column: string; key: string[] }[]>();

function trackDependents(db: Database) {
  return trackPartsCache(db, "tracks", async () => {
    const deps = await findDependents(db, "tracks");
    const out: { table: string; column: string; key: string[] }[] = [];
    for (const d of deps) out.push({ ...d, key: (await keyCache(db, d.table, () => readKey(db, d.table))).key });
    return out;
  });
}

// ---- row snapshots ----

async function rowsWhereIn(db: Database, table: string, column: string, ids: readonly string[]): Promise<Row[]> {
  const out: Row[] = [];
  for (const slice of sliced(ids)) {
    out.push(
      ...(await db.select<Row>(`SELECT * FROM ${ident(table)} WHERE ${ident(column)} IN (${placeholders(slice.length)})`, [...slice])),
    );
  }
  return out;
}

export async function snapshotRows(db: Database, table: string, ids: readonly string[]): Promise<RowSnapshot> {
  if (ids.length === 0) return { tables: [] };
  const tables: RowSnapshot["tables"] = [{ table, rows: await rowsWhereIn(db, table, "id", ids) }];
  for (const dep of await findDependents(db, table)) {
    tables.push({ table: dep.table, rows: await rowsWhereIn(db, dep.table, dep.column, ids) });
  }
  return { tables };
}

export const snapshotTrackRows = (db: Database, ids: readonly string[]) => snapshotRows(db, "tracks", ids);
export const snapshotPlatformRows = (db: Database, ids: readonly string[]) => snapshotRows(db, "platforms", ids);
export const snapshotReleaseRows = (db: Database, releaseId: string) => snapshotRows(db, "releases", [releaseId]);

// The group's row, then its platforms with everything that hangs on them.
export async function snapshotGroupRows(db: Database, groupId: string): Promise<RowSnapshot> {
  const group = await db.select<Row>("SELECT * FROM platform_groups WHERE id = ?", [groupId]);
  const platforms = await db.select<{ id: string }>("SELECT id FROM platforms WHERE group_id = ?", [groupId]);
  const rest = await snapshotPlatformRows(db, platforms.map((p) => p.id));
  return { tables: [{ table: "platform_groups", rows: group }, ...rest.tables] };
}

// The list's row, then its tracks with everything that hangs on them (deleting a list
// deletes its tracks), then the list's platform links.
export async function snapshotListRows(db: Database, listId: string): Promise<RowSnapshot> {
  const list = await db.select<Row>("SELECT * FROM lists WHERE id = ?", [listId]);
  const tracks = await db.select<{ id: string }>("SELECT id FROM tracks WHERE list_id = ?", [listId]);
  const trackRows = await snapshotTrackRows(db, tracks.map((t) => t.id));
  const links = await db.select<Row>("SELECT * FROM list_platforms WHERE list_id = ?", [listId]);
  return { tables: [{ table: "lists", rows: list }, ...trackRows.tables, { table: "list_platforms", rows: links }] };
}

// Inserts every row of the snapshot again, parents first, with their old ids and times,
// at most 30,000 bound values a statement. A row whose key is already there is skipped,
// so a restore that stopped part-way can simply be run again.
export async function restoreRows(db: Database, snapshot: RowSnapshot): Promise<void> {
  for (const { table, rows } of snapshot.tables) {
    if (rows.length === 0) continue;
    const columns = Object.keys(rows[0]);
    if (columns.length === 0) continue;
    const { key, primary } = await keyCache(db, table, () => readKey(db, table));
    const conflict = primary ? `ON CONFLICT (${key.map(ident).join(", ")}) DO NOTHING` : "ON CONFLICT DO NOTHING";
    const perStatement = Math.max(1, Math.floor(30000 / columns.length));
    const rowText = `(${placeholders(columns.length)})`;
    for (const slice of sliced(rows, perStatement)) {
      await db.execute(
        `INSERT INTO ${ident(table)} (${columns.map(ident).join(", ")}) VALUES ${slice.map(() => rowText).join(", ")} ${conflict}`,
        slice.flatMap((r) => columns.map((c) => bound(r[c]))),
      );
    }
  }
}

// ---- track snapshots ----

export async function snapshotTrack(db: Database, trackId: string): Promise<TrackSnapshot> {
  const deps = await trackDependents(db);
  const rows = await db.select<Row>("SELECT * FROM tracks WHERE id = ?", [trackId]);
  const parts: TrackSnapshotPart[] = [];
  for (const d of deps) {
    const partRows = await db.select<Row>(`SELECT * FROM ${ident(d.table)} WHERE ${ident(d.column)} = ?`, [trackId]);
    parts.push({ table: d.table, column: d.column, key: d.key, rows: partRows });
  }
  return { trackId, track: rows[0] ?? null, parts, movesAt: placeMoveCount() };
}

// Never counted as changes: they move with every write.
const IGNORED = new Set(["updated_at", "touched_at"]);

export function rowSignature(row: Row): string {
  return JSON.stringify(
    Object.keys(row)
      .filter((k) => !IGNORED.has(k))
      .sort()
      .map((k) => [k, row[k] ?? null]),
  );
}

const sameValue = (a: unknown, b: unknown) => JSON.stringify(a ?? null) === JSON.stringify(b ?? null);

function signatures(rows: readonly Row[]): string {
  return JSON.stringify(rows.map(rowSignature).sort());
}

export function diffTrackSnapshots(before: TrackSnapshot, after: TrackSnapshot): SnapshotDiff | null {
  const columns: string[] = [];
  if (before.track && after.track) {
    for (const c of Object.keys(after.track)) {
      if (!IGNORED.has(c) && !sameValue(after.track[c], before.track[c])) columns.push(c);
    }
  }
  const tables: string[] = [];
  for (const part of after.parts) {
    const earlier = before.parts.find((p) => p.table === part.table);
    if (signatures(part.rows) !== signatures(earlier?.rows ?? [])) tables.push(part.table);
  }
  return columns.length || tables.length ? { columns, tables } : null;
}

function rewriteSnapshot(s: TrackSnapshot, n: number): TrackSnapshot {
  const rewrite = (row: Row): Row =>
    Object.fromEntries(Object.entries(row).map(([k, v]) => [k, typeof v === "string" ? mapMovedPath(v, n) : v]));
  return {
    ...s,
    track: s.track && rewrite(s.track),
    parts: s.parts.map((p) => ({ ...p, rows: p.rows.map(rewrite) })),
  };
}

const keyOf = (row: Row, key: readonly string[]) => JSON.stringify(key.map((k) => row[k] ?? null));

async function deleteByKey(db: Database, table: string, key: readonly string[], row: Row): Promise<void> {
  await db.execute(
    `DELETE FROM ${ident(table)} WHERE ${key.map((k) => `${ident(k)} IS ?`).join(" AND ")}`,
    key.map((k) => bound(row[k])),
  );
}

async function writeRow(db: Database, table: string, row: Row): Promise<void> {
  const columns = Object.keys(row);
  await db.execute(
    `INSERT OR REPLACE INTO ${ident(table)} (${columns.map(ident).join(", ")}) VALUES (${placeholders(columns.length)})`,
    columns.map((c) => bound(row[c])),
  );
}

// Writes the target's state back over the current one, limited to what the change names.
// With onlyUnchanged it is a three-way merge: whatever changed since `current` was taken
// (by the user or anything else) is left as it is now.
export async function applyTrackSnapshot(
  db: Database,
  targetIn: TrackSnapshot,
  currentIn: TrackSnapshot,
  change: SnapshotDiff,
  { onlyUnchanged = false }: { onlyUnchanged?: boolean } = {},
): Promise<void> {
  let target = targetIn;
  let current = currentIn;
  const n = Math.max(target.movesAt, current.movesAt);
  if (placeMoveCount() > n) {
    target = rewriteSnapshot(target, n);
    current = rewriteSnapshot(current, n);
  }
  const trackId = target.trackId;
  let live: TrackSnapshot | null = null;
  if (onlyUnchanged) {
    live = await snapshotTrack(db, trackId);
    if (!live.track) return;
  } else {
    const exists = await db.select<{ id: string }>("SELECT id FROM tracks WHERE id = ?", [trackId]);
    if (exists.length === 0) return;
  }

  const targetRow = target.track;
  if (targetRow) {
    const sets: string[] = [];
    const values: Bound[] = [];
    for (const c of change.columns) {
      if (!(c in targetRow)) continue;
      if (live && !sameValue(live.track?.[c], current.track?.[c])) continue;
      sets.push(`${ident(c)} = ?`);
      values.push(bound(targetRow[c]));
    }
    const anyChange = change.columns.length > 0 || change.tables.length > 0;
    const touched =
      "touched_at" in targetRow && anyChange && (!live || sameValue(live.track?.touched_at, current.track?.touched_at));
    if (sets.length > 0 && "updated_at" in targetRow) {
      sets.push("updated_at = ?");
      values.push(bound(targetRow.updated_at));
    }
    if (touched) {
      sets.push("touched_at = ?");
      values.push(bound(targetRow.touched_at));
    }
    if (sets.length > 0) await db.execute(`UPDATE tracks SET ${sets.join(", ")} WHERE id = ?`, [...values, trackId]);
  }

  for (const table of change.tables) {
    const want = target.parts.find((p) => p.table === table);
    if (!want) continue;
    const have = current.parts.find((p) => p.table === table)?.rows ?? [];
    if (!live) {
      const wantSigs = new Set(want.rows.map(rowSignature));
      const haveSigs = new Set(have.map(rowSignature));
      for (const row of have) if (!wantSigs.has(rowSignature(row))) await deleteByKey(db, table, want.key, row);
      for (const row of want.rows) if (!haveSigs.has(rowSignature(row))) await writeRow(db, table, row);
      continue;
    }
    const byKey = (rows: readonly Row[]) => new Map(rows.map((r) => [keyOf(r, want.key), r]));
    const cur = byKey(have);
    const tgt = byKey(want.rows);
    const now = byKey(live.parts.find((p) => p.table === table)?.rows ?? []);
    const sig = (r: Row | undefined) => (r ? rowSignature(r) : null);
    for (const k of new Set([...cur.keys(), ...tgt.keys()])) {
      const c = cur.get(k);
      const t = tgt.get(k);
      if (sig(c) === sig(t)) continue;
      if (sig(now.get(k)) !== sig(c)) continue;
      if (t) await writeRow(db, table, t);
      else if (c) await deleteByKey(db, table, want.key, c);
    }
  }
}

export async function snapshotManyTracks(db: Database, trackIds: readonly string[]): Promise<(TrackSnapshot | null)[]> {
  const out: (TrackSnapshot | null)[] = [];
  for (const id of trackIds) out.push(await snapshotTrack(db, id).catch(() => null));
  return out;
}

export async function collectTrackChanges(db: Database, befores: readonly (TrackSnapshot | null)[]): Promise<TrackChange[]> {
  const out: TrackChange[] = [];
  for (const before of befores) {
    if (!before) continue;
    const after = await snapshotTrack(db, before.trackId).catch(() => null);
    if (!after) continue;
    const change = diffTrackSnapshots(before, after);
    if (change) out.push({ before, after, change });
  }
  return out;
}

// Undo brings each change's `before` back over its `after`; redo the reverse.
export async function applyTrackChanges(
  db: Database,
  changes: readonly TrackChange[],
  undo: boolean,
  options: { onlyUnchanged?: boolean } = {},
): Promise<void> {
  for (const c of changes) {
    if (undo) await applyTrackSnapshot(db, c.before, c.after, c.change, options);
    else await applyTrackSnapshot(db, c.after, c.before, c.change, options);
  }
}

// Stamps the changed tracks as touched now and keeps the new time in each change's
// `after`, so that a later redo writes the same time back.
export async function stampTrackChanges(db: Database, changes: readonly TrackChange[]): Promise<void> {
  const ids = [...new Set(changes.map((c) => c.after.trackId))];
  if (ids.length === 0) return;
  const stamped = new Map<string, string | null>();
  for (const slice of sliced(ids)) {
    await db.execute(`UPDATE tracks SET touched_at = datetime('now') WHERE id IN (${placeholders(slice.length)})`, [...slice]);
    const rows = await db.select<{ id: string; touched_at: string | null }>(
      `SELECT id, touched_at FROM tracks WHERE id IN (${placeholders(slice.length)})`,
      [...slice],
    );
    for (const r of rows) stamped.set(r.id, r.touched_at);
  }
  for (const c of changes) {
    if (c.after.track && stamped.has(c.after.trackId)) c.after.track.touched_at = stamped.get(c.after.trackId);
  }
}
