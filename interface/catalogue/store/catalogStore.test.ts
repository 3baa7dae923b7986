import { spawn } from "node:child_process";
import path from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { freshCatalogue, type CatalogueFixture } from "../../testing/catalogue";
import {
  checkpointCatalog,
  checkpointState,
  mirrorAppState,
  openCatalog,
  resetCatalogStoreForTests,
  setSharedSetting,
  shouldVacuum,
  notifyCatalogChange,
  onCatalogChange,
} from "./catalogStore";

let fx: CatalogueFixture;

beforeEach(async () => {
  resetCatalogStoreForTests();
  localStorage.clear();
  fx = await freshCatalogue();
});
afterEach(async () => {
  await fx.stop();
});

describe("open and housekeeping", () => {
  it.each([
    [2000, 1500, false],
    [2001, 1001, true],
    [3000, 1500, false],
    [0, 0, false],
  ])("vacuum %d pages with %d free: %s", (pages, free, vacuum) => {
    expect(shouldVacuum(pages, free)).toBe(vacuum);
  });

  it("shares one open and one housekeeping between concurrent callers", async () => {
    fx.statements.length = 0;
    const [a, b] = await Promise.all([openCatalog(), openCatalog()]);
    expect(a).toBe(b);
    expect(fx.statements.filter((q) => q.includes("wal_checkpoint"))).toHaveLength(1);
    expect(await a.select("SELECT COUNT(*) AS n FROM lists")).toEqual([{ n: 1 }]);
  });

  it("opens even when the housekeeping checkpoint fails", async () => {
    fx.failNext(/wal_checkpoint/, 1);
    await expect(openCatalog()).resolves.toBeDefined();
  });
});

describe("checkpointCatalog", () => {
  it("answers true without a handle and leaves the state alone", async () => {
    expect(await checkpointCatalog(null)).toBe(true);
    expect(checkpointState()).toBe("not asked");
  });

  it("retries once after 150 ms, then refuses", async () => {
    fx.failNext(/wal_checkpoint/, 1);
    const started = Date.now();
    expect(await checkpointCatalog(fx.db)).toBe(true);
    expect(Date.now() - started).toBeGreaterThanOrEqual(140);
    expect(checkpointState()).toBe("merged");
    fx.failNext(/wal_checkpoint/, 2);
    expect(await checkpointCatalog(fx.db)).toBe(false);
    expect(checkpointState()).toBe("refused");
  });

  it("counts a checkpoint blocked by a reader as refused", async () => {
    await fx.db.execute("INSERT INTO lists (id, name) VALUES ('a', 'A')");
    // Another process holds a read transaction open on the catalogue file.
    const file = path.join(fx.host.dataDir, "korlem-tracks.db");
    const reader = spawn("sqlite3", [file], { stdio: ["pipe", "pipe", "pipe"] });
    reader.stdin.write("BEGIN; SELECT COUNT(*) FROM lists;\n");
    await new Promise<void>((resolve) => reader.stdout.once("data", () => resolve()));
    await fx.db.execute("INSERT INTO lists (id, name) VALUES ('b', 'B')");
    try {
      expect(await checkpointCatalog(fx.db)).toBe(false);
      expect(checkpointState()).toBe("refused");
    } finally {
      reader.stdin.end("COMMIT;\n");
      await new Promise((r) => reader.once("exit", r));
    }
    expect(await checkpointCatalog(fx.db)).toBe(true);
  }, 30000);
});

describe("shared settings", () => {
  it("lets the catalogue's copy win, copies local values up and never copies the seeded flag", async () => {
    await fx.db.execute("INSERT INTO app_state (key, value) VALUES ('kt.vocabLists', '[\"catalogue\"]')");
    localStorage.setItem("kt.vocabLists", '["local"]');
    localStorage.setItem("kt.trackFields", '["fields"]');
    localStorage.setItem("kt.wipSeeded", "1");
    await mirrorAppState(fx.db);
    expect(localStorage.getItem("kt.vocabLists")).toBe('["catalogue"]');
    expect(localStorage.getItem("kt.wipSeeded")).toBeNull();
    const rows = await fx.db.select<{ key: string; value: string }>("SELECT key, value FROM app_state ORDER BY key");
    expect(rows).toEqual([
      { key: "kt.trackFields", value: '["fields"]' },
      { key: "kt.vocabLists", value: '["catalogue"]' },
    ]);
  });

  it("leaves local storage alone when the catalogue can't be read", async () => {
    localStorage.setItem("kt.wipSeeded", "1");
    fx.failNext(/FROM app_state/, 1);
    await mirrorAppState(fx.db);
    expect(localStorage.getItem("kt.wipSeeded")).toBe("1");
  });

  it("lands quick writes of one key in order", async () => {
    await mirrorAppState(fx.db);
    for (let i = 0; i < 20; i++) setSharedSetting("kt.wipUntouched", String(i));
    expect(localStorage.getItem("kt.wipUntouched")).toBe("19");
    // The mirror of the next start waits for the writes in flight.
    await mirrorAppState(fx.db);
    expect(await fx.db.select("SELECT value FROM app_state WHERE key = 'kt.wipUntouched'")).toEqual([{ value: "19" }]);
  });

  it("calls every subscriber once, also when one unsubscribes during the calls", () => {
    const calls: string[] = [];
    const offA = onCatalogChange(() => {
      calls.push("a");
      offB();
    });
    const offB = onCatalogChange(() => calls.push("b"));
    notifyCatalogChange();
    notifyCatalogChange();
    offA();
    expect(calls).toEqual(["a", "b", "a"]);
  });
});
