// The interface's one door to the catalogue file: one open per window with its launch
// housekeeping, journal fold-ins before copies, and the catalogue-wide settings kept in
// step between the catalogue's app_state table and local storage.

import { Database } from "../../shell/host";
import { readStored, removeStored, writeStored } from "../../lib/storedValues";
import { translate } from "../../shell/texts";

export const CATALOG_URL = "sqlite:korlem-tracks.db";

export type CheckpointState = "not asked" | "merged" | "refused";

export const sharedSettingKeys = [
  "kt.fieldPlacement",
  "kt.listVisByList",
  "kt.keptDuplicates",
  "kt.wipCardDetail",
  "kt.wipUntouched",
  "kt.vocabLists",
  "kt.vocabFav",
  "kt.vocabCustom",
  "kt.trackFields",
  "kt.trackChecks",
  "kt.wipSeeded",
  "kt.yourDetails",
] as const;

export const midWriteReason = translate("the catalog was mid-write, so its journal could not be folded in");

let shared: Promise<Database> | null = null;
let state: CheckpointState = "not asked";
let settingsHandle: Database | null = null;
const subscribers = new Set<() => void>();
// Writes of one key run one after another, so the catalogue ends with the last value.
const pendingWrites = new Map<string, Promise<void>>();

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

// Compaction is worth it only on a large file that is more than half empty.
export function shouldVacuum(pageCount: number, freeCount: number): boolean {
  return pageCount > 2000 && freeCount / pageCount > 0.5;
}

async function housekeeping(db: Database): Promise<void> {
  try {
    await db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
  } catch (e) {
    console.warn("launch housekeeping: wal_checkpoint skipped —", e);
  }
  try {
    const [[pages], [free]] = await Promise.all([
      db.select<{ page_count?: number }>("PRAGMA page_count"),
      db.select<{ freelist_count?: number }>("PRAGMA freelist_count"),
    ]);
    if (shouldVacuum(Number(pages?.page_count ?? 0), Number(free?.freelist_count ?? 0))) await db.execute("VACUUM");
  } catch (e) {
    console.warn("launch housekeeping: vacuum skipped —", e);
  }
}

export function openCatalog(): Promise<Database> {
  if (!shared) {
    shared = Database.load(CATALOG_URL).then(async (db) => {
      await housekeeping(db);
      return db;
    });
  }
  return shared;
}

// One fold-in attempt. A checkpoint that SQLite reports as blocked (busy = 1) did not fold
// the journal in, so it counts as a failure.
async function checkpointOnce(db: Database): Promise<boolean> {
  try {
    const rows = await db.select<{ busy?: number }>("PRAGMA wal_checkpoint(TRUNCATE)");
    return Number(rows[0]?.busy ?? 0) === 0;
  } catch {
    return false;
  }
}

export async function checkpointCatalog(db?: Database | null): Promise<boolean> {
  if (!db) return true;
  if (await checkpointOnce(db)) {
    state = "merged";
    return true;
  }
  await sleep(150);
  if (await checkpointOnce(db)) {
    state = "merged";
    return true;
  }
  state = "refused";
  return false;
}

export function checkpointState(): CheckpointState {
  return state;
}

export function writeAppState(key: string, value: string): Promise<void> {
  const db = settingsHandle;
  if (!db) return Promise.resolve();
  const before = pendingWrites.get(key) ?? Promise.resolve();
  const next = before.then(() =>
    db
      .execute(
        "INSERT INTO app_state (key, value, updated_at) VALUES (?, ?, datetime('now')) " +
          "ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at",
        [key, value],
      )
      .then(
        () => undefined,
        () => undefined,
      ),
  );
  pendingWrites.set(key, next);
  void next.then(() => {
    if (pendingWrites.get(key) === next) pendingWrites.delete(key);
  });
  return next;
}

export async function mirrorAppState(db: Database): Promise<void> {
  settingsHandle = db;
  // Writes started before the mirror land first, so the mirror reads what they wrote.
  await Promise.all([...pendingWrites.values()]);
  let rows: { key: string; value: string }[];
  try {
    rows = await db.select<{ key: string; value: string }>("SELECT key, value FROM app_state");
  } catch {
    return;
  }
  const stored = new Map(rows.map((r) => [r.key, r.value]));
  for (const key of sharedSettingKeys) {
    const value = stored.get(key);
    if (value !== undefined) {
      writeStored(key, value);
    } else if (key === "kt.wipSeeded") {
      removeStored(key);
    } else {
      const local = readStored(key);
      if (local !== null) await writeAppState(key, local);
    }
  }
}

export function setSharedSetting(key: string, value: string): true {
  writeStored(key, value);
  void writeAppState(key, value);
  return true;
}

export function onCatalogChange(callback: () => void): () => void {
  subscribers.add(callback);
  return () => {
    subscribers.delete(callback);
  };
}

export function notifyCatalogChange(): void {
  for (const cb of [...subscribers]) cb();
}

// Forgets this window's open and settings handle (tests open a fresh catalogue per case).
export function resetCatalogStoreForTests(): void {
  shared = null;
  state = "not asked";
  settingsHandle = null;
  pendingWrites.clear();
  subscribers.clear();
}
