// The catalogue client against the real bridge, through the stdio test host.
import { existsSync } from "node:fs";
import path from "node:path";

import { TestHost } from "../../testing/testhost";
import { Database } from "./database";
import { setTransport, type Transport } from "./transport";

const catalogue = "sqlite:korlem-tracks.db";
let host: TestHost;
let previous: Transport;
let db: Database;

beforeAll(async () => {
  host = new TestHost();
  previous = setTransport(host.transport());
  db = await Database.load(catalogue);
});

afterAll(async () => {
  setTransport(previous);
  await host.stop();
});

describe("Database", () => {
  it("load creates the catalogue file in the program data folder, with WAL and foreign keys", async () => {
    expect(db.path).toBe(catalogue);
    expect(existsSync(path.join(host.dataDir, "korlem-tracks.db"))).toBe(true);
    expect(await db.select("PRAGMA journal_mode")).toEqual([{ journal_mode: "wal" }]);
    expect(await db.select("SELECT * FROM pragma_foreign_keys")).toEqual([{ foreign_keys: 1 }]);
    // A second load (a window reloading, or the other window) reaches the same file.
    const again = await Database.load(catalogue);
    expect(again.path).toBe(catalogue);
  });

  it("answers an empty array for an empty table", async () => {
    await db.execute("CREATE TABLE empty_things(id TEXT PRIMARY KEY, name TEXT)");
    expect(await db.select("SELECT * FROM empty_things")).toEqual([]);
    expect(await db.select("SELECT * FROM empty_things WHERE id = ?", ["x"])).toEqual([]);
  });

  it("execute answers rows affected and the last inserted rowid", async () => {
    await db.execute("CREATE TABLE counted(id INTEGER PRIMARY KEY, name TEXT, n INTEGER)");
    expect(await db.execute("INSERT INTO counted(name, n) VALUES (?, ?)", ["a", 1])).toEqual({
      rowsAffected: 1,
      lastInsertId: 1,
    });
    expect(await db.execute("INSERT INTO counted(name, n) VALUES ('b', 2), ('c', 3), ('d', 4)")).toEqual({
      rowsAffected: 3,
      lastInsertId: 4,
    });
    const updated = await db.execute("UPDATE counted SET n = n * 10 WHERE n > ?", [1]);
    expect(updated.rowsAffected).toBe(3);
    expect((await db.execute("DELETE FROM counted WHERE name = ?", ["nobody"])).rowsAffected).toBe(0);
  });

  it("keys rows by column name and alias, in the query's column order", async () => {
    await db.execute("CREATE TABLE ordered(a, b, c)");
    await db.execute("INSERT INTO ordered VALUES (1, 'two', 3.5)");
    const [row] = await db.select<Record<string, unknown>>("SELECT c AS zeta, a, b AS alpha FROM ordered");
    expect(Object.keys(row)).toEqual(["zeta", "a", "alpha"]);
    expect(row).toEqual({ zeta: 3.5, a: 1, alpha: "two" });
    // Two columns of one name give one key holding the later value.
    expect(await db.select("SELECT a AS x, b AS y, c AS x FROM ordered")).toEqual([{ x: 3.5, y: "two" }]);
  });

  it("converts values both ways: null, integers, reals, text and blobs as bytes", async () => {
    await db.execute("CREATE TABLE mixed(n, i, r, t, b)");
    await db.execute("INSERT INTO mixed VALUES (?, ?, ?, ?, x'00ff10')", [null, 42, 2.5, "é ✓ \"q\"\n"]);
    expect(await db.select("SELECT *, typeof(i) AS ti, typeof(r) AS tr FROM mixed")).toEqual([
      { n: null, i: 42, r: 2.5, t: 'é ✓ "q"\n', b: [0, 255, 16], ti: "integer", tr: "real" },
    ]);
  });

  it("rejects with the database's text and changes nothing", async () => {
    await db.execute("CREATE TABLE unique_names(id INTEGER PRIMARY KEY, name TEXT UNIQUE)");
    await db.execute("INSERT INTO unique_names(name) VALUES ('a')");
    await expect(db.execute("INSERT INTO unique_names(name) VALUES ('b'), ('a')")).rejects.toThrow(
      new Error("error returned from database: (code: 2067) UNIQUE constraint failed: unique_names.name"),
    );
    expect(await db.select("SELECT name FROM unique_names")).toEqual([{ name: "a" }]);
    await expect(db.select("SELECT * FROM nowhere")).rejects.toThrow(
      new Error("error returned from database: (code: 1) no such table: nowhere"),
    );
  });

  it("refuses values that are not null, a string or a number", async () => {
    await expect(db.select("SELECT ? AS v", [true as unknown as number])).rejects.toThrow(
      new Error("cannot bind value 1 of the query: a boolean is not null, a string or a number"),
    );
  });

  it("fails calls on a string that is not loaded, and a string without a scheme", async () => {
    await expect(Database.get("sqlite:elsewhere.db").execute("SELECT 1")).rejects.toThrow(
      new Error("database sqlite:elsewhere.db not loaded"),
    );
    await expect(Database.load("korlem-tracks.db")).rejects.toThrow(
      new Error("invalid connection url: korlem-tracks.db"),
    );
  });

  it("close lets the file go; a new load finds the data again", async () => {
    await db.execute("CREATE TABLE kept(x)");
    await db.execute("INSERT INTO kept VALUES (?)", ["still here"]);
    await db.close();
    await expect(db.select("SELECT * FROM kept")).rejects.toThrow(new Error(`database ${catalogue} not loaded`));
    db = await Database.load(catalogue);
    expect(await db.select("SELECT x FROM kept")).toEqual([{ x: "still here" }]);
  });
});
