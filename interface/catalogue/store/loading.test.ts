// Loading the catalogue against the real bridge and schema.
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { freshCatalogue, seed, type CatalogueFixture } from "../../testing/catalogue";
import { loadNameIndex, readTrack } from "./tracks";
import { loadTracksAsFirstWritten } from "./referenceLoad";
import { loadTracks } from "./trackLoad";

let fx: CatalogueFixture;
beforeEach(async () => {
  localStorage.clear();
  fx = await freshCatalogue();
});
afterEach(async () => {
  await fx.stop();
});

// An INSERT of one track; the title defaults to the upper-cased id.
const track = (id: string, extra: Record<string, string | number | null> = {}): [string, (string | number | null)[]] => {
  const row: Record<string, string | number | null> = { id, title: id.toUpperCase(), ...extra };
  const cols = Object.keys(row);
  return [`INSERT INTO tracks (${cols.join(", ")}) VALUES (${cols.map(() => "?").join(", ")})`, Object.values(row)];
};

describe("loadTracks", () => {
  it("reads every track in catalogue order in fourteen statements", async () => {
    await seed(fx.db, [
      track("undated", { added_at: "2026-01-09 00:00:00" }),
      track("empty-date", { catalog_date: "", added_at: "2026-01-10 00:00:00" }),
      track("old", { catalog_date: "2020-01-01", added_at: "2026-01-01 00:00:00" }),
      track("new", { catalog_date: "2024-05-01", added_at: "2026-01-01 00:00:00" }),
      track("same-later", { catalog_date: "2022-01-01", added_at: "2026-02-01 00:00:00" }),
      track("same-earlier", { catalog_date: "2022-01-01", added_at: "2026-01-01 00:00:00" }),
      track("same-inserted-last", { catalog_date: "2022-01-01", added_at: "2026-01-01 00:00:00" }),
    ]);
    fx.statements.length = 0;
    const tracks = await loadTracks(fx.db);
    expect(fx.statements).toHaveLength(14);
    expect(tracks.map((t) => t.id)).toEqual([
      "new", "same-later", "same-inserted-last", "same-earlier", "old", "empty-date", "undated",
    ]);
  });

  it("builds each record: statuses, tags, values, files, to-dos and search sources", async () => {
    await seed(fx.db, [
      ["INSERT INTO platforms (id, name) VALUES ('p1', 'Alpha'), ('p2', 'Beta'), ('p3', 'Gamma'), ('p4', 'Delta')"],
      track("t1", {
        title: "Night Drive", catalog_no: " 7 ", stage: "in_progress", genre: "Ambient, House",
        description: "<p>Tom &amp; Jerry&nbsp;</p>", notes: "  ", durations: "2:31, 0:30 / 1:00 2024-05-01 -",
        isrc: "ISRC1", stems: 1, updated_at: "2026-01-02 03:04:05",
      }),
      track("t2", { title: "Quiet" }),
      ["INSERT INTO track_platform_status (id, track_id, platform_id, status, name_on_platform) VALUES " +
        "('s1', 't1', 'p1', 'uploaded', 'NIGHT DRIVE'), ('s2', 't1', 'p4', 'pending', 'Nachtfahrt'), " +
        "('s3', 't1', 'p2', 'bogus', NULL)"],
      ["INSERT INTO tags (id, name) VALUES ('g1', 'synth'), ('g2', 'retro')"],
      ["INSERT INTO track_tags (track_id, tag_id) VALUES ('t1', 'g1'), ('t1', 'g2')"],
      ["INSERT INTO track_attributes (track_id, list_id, value) VALUES ('t1', 'energy', 'High'), " +
        "('t1', 'check-1', '1'), ('t1', 'tags.off', 'synth'), ('t1', 'unknown-list', 'Odd')"],
      ["INSERT INTO track_title_history (id, track_id, platform_id, old_title) VALUES ('h1', 't1', NULL, 'Night Ride'), " +
        "('h2', 't1', 'p1', 'Night drive')"],
      ["INSERT INTO releases (id, title, upc) VALUES ('r1', 'Drives', '123')"],
      ["INSERT INTO release_tracks (release_id, track_id, position) VALUES ('r1', 't1', 1)"],
      ["INSERT INTO track_versions (id, track_id, kind, path) VALUES ('v1', 't1', 'version', '/m/a.wav'), ('v2', 't2', 'stem', '/m/b.wav')"],
      ["INSERT INTO track_todos (id, track_id, text, done, sort_order) VALUES ('d1', 't1', 'mix', 1, 0), ('d2', 't1', 'master', 0, 1)"],
      ["INSERT INTO track_fixes (id, track_id, at_sec, text) VALUES ('f1', 't1', 12, 'click at 0:12')"],
    ]);
    localStorage.setItem("kt.trackChecks", JSON.stringify([{ id: "check-1", name: "Mastered" }]));
    const [t1, t2] = (await loadTracks(fx.db)).sort((a, b) => a.id.localeCompare(b.id));

    expect(t1.statusByPlatform).toEqual({ p1: "uploaded", p4: "pending", p2: "not_marked" });
    expect(t2.statusByPlatform).toEqual({});
    expect(t1).toMatchObject({
      catalogNo: " 7 ", tagCount: 2, versionCount: 3, lengthSec: 151, hasNotes: false, hasDescription: true,
      stems: true, playable: true, todoDone: 1, todoTotal: 2, nextTodo: "master", touchedAt: "2026-01-02 03:04:05",
      attributes: { energy: ["High"], "check-1": ["1"], "tags.off": ["synth"], "unknown-list": ["Odd"] },
    });
    expect(t2).toMatchObject({ playable: false, tagCount: 0, lengthSec: null, todoTotal: 0, nextTodo: null });

    // The order of names inside one tag text is the engine's; compare tags as a set.
    const tagNames = t1.searchSources.filter((s) => s.group === "tags" && s.label === "in tag").slice(0, 2).map((s) => s.value);
    expect(tagNames.sort()).toEqual(["retro", "synth"]);
    let tagsSeen = 0;
    const sources = t1.searchSources.map((s) => [
      s.label,
      s.group === "tags" && tagsSeen++ < 2 ? "<tag>" : s.value,
      s.kind,
      s.group,
      s.work ?? "",
    ]);
    expect(sources).toEqual([
      ["title", "Night Drive", "title", "titles", ""],
      ["on Delta", "Nachtfahrt", "name", "names", ""],
      ["past title", "Night Ride", "name", "names", ""],
      ["in to-do", "mix", "text", "notes", "todo"],
      ["in to-do", "master", "text", "notes", "todo"],
      ["in fix", "click at 0:12", "text", "notes", "fix"],
      ["number", "#7", "number", "codes", ""],
      ["in genre", "Ambient, House", "text", "metadata", ""],
      ["in tag", "<tag>", "text", "tags", ""],
      ["in tag", "<tag>", "text", "tags", ""],
      ["in description", "Tom & Jerry", "text", "descriptions", ""],
      ["ISRC", "ISRC1", "code", "codes", ""],
      ["in release", "Drives 123", "code", "codes", ""],
      ["in energy", "High", "text", "metadata", ""],
      ["in tag", "synth", "text", "tags", ""],
      ["in a field", "Odd", "text", "metadata", ""],
    ]);
    expect(t1.searchText.split("\u0001")[0]).toBe("night drive");
  });

  // The statuses are read in parts split at track ids; every catalogue size must leave each
  // track's statuses in exactly one part, including sizes smaller than the number of parts
  // and tracks whose ids share a bound.
  it.each([0, 1, 2, 3, 4, 5, 7, 9])("gives every track its own statuses in a catalogue of %i tracks", async (count) => {
    const ids = Array.from({ length: count }, (_, i) => `t${String.fromCharCode(122 - i)}`);
    const statements: [string, (string | number | null)[]?][] = [["INSERT INTO platforms (id, name) VALUES ('pa', 'A'), ('pb', 'B'), ('pc', 'C')"]];
    ids.forEach((id, i) => {
      statements.push(track(id));
      const marks = ["uploaded", "pending", "rejected", "not_uploaded", "bogus"];
      for (const [k, p] of ["pa", "pb", "pc"].slice(0, 1 + (i % 3)).entries()) {
        statements.push(["INSERT INTO track_platform_status (id, track_id, platform_id, status) VALUES (?, ?, ?, ?)", [`${id}-${p}`, id, p, marks[(i + k) % 5]]]);
      }
    });
    await seed(fx.db, statements);
    const older = await loadTracksAsFirstWritten(fx.db);
    const newer = await loadTracks(fx.db);
    const statuses = (tracks: { id: string; statusByPlatform: object }[]) => tracks.map((t) => [t.id, t.statusByPlatform]);
    expect(statuses(newer)).toStrictEqual(statuses(older));
    expect(newer.reduce((n, t) => n + Object.keys(t.statusByPlatform).length, 0)).toBe(ids.reduce((n, _, i) => n + 1 + (i % 3), 0));
  });

  // The statuses are awaited after the records are built: their failure must reject the load
  // too, and must not be left unhandled when another read failed first.
  it.each([
    ["the values", [/FROM track_attributes/]],
    ["one part of the statuses", [/UNION ALL SELECT NULL/]],
    ["the values and the statuses", [/FROM track_attributes/, /UNION ALL SELECT NULL/]],
  ])("rejects the whole load when a read of %s fails", async (_what, patterns) => {
    for (const pattern of patterns) fx.failNext(pattern, 1, "error returned from database: (code: 1) boom");
    await expect(loadTracks(fx.db)).rejects.toThrow("boom");
  });
});

