// Status writes, their touched-time rule and their undo snapshots, on a real catalogue.
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { freshCatalogue, seed, type CatalogueFixture } from "../../testing/catalogue";
import {
  ensureStatusRows,
  insertBatched,
  readStatuses,
  restoreStatuses,
  setStatusForTracks,
  setTrackStatus,
  snapshotStatuses,
  toggleStatus,
  type Status,
} from "./statuses";

let fx: CatalogueFixture;
beforeEach(async () => {
  fx = await freshCatalogue();
  await seed(fx.db, [
    ["INSERT INTO platforms (id, name) VALUES ('p1', 'One'), ('p2', 'Two'), ('p3', 'Three')"],
    ["INSERT INTO tracks (id, title, touched_at) VALUES ('a', 'A', '2020-01-01 00:00:00'), ('b', 'B', NULL), ('c', 'C', NULL)"],
  ]);
});
afterEach(async () => {
  await fx.stop();
});

const touched = async (id: string) =>
  (await fx.db.select<{ touched_at: string | null }>("SELECT touched_at FROM tracks WHERE id = ?", [id]))[0].touched_at;
const rows = () =>
  fx.db.select<{ id: string; track_id: string; platform_id: string; status: string }>(
    "SELECT id, track_id, platform_id, status FROM track_platform_status ORDER BY track_id, platform_id",
  );

describe("toggleStatus", () => {
  it.each<[Status | null | undefined, Status]>([
    ["not_marked", "uploaded"], ["pending", "uploaded"], ["rejected", "uploaded"], ["not_uploaded", "uploaded"],
    [null, "uploaded"], [undefined, "uploaded"], ["uploaded", "not_uploaded"],
  ])("%s → %s", (from, to) => expect(toggleStatus(from)).toBe(to));
});

