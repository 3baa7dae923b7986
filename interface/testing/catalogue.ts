// A fresh catalogue for a test: a new stdio test host on an empty data folder, the real
// schema steps, and the interface's transport pointed at it. `statements` records every
// SQL statement the interface sent, so tests can count reads.

import { Database, setTransport, type Transport } from "../shell/host";
import { TestHost } from "./testhost";

export interface CatalogueFixture {
  host: TestHost;
  db: Database;
  statements: string[];
  // Makes the next `count` requests whose query matches `pattern` fail with `message`.
  failNext(pattern: RegExp, count: number, message?: string): void;
  stop(): Promise<void>;
}

export async function freshCatalogue(): Promise<CatalogueFixture> {
  const host = new TestHost();
  const inner = host.transport();
  const statements: string[] = [];
  const failures: { pattern: RegExp; left: number; message: string }[] = [];
  const recording: Transport = {
    request(cmd, args) {
      const query = typeof args.query === "string" ? args.query : undefined;
      if (query !== undefined) {
        statements.push(query);
        const f = failures.find((x) => x.left > 0 && x.pattern.test(query));
        if (f) {
          f.left--;
          return Promise.reject(new Error(f.message));
        }
      }
      return inner.request(cmd, args);
    },
  };
  const previous = setTransport(recording);
  const db = await Database.load("sqlite:korlem-tracks.db");
  return {
    host,
    db,
    statements,
    failNext(pattern, count, message = "error returned from database: (code: 5) database is locked") {
      failures.push({ pattern, left: count, message });
    },
    async stop() {
      setTransport(previous);
      await host.stop();
    },
  };
}

// Inserts rows without going through the code under test.
export async function seed(db: Database, statements: [string, (string | number | null)[]?][]): Promise<void> {
  for (const [sql, values] of statements) await db.execute(sql, values ?? []);
}