describe("readTrack and the name index", () => {
  it("reads one track in full, or null", async () => {
    await seed(fx.db, [track("t1", { title: "A", project_file_manual: 1, durations: "1:00" })]);
    expect(await readTrack(fx.db, "nope")).toBeNull();
    expect(await readTrack(fx.db, "t1")).toMatchObject({ id: "t1", title: "A", projectFileManual: true, durations: "1:00", stems: false });
  });

  it("leaves working titles of a never-numbered track out of its past names", async () => {
    await seed(fx.db, [
      ["INSERT INTO platforms (id, name) VALUES ('p1', 'Alpha')"],
      track("wip", { title: "Sketch", stage: "in_progress" }),
      track("cat", { title: "Done" }),
      ["INSERT INTO track_title_history (id, track_id, old_title) VALUES ('a', 'wip', 'Idea'), ('b', 'cat', 'Before')"],
      ["INSERT INTO track_platform_status (id, track_id, platform_id, name_on_platform) VALUES ('s', 'cat', 'p1', 'Done!')"],
    ]);
    const index = await loadNameIndex(fx.db);
    expect(index.find((e) => e.id === "wip")?.pastNames).toEqual([]);
    expect(index.find((e) => e.id === "cat")).toMatchObject({ aliases: { p1: "Done!" }, pastNames: ["Before"] });
    const sources = (await loadTracks(fx.db)).find((t) => t.id === "wip")?.searchSources.map((s) => s.label);
    expect(sources).toContain("past title");
  });
});