describe("single cells", () => {
  it("creates exactly one row for a cell without one and stamps the track", async () => {
    await setTrackStatus(fx.db, "a", "p1", "uploaded");
    const [row] = await rows();
    expect(row).toMatchObject({ track_id: "a", platform_id: "p1", status: "uploaded" });
    expect(row.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(await touched("a")).not.toBe("2020-01-01 00:00:00");
  });

  it("rewrites the same status without stamping and keeps the row's id", async () => {
    await seed(fx.db, [["INSERT INTO track_platform_status (id, track_id, platform_id, status, updated_at) VALUES ('keep', 'a', 'p1', 'pending', '2000-01-01 00:00:00')"]]);
    await setTrackStatus(fx.db, "a", "p1", "pending");
    const [row] = await fx.db.select<{ id: string; updated_at: string }>("SELECT id, updated_at FROM track_platform_status");
    expect(row.id).toBe("keep");
    expect(row.updated_at).not.toBe("2000-01-01 00:00:00");
    expect(await touched("a")).toBe("2020-01-01 00:00:00");
  });

  it("gives a list's platforms missing rows as not marked and leaves existing ones", async () => {
    await seed(fx.db, [
      ["INSERT INTO list_platforms (list_id, platform_id) VALUES ('stocks', 'p1'), ('stocks', 'p2')"],
      ["INSERT INTO track_platform_status (id, track_id, platform_id, status) VALUES ('x', 'a', 'p1', 'uploaded')"],
    ]);
    await ensureStatusRows(fx.db, "a", "stocks");
    expect((await rows()).map((r) => [r.platform_id, r.status])).toEqual([["p1", "uploaded"], ["p2", "not_marked"]]);
  });
});

describe("bulk writes and undo", () => {
  it("stamps only the tracks whose status changed", async () => {
    await seed(fx.db, [["INSERT INTO track_platform_status (id, track_id, platform_id, status) VALUES ('x', 'b', 'p1', 'uploaded')"]]);
    await setStatusForTracks(fx.db, ["a", "b"], "p1", "uploaded");
    expect(await touched("a")).not.toBe("2020-01-01 00:00:00");
    expect(await touched("b")).toBeNull();
  });

  it("snapshots every pair, track by track", async () => {
    await seed(fx.db, [["INSERT INTO track_platform_status (id, track_id, platform_id, status) VALUES ('x', 'b', 'p2', 'rejected')"]]);
    const entries = await snapshotStatuses(fx.db, ["b", "a"], ["p1", "p2", "p3"]);
    expect(entries).toHaveLength(6);
    expect(entries.slice(0, 3).map((e) => [e.trackId, e.platformId, e.status, e.touchedAt])).toEqual([
      ["b", "p1", "not_marked", null], ["b", "p2", "rejected", null], ["b", "p3", "not_marked", null],
    ]);
    expect(entries[3].touchedAt).toBe("2020-01-01 00:00:00");
    expect(await snapshotStatuses(fx.db, [], ["p1"])).toEqual([]);
  });

  it("undoes a bulk change: statuses and touched times back, null included; redo stamps afresh", async () => {
    const before = await snapshotStatuses(fx.db, ["a", "b", "c"], ["p1"]);
    await setStatusForTracks(fx.db, ["a", "b", "c"], "p1", "pending");
    const after = await snapshotStatuses(fx.db, ["a", "b", "c"], ["p1"]);
    await restoreStatuses(fx.db, before);
    expect([...(await readStatuses(fx.db, ["a", "b", "c"], "p1")).values()]).toEqual(["not_marked", "not_marked", "not_marked"]);
    expect([await touched("a"), await touched("b"), await touched("c")]).toEqual(["2020-01-01 00:00:00", null, null]);
    // A redo's entries carry no time: the tracks are stamped as changed now.
    await restoreStatuses(fx.db, after.map(({ trackId, platformId, status }) => ({ trackId, platformId, status })));
    expect([...(await readStatuses(fx.db, ["a", "b", "c"], "p1")).values()]).toEqual(["pending", "pending", "pending"]);
    expect(await touched("b")).not.toBeNull();
  });

  it("reads and snapshots lists longer than one statement may bind", async () => {
    const ids = Array.from({ length: 33000 }, (_, i) => `bulk-${i}`);
    await insertBatched(fx.db, "INSERT INTO tracks (id, title) VALUES", "(?, ?)", 2, ids.map((id) => [id, id]));
    await insertBatched(
      fx.db,
      "INSERT INTO track_platform_status (id, track_id, platform_id, status) VALUES",
      "(?, ?, 'p1', 'uploaded')",
      2,
      ids.map((id) => [`s-${id}`, id]),
    );
    const statuses = await readStatuses(fx.db, ids, "p1");
    expect(statuses.size).toBe(33000);
    expect([...statuses.values()].every((s) => s === "uploaded")).toBe(true);
    const snap = await snapshotStatuses(fx.db, ids, ["p1"]);
    expect(snap).toHaveLength(33000);
    expect(snap[32999]).toMatchObject({ trackId: "bulk-32999", status: "uploaded" });
    await restoreStatuses(fx.db, snap.slice(0, 2).map((e) => ({ ...e, status: "pending" as const })));
    expect((await readStatuses(fx.db, ["bulk-0", "bulk-1", "bulk-2"], "p1")).get("bulk-1")).toBe("pending");
  }, 60000);
});

describe("insertBatched", () => {
  it("cuts rows so no statement binds more than 30,000 values", async () => {
    const rowsOf = (n: number, width: number) => Array.from({ length: n }, (_, i) => Array.from({ length: width }, (_, j) => (j === 0 ? `t${i}` : "x")));
    fx.statements.length = 0;
    await insertBatched(fx.db, "INSERT INTO tracks (id, title, genre, mood) VALUES", "(?, ?, ?, ?)", 4, rowsOf(7501, 4));
    const inserts = fx.statements.filter((q) => q.startsWith("INSERT INTO tracks"));
    expect(inserts.map((q) => q.split("(?, ?, ?, ?)").length - 1)).toEqual([7500, 1]);
    expect(await fx.db.select("SELECT COUNT(*) AS n FROM tracks")).toEqual([{ n: 7504 }]);
  });
});
