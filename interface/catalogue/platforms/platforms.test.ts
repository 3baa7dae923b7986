// Platforms and groups against the real bridge and schema steps.
import { describe, expect, it } from "vitest";
import { insertGroup, insertPlatform, insertStatus, insertTrack, linkPlatform } from "../../testing/platformFixtures";
import { useTestCatalog } from "../../testing/testCatalog";
import { listPlatformIds } from "../lists";
import {
  addCatalogPlatforms,
  addPlatform,
  addPlatformGroup,
  arrangePlatforms,
  deletePlatform,
  deletePlatformGroup,
  listAllPlatforms,
  listPlatformGroups,
  listVisiblePlatforms,
  renamePlatform,
  renamePlatformGroup,
  setPlatformCode,
  setPlatformHidden,
} from "./platforms";

const cat = useTestCatalog();

const names = (ps: { name: string }[]) => ps.map((p) => p.name);
const count = async (sql: string, values: (string | number | null)[] = []) =>
  Number((await cat.db.select<{ n: number }>(`SELECT COUNT(*) AS n FROM ${sql}`, values))[0].n);

describe("platform reads", () => {
  it("orders by group, then platform; a platform without a group comes first; hidden ones only in all", async () => {
    const db = cat.db;
    await insertGroup(db, { id: "g2", sortOrder: 5 });
    await insertPlatform(db, { id: "a", groupId: "g2", sortOrder: 0 });
    await insertPlatform(db, { id: "b", groupId: "default-group", sortOrder: 1 });
    await insertPlatform(db, { id: "c", groupId: "default-group", sortOrder: 0, hidden: true });
    await insertPlatform(db, { id: "orphan", groupId: "gone", sortOrder: 9 });
    await insertPlatform(db, { id: "loose", groupId: null, sortOrder: 3 });
    expect(names(await listAllPlatforms(db))).toEqual(["loose", "orphan", "c", "b", "a"]);
    expect(names(await listVisiblePlatforms(db))).toEqual(["loose", "orphan", "b", "a"]);
    const [a] = (await listAllPlatforms(db)).filter((p) => p.id === "a");
    expect(a).toEqual({ id: "a", name: "a", code: null, sortOrder: 0, groupId: "g2", listId: null, hidden: false });
    expect((await listPlatformGroups(db)).map((g) => [g.id, g.name, g.sortOrder, g.listId])).toEqual([
      ["default-group", "Platforms", 0, "stocks"],
      ["g2", "g2", 5, null],
    ]);
  });
});

