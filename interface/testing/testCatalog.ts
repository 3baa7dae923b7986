// Test support: each test gets a real catalogue behind the stdio test host (real command
// layer, bridge, schema steps and SQLite) on a fresh data folder, plus small row builders
// and handle wrappers that record statements or stop an operation part-way.

import { invoke, type Database } from "../shell/host";
import { freshCatalogue, type CatalogueFixture } from "./catalogue";

// Registers a fresh catalogue before each test of the file; read `db` inside the tests.
export function useTestCatalog(): { readonly db: Database; readonly fixture: CatalogueFixture } {
  let fixture: CatalogueFixture | null = null;
  beforeEach(async () => {
    await fixture?.stop();
    fixture = await freshCatalogue();
  });
  afterAll(async () => {
    await fixture?.stop();
    fixture = null;
  });
  return {
    get db() {
      if (!fixture) throw new Error("the test catalogue is not open");
      return fixture.db;
    },
    get fixture() {
      if (!fixture) throw new Error("the test catalogue is not open");
      return fixture;
    },
  };
}

type Value = string | number | null;

export async function insertRow(db: Database, table: string, row: Record<string, Value>): Promise<void> {
  const columns = Object.keys(row);
  await db.execute(
    `INSERT INTO ${table} (${columns.join(", ")}) VALUES (${columns.map(() => "?").join(", ")})`,
    columns.map((c) => row[c]),
  );
}

let serial = 0;
export const newId = (prefix: string) => `${prefix}-${++serial}`;

export async function addTrack(db: Database, row: Record<string, Value> = {}): Promise<string> {
  const id = (row.id as string | undefined) ?? newId("track");
  await insertRow(db, "tracks", { title: id, added_at: "2024-03-03 12:00:00", ...row, id });
  return id;
}

export async function addPlatform(db: Database, name: string): Promise<string> {
  const id = newId("platform");
  await insertRow(db, "platforms", { id, name });
  return id;
}

export async function addList(db: Database, name: string, platformIds: readonly string[] = []): Promise<string> {
  const id = newId("list");
  await insertRow(db, "lists", { id, name });
  for (const [k, p] of platformIds.entries()) await insertRow(db, "list_platforms", { list_id: id, platform_id: p, sort_order: k });
  return id;
}

// Every row of the table in a stable order, for comparing whole tables.
export async function dumpTable(db: Database, table: string): Promise<Record<string, unknown>[]> {
  return db.select(`SELECT * FROM ${table} ORDER BY ${table === "tracks" ? "id" : "1, 2"}`);
}

// Wraps a handle so that the chosen executes fail, to stop an operation part-way.
export function failingDb(db: Database, failAt: (query: string, index: number) => boolean): Database & { executed: string[] } {
  const executed: string[] = [];
  const wrapper = {
    path: db.path,
    executed,
    execute: async (query: string, values?: (string | number | null)[]) => {
      const index = executed.length;
      executed.push(query);
      if (failAt(query, index)) throw new Error(`stopped at statement ${index}`);
      return db.execute(query, values);
    },
    select: (query: string, values?: (string | number | null)[]) => db.select(query, values),
    close: () => db.close(),
  };
  return wrapper as unknown as Database & { executed: string[] };
}

// Wraps a handle to record every statement with the number of values it binds.
export function recordingDb(db: Database): Database & { statements: string[]; bound: number[] } {
  const statements: string[] = [];
  const bound: number[] = [];
  const note = (query: string, values?: (string | number | null)[]) => {
    statements.push(query);
    bound.push(values?.length ?? 0);
  };
  const wrapper = {
    path: db.path,
    statements,
    bound,
    execute: (query: string, values?: (string | number | null)[]) => (note(query, values), db.execute(query, values)),
    select: (query: string, values?: (string | number | null)[]) => (note(query, values), db.select(query, values)),
    close: () => db.close(),
  };
  return wrapper as unknown as Database & { statements: string[]; bound: number[] };
}

// Answers the usage question in the test host's data folder ("Don’t send", or "Send usage
// data" for tests that watch events being recorded), so that a main window mounted
// afterwards does not open its consent prompt over the test.
export async function answerUsagePrompt(send = false): Promise<void> {
  await invoke("usage_set_consent", { on: send, installId: send ? "0123456789abcdef0123456789abcdef" : null });
}
