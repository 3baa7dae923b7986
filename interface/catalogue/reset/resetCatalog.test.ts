import { useTestCatalog, addTrack, addPlatform, addList, insertRow, failingDb } from "../../testing/testCatalog";
import { boardSeed, seedBoardOnce } from "../board";
import { sharedSettingKeys } from "../store";
import { resetCatalog, resetStatements } from "./resetCatalog";

const t = useTestCatalog();

const trackTables = [
  "track_todos",
  "track_fixes",
  "release_tracks",
  "releases",
  "track_title_history",
  "track_versions",
  "track_tags",
  "track_platform_status",
  "track_attributes",
  "tags",
  "tracks",
];

const count = async (table: string) => Number((await t.db.select<{ n: number }>(`SELECT COUNT(*) AS n FROM ${table}`))[0].n);

// A catalogue with a row in every table either scope empties or keeps.
async function furnish(): Promise<void> {
  const db = t.db;
  await seedBoardOnce(db, boardSeed());
  const platform = await addPlatform(db, "Pond5");
  await insertRow(db, "platform_groups", { id: "g1", name: "Stock marketplaces", sort_order: 0 });
  const list = await addList(db, "Library", [platform]);
  const track = await addTrack(db, { list_id: list });
  await insertRow(db, "track_platform_status", { id: "s1", track_id: track, platform_id: platform, status: "uploaded" });
  await insertRow(db, "tags", { id: "tag1", name: "calm" });
  await insertRow(db, "track_tags", { track_id: track, tag_id: "tag1" });
  await insertRow(db, "track_versions", { id: "v1", track_id: track, label: "Main" });
  await insertRow(db, "track_title_history", { id: "h1", track_id: track, old_title: "Old" });
  await insertRow(db, "track_attributes", { track_id: track, list_id: "mood", value: "Calm" });
  await insertRow(db, "releases", { id: "r1", title: "EP" });
  await insertRow(db, "release_tracks", { release_id: "r1", track_id: track });
  await insertRow(db, "track_todos", { id: "td1", track_id: track, text: "Mix", sort_order: 0 });
  await insertRow(db, "track_fixes", { id: "f1", track_id: track, at_sec: 12, text: "Click" });
  await insertRow(db, "places", { id: "p1", path: "/music" });
  await insertRow(db, "folder_inbox", { path: "/music/old" });
  await insertRow(db, "file_answers", { path: "/music/a.wav", answer: "not-a-track" });
  await insertRow(db, "app_state", { key: "kt.trackFields", value: "[]" });
}

describe("resetCatalog", () => {
  beforeEach(() => localStorage.clear());

  it("with tracks, empties what hangs on tracks and keeps the set-up and local storage", async () => {
    await furnish();
    const before = Object.fromEntries(
      await Promise.all(
        ["list_platforms", "platforms", "platform_groups", "lists", "todo_template_items", "todo_templates", "wip_stages", "app_state", "places", "folder_inbox", "file_answers"].map(
          async (table) => [table, await count(table)] as const,
        ),
      ),
    );
    localStorage.setItem("kt.trackFields", "[1]");
    localStorage.setItem("kt.setupSkipped", "1");
    await resetCatalog(t.db, "tracks");
    for (const table of trackTables) expect([table, await count(table)]).toEqual([table, 0]);
    for (const [table, n] of Object.entries(before)) {
      expect(n).toBeGreaterThan(0);
      expect([table, await count(table)]).toEqual([table, n]);
    }
    expect(localStorage.getItem("kt.trackFields")).toBe("[1]");
    expect(localStorage.getItem("kt.setupSkipped")).toBe("1");
  });

  it("with all, leaves the list stocks, the reseeded board and the files, and resets local storage", async () => {
    await furnish();
    for (const key of sharedSettingKeys) localStorage.setItem(key, "x");
    localStorage.setItem("kt.setupSkipped", "1");
    localStorage.setItem("kt.hints", "off");
    localStorage.setItem("kt.hintsSeen", '["empty"]');
    localStorage.setItem("kt.importIntro", "seen");
    localStorage.setItem("kt.zoom", "1.2");

    await resetCatalog(t.db, "all");
    for (const table of [...trackTables, "list_platforms", "platforms", "platform_groups", "todo_template_items", "todo_templates", "wip_stages", "app_state"])
      expect([table, await count(table)]).toEqual([table, 0]);
    expect(await t.db.select("SELECT id, name, sort_order FROM lists")).toEqual([{ id: "stocks", name: "Audio stocks", sort_order: 1 }]);
    for (const table of ["places", "folder_inbox", "file_answers"]) expect([table, await count(table)]).toEqual([table, 1]);
    for (const key of sharedSettingKeys) expect([key, localStorage.getItem(key)]).toEqual([key, null]);
    expect(localStorage.getItem("kt.setupSkipped")).toBeNull();
    expect(localStorage.getItem("kt.hints")).toBe("on");
    expect(localStorage.getItem("kt.hintsSeen")).toBeNull();
    expect(localStorage.getItem("kt.importIntro")).toBeNull();
    expect(localStorage.getItem("kt.zoom")).toBe("1.2");

    // The board's starting sets come back: six stages and three templates.
    await seedBoardOnce(t.db, boardSeed());
    expect(await count("wip_stages")).toBe(6);
    expect(await count("todo_templates")).toBe(3);
  });

  it("runs its statements one by one in order, and stops at the first that fails", async () => {
    await furnish();
    const lists = await count("lists");
    const db = failingDb(t.db, (q) => q === "DELETE FROM lists");
    localStorage.setItem("kt.setupSkipped", "1");
    await expect(resetCatalog(db, "all")).rejects.toThrow("stopped at statement 14");
    expect(db.executed).toEqual(resetStatements("all").slice(0, 15));
    expect(db.executed.slice(0, 11)).toEqual(trackTables.map((x) => `DELETE FROM ${x}`));
    expect(db.executed.slice(11)).toEqual(["DELETE FROM list_platforms", "DELETE FROM platforms", "DELETE FROM platform_groups", "DELETE FROM lists"]);
    // Tables after the failing one, and local storage, are untouched.
    expect(await count("lists")).toBe(lists);
    expect(await count("wip_stages")).toBe(6);
    expect(localStorage.getItem("kt.setupSkipped")).toBe("1");
  });

  it("lists the whole order for all", () => {
    expect(resetStatements("all").slice(11)).toEqual([
      "DELETE FROM list_platforms",
      "DELETE FROM platforms",
      "DELETE FROM platform_groups",
      "DELETE FROM lists",
      "INSERT OR IGNORE INTO lists (id, name, sort_order) VALUES ('stocks', 'Audio stocks', 1)",
      "DELETE FROM todo_template_items",
      "DELETE FROM todo_templates",
      "DELETE FROM wip_stages",
      "DELETE FROM app_state",
    ]);
    expect(resetStatements("tracks")).toEqual(resetStatements("all").slice(0, 11));
  });
});