describe("platform writes", () => {
  it("adds platforms at the end of their group with a code from the name", async () => {
    const db = cat.db;
    const first = await addPlatform(db, "Epidemic Sound", "default-group");
    const second = await addPlatform(db, "Pond5", "default-group");
    const group = await addPlatformGroup(db, "Mine");
    const third = await addPlatform(db, "Bandcamp", group);
    const all = await listAllPlatforms(db);
    expect(all.map((p) => [p.id, p.name, p.code, p.sortOrder, p.groupId, p.hidden])).toEqual([
      [first, "Epidemic Sound", "ES", 0, "default-group", false],
      [second, "Pond5", "PON", 1, "default-group", false],
      [third, "Bandcamp", "BAN", 0, group, false],
    ]);
    expect((await listPlatformGroups(db)).find((g) => g.id === group)).toEqual({ id: group, name: "Mine", sortOrder: 1, listId: null });
    expect(await count("list_platforms")).toBe(0);
  });

  it("refuses a second platform of the same name with the database's error", async () => {
    const db = cat.db;
    await addPlatform(db, "Pond5", "default-group");
    const other = await addPlatform(db, "Other", "default-group");
    await expect(addPlatform(db, "Pond5", "default-group")).rejects.toThrow(/UNIQUE constraint failed: platforms\.name/);
    await expect(renamePlatform(db, other, "Pond5")).rejects.toThrow(/UNIQUE/);
  });

  it("renames, recodes, hides and shows; a hidden platform keeps its statuses", async () => {
    const db = cat.db;
    const id = await addPlatform(db, "Pond5", "default-group");
    await insertTrack(db, { id: "t1", listId: "stocks" });
    await insertStatus(db, "t1", id, "uploaded");
    await renamePlatform(db, id, "Pond 5");
    await setPlatformCode(db, id, "P5");
    await setPlatformHidden(db, id, true);
    expect(await listVisiblePlatforms(db)).toEqual([]);
    await setPlatformHidden(db, id, false);
    expect((await listVisiblePlatforms(db)).map((p) => [p.name, p.code, p.hidden])).toEqual([["Pond 5", "P5", false]]);
    expect(await count("track_platform_status WHERE platform_id = ? AND status = 'uploaded'", [id])).toBe(1);
    await renamePlatformGroup(db, "default-group", "Stores");
    expect((await listPlatformGroups(db))[0].name).toBe("Stores");
  });

  it("deletes a platform with its statuses, names, links and publisher marks, and nothing else", async () => {
    const db = cat.db;
    await insertPlatform(db, { id: "p" });
    await insertPlatform(db, { id: "q" });
    await insertTrack(db, { id: "t1", listId: "stocks" });
    await insertStatus(db, "t1", "p", "uploaded", "Night Drive (p)");
    await insertStatus(db, "t1", "q", "pending");
    await linkPlatform(db, "stocks", "p");
    await linkPlatform(db, "stocks", "q", 1);
    await db.execute("INSERT INTO track_title_history (id, track_id, platform_id, old_title) VALUES ('h1', 't1', 'p', 'Old'), ('h2', 't1', NULL, 'Older')");
    await db.execute("INSERT INTO releases (id, title, released_by) VALUES ('r1', 'EP', 'p'), ('r2', 'LP', 'q')");
    await deletePlatform(db, "p");
    expect(names(await listAllPlatforms(db))).toEqual(["q"]);
    expect(await count("track_platform_status")).toBe(1);
    expect(await count("track_title_history")).toBe(1);
    expect(await listPlatformIds(db, "stocks")).toEqual(["q"]);
    expect(await db.select("SELECT id, released_by FROM releases ORDER BY id")).toEqual([
      { id: "r1", released_by: null },
      { id: "r2", released_by: "q" },
    ]);
    expect(await count("tracks")).toBe(1);
  });

  it("deletes a group with its platforms, but never the last group", async () => {
    const db = cat.db;
    await insertPlatform(db, { id: "p" });
    await deletePlatformGroup(db, "default-group");
    expect(await listPlatformGroups(db)).toHaveLength(1);
    expect(await listAllPlatforms(db)).toHaveLength(1);
    await insertGroup(db, { id: "g2", sortOrder: 1 });
    await insertPlatform(db, { id: "q", groupId: "g2" });
    await insertTrack(db, { id: "t1" });
    await insertStatus(db, "t1", "q", "uploaded");
    await deletePlatformGroup(db, "g2");
    expect((await listPlatformGroups(db)).map((g) => g.id)).toEqual(["default-group"]);
    expect(names(await listAllPlatforms(db))).toEqual(["p"]);
    expect(await count("track_platform_status")).toBe(0);
  });

  it("saves an arrangement: group order and platforms moved between groups", async () => {
    const db = cat.db;
    await insertGroup(db, { id: "g2", sortOrder: 1 });
    await insertPlatform(db, { id: "a", sortOrder: 0 });
    await insertPlatform(db, { id: "b", sortOrder: 1 });
    await insertPlatform(db, { id: "c", groupId: "g2" });
    await arrangePlatforms(db, [
      { groupId: "g2", platformIds: ["b", "c"] },
      { groupId: "default-group", platformIds: ["a"] },
    ]);
    expect((await listAllPlatforms(db)).map((p) => [p.id, p.groupId, p.sortOrder])).toEqual([
      ["b", "g2", 0],
      ["c", "g2", 1],
      ["a", "default-group", 0],
    ]);
  });
});

