// The catalogue's client over the host's database bridge ("plugin:sql|…"). Every call
// commits on its own; there are no transactions across calls. A call may carry several
// statements, and a transaction of its own ("BEGIN IMMEDIATE; …; COMMIT"), which the bridge
// rolls back when the call fails.

import { invoke } from "./invoke";

// The values a statement's `?` placeholders take, in order. Flags go as 1 or 0.
export type BindValue = string | number | null;

export interface QueryResult {
  rowsAffected: number;
  lastInsertId: number;
}

export class Database {
  // The connection string the bridge answered at load ("sqlite:korlem-tracks.db").
  readonly path: string;

  constructor(path: string) {
    this.path = path;
  }

  // Opens (creating and migrating when needed) the catalogue named by `path`.
  static async load(path: string): Promise<Database> {
    const answered = await invoke<string>("plugin:sql|load", { db: path });
    return new Database(answered);
  }

  // A client for a connection string, without loading it.
  static get(path: string): Database {
    return new Database(path);
  }

  async execute(query: string, bindValues: BindValue[] = []): Promise<QueryResult> {
    const [rowsAffected, lastInsertId] = await invoke<[number, number]>("plugin:sql|execute", {
      db: this.path,
      query,
      values: bindValues,
    });
    return { rowsAffected, lastInsertId };
  }

  // The rows as objects keyed by the query's column names, in column order.
  async select<T = Record<string, unknown>>(query: string, bindValues: BindValue[] = []): Promise<T[]> {
    return invoke<T[]>("plugin:sql|select", { db: this.path, query, values: bindValues });
  }

  // The rows as arrays of their values in column order (every column kept, also two of one
  // name): a smaller answer for reads of many rows whose caller knows the columns it asked.
  async selectValues<T extends unknown[] = unknown[]>(query: string, bindValues: BindValue[] = []): Promise<T[]> {
    return invoke<T[]>("plugin:sql|select", { db: this.path, query, values: bindValues, arrays: true });
  }

  // Closes the pool of `db`, or every open pool when `db` is not given.
  async close(db?: string): Promise<void> {
    await invoke("plugin:sql|close", db === undefined ? {} : { db });
  }
}

export default Database;