describe("addCatalogPlatforms", () => {
  const stock = (name: string, code = name.slice(0, 3)) => ({ name, code, group: "Stock marketplaces" });
  const free = (name: string, code = name.slice(0, 3)) => ({ name, code, group: "Free & discovery" });

  it("does nothing for no items", async () => {
    expect(await addCatalogPlatforms(cat.db, [], "stocks")).toEqual([]);
    expect(await listPlatformGroups(cat.db)).toHaveLength(1);
  });

  it("claims the empty seed group, adds new groups after it, links to the list, and reuses on a second call", async () => {
    const db = cat.db;
    const items = [stock("Pond5", "p5"), free("Jamendo", "JAM"), stock("Envato / AudioJungle", "envato")];
    const ids = await addCatalogPlatforms(db, items, "stocks");
    const groups = await listPlatformGroups(db);
    expect(groups.map((g) => [g.id === "default-group" ? "seed" : "new", g.name, g.sortOrder])).toEqual([
      ["seed", "Stock marketplaces", 0],
      ["new", "Free & discovery", 1],
    ]);
    const all = await listAllPlatforms(db);
    expect(all.map((p) => [p.id, p.name, p.code, p.sortOrder])).toEqual([
      [ids[0], "Pond5", "P5", 0],
      [ids[2], "Envato / AudioJungle", "ENVA", 1],
      [ids[1], "Jamendo", "JAM", 0],
    ]);
    expect(await listPlatformIds(db, "stocks")).toEqual(ids);
    expect(await count("track_platform_status")).toBe(0);

    // Again, with a name that differs only in case: the same platforms, linked again.
    await db.execute("DELETE FROM list_platforms");
    const again = await addCatalogPlatforms(db, [free("jamendo"), stock("POND5")], "stocks");
    expect(again).toEqual([ids[1], ids[0]]);
    expect(await listAllPlatforms(db)).toHaveLength(3);
    expect(await listPlatformIds(db, "stocks")).toEqual([ids[1], ids[0]]);
  });

  it("links after the list's platforms and keeps a reused platform as it is", async () => {
    const db = cat.db;
    await insertPlatform(db, { id: "mine", name: "Pixabay", code: "PX", hidden: true });
    await linkPlatform(db, "stocks", "mine", 4);
    const [reused, added] = await addCatalogPlatforms(db, [free("PIXABAY", "PXB"), free("Jamendo", "JAM")], "stocks");
    expect(reused).toBe("mine");
    const pixabay = (await listAllPlatforms(db)).find((p) => p.id === "mine")!;
    expect([pixabay.code, pixabay.hidden, pixabay.groupId]).toEqual(["PX", true, "default-group"]);
    expect(await db.select("SELECT platform_id, sort_order FROM list_platforms ORDER BY sort_order")).toEqual([
      { platform_id: "mine", sort_order: 4 },
      { platform_id: added, sort_order: 6 },
    ]);
  });

  it("uses a group of the same name before claiming an empty one", async () => {
    const db = cat.db;
    // An empty group that already bears the second name, and a platform in the seed group.
    await insertPlatform(db, { id: "x" });
    await insertGroup(db, { id: "fd", name: "free & DISCOVERY", sortOrder: 1 });
    await insertGroup(db, { id: "empty", name: "Spare", sortOrder: 2 });
    await addCatalogPlatforms(db, [stock("Pond5"), free("Jamendo")]);
    expect((await listPlatformGroups(db)).map((g) => [g.id, g.name])).toEqual([
      ["default-group", "Platforms"],
      ["fd", "free & DISCOVERY"],
      ["empty", "Stock marketplaces"],
    ]);
    expect((await listAllPlatforms(db)).map((p) => [p.name, p.groupId, p.sortOrder])).toEqual([
      ["x", "default-group", 0],
      ["Jamendo", "fd", 0],
      ["Pond5", "empty", 0],
    ]);
  });

  it("renames a group left empty by moving its platforms away instead of making one", async () => {
    const db = cat.db;
    await insertGroup(db, { id: "g2", name: "Old", sortOrder: 1 });
    await insertPlatform(db, { id: "a", groupId: "g2" });
    await arrangePlatforms(db, [
      { groupId: "default-group", platformIds: ["a"] },
      { groupId: "g2", platformIds: [] },
    ]);
    await addCatalogPlatforms(db, [{ name: "DistroKid", code: "DK", group: "Distribution & rights" }]);
    expect((await listPlatformGroups(db)).map((g) => [g.id, g.name])).toEqual([
      ["default-group", "Platforms"],
      ["g2", "Distribution & rights"],
    ]);
    // Platforms are counted per group before the call: the new one follows none.
    expect((await listAllPlatforms(db)).find((p) => p.name === "DistroKid")!.sortOrder).toBe(0);
  });
});
