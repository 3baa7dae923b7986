// The release writes and the import of releases against a real catalogue: positions after
// adds, removals and restores; the patch rules; the import plan's UPC and title rules; a
// stopped import keeping its record; the undo taking back only what the import wrote.
import { addTrack, failingDb, insertRow, recordingDb, useTestCatalog } from "../../testing/testCatalog";
import { insertBatched } from "../statuses";
import {
  addToRelease,
  createRelease,
  importReleases,
  planReleaseImport,
  releaseKindLabel,
  releasesBy,
  releaseTitleKey,
  removeFromRelease,
  restoreReleaseLink,
  setLinkIsrc,
  setReleasedBy,
  splitReleaseCell,
  undoImportReleases,
  updateRelease,
  type ReleaseImportRecord,
} from "./index";

const cat = useTestCatalog();

const links = async (releaseId: string) =>
  (await cat.db.select<{ track_id: string; position: number; isrc: string | null }>(
    "SELECT track_id, position, isrc FROM release_tracks WHERE release_id = ? ORDER BY position",
    [releaseId],
  )).map((r) => `${r.position}:${r.track_id}${r.isrc ? `(${r.isrc})` : ""}`);

const release = async (id: string) =>
  (await cat.db.select<Record<string, unknown>>("SELECT title, kind, released_by, release_date, release_date_precision, link, upc, kind_manual FROM releases WHERE id = ?", [id]))[0];

async function tracks(n: number, prefix = "t"): Promise<string[]> {
  const ids = Array.from({ length: n }, (_, i) => `${prefix}${i + 1}`);
  for (const id of ids) await addTrack(cat.db, { id });
  return ids;
}

describe("release writes", () => {
  it("appends only new tracks after the ones held, and answers how many", async () => {
    const [a, b, c, d, e] = await tracks(5);
    const id = await createRelease(cat.db, "  Night Album ");
    expect((await release(id)).title).toBe("Night Album");
    expect(await addToRelease(cat.db, id, [a, b, c])).toBe(3);
    expect(await addToRelease(cat.db, id, [a, c])).toBe(0);
    expect(await addToRelease(cat.db, id, [d, a, e, d])).toBe(2);
    expect(await links(id)).toEqual([`1:${a}`, `2:${b}`, `3:${c}`, `4:${d}`, `5:${e}`]);
  });

  it("renumbers after a removal and puts a restored link back in its place with its ISRC", async () => {
    const [a, b, c, d] = await tracks(4);
    const id = await createRelease(cat.db, "EP");
    await addToRelease(cat.db, id, [a, b, c, d]);
    await setLinkIsrc(cat.db, id, b, "  QZ1 ");
    const before = await links(id);
    await removeFromRelease(cat.db, id, b);
    expect(await links(id)).toEqual([`1:${a}`, `2:${c}`, `3:${d}`]);
    await restoreReleaseLink(cat.db, { releaseId: id, trackId: b, position: 2, isrc: "QZ1" }, [a, b, c, d]);
    expect(await links(id)).toEqual(before);
    await setLinkIsrc(cat.db, id, b, "   ");
    expect(await links(id)).toContain(`2:${b}`);
  });

  it("adds 12,000 tracks in one call, no statement binding more than 30,000 values", async () => {
    const ids = Array.from({ length: 12000 }, (_, i) => `bulk-${i}`);
    await insertBatched(cat.db, "INSERT INTO tracks (id, title, added_at) VALUES", "(?, ?, '2024-01-01')", 2, ids.map((id) => [id, id]));
    const id = await createRelease(cat.db, "Everything");
    const db = recordingDb(cat.db);
    expect(await addToRelease(db, id, ids)).toBe(12000);
    expect(Math.max(...db.bound)).toBeLessThanOrEqual(30000);
    const [{ n, last }] = await cat.db.select<{ n: number; last: number }>("SELECT COUNT(*) AS n, MAX(position) AS last FROM release_tracks WHERE release_id = ?", [id]);
    expect([n, last]).toEqual([12000, 12000]);
  });

  it("patches only the given keys: texts trimmed or NULL, the title only trimmed, flags as 1 and 0", async () => {
    const id = await createRelease(cat.db, "Pack");
    await updateRelease(cat.db, id, { upc: " 0123 ", link: "  ", kindManual: true, kind: "pack" });
    await updateRelease(cat.db, id, { title: "  Big Pack  ", releaseDate: "2024-05-01", datePrecision: "month" });
    await updateRelease(cat.db, id, {});
    expect(await release(id)).toEqual({
      title: "Big Pack",
      kind: "pack",
      released_by: null,
      release_date: "2024-05-01",
      release_date_precision: "month",
      link: null,
      upc: "0123",
      kind_manual: 1,
    });
    await updateRelease(cat.db, id, { releaseDate: null, datePrecision: null, kindManual: false });
    expect(await release(id)).toMatchObject({ release_date: null, release_date_precision: null, kind_manual: 0, upc: "0123" });
  });

  it("finds and names again the releases a platform published", async () => {
    await insertRow(cat.db, "platforms", { id: "p1", name: "Bandcamp" });
    const a = await createRelease(cat.db, "A");
    const b = await createRelease(cat.db, "B");
    await setReleasedBy(cat.db, [a, b], "p1");
    expect((await releasesBy(cat.db, "p1")).sort()).toEqual([a, b].sort());
    await setReleasedBy(cat.db, [], "p1");
  });
});

describe("release names and cells", () => {
  it.each([
    ["  Night   Drive ", "night drive"],
    ["NIGHT\tdrive", "night drive"],
  ])("the title key of %j is %j", (title, key) => expect(releaseTitleKey(title)).toBe(key));

  it.each([
    ["A | B", ["A", "B"]],
    ["Solo", ["Solo"]],
    ["A||B ", ["A", "", "B"]],
  ])("a cell %j holds %j", (cell, parts) => expect(splitReleaseCell(cell)).toEqual(parts));

  it.each([
    ["album", "Album"],
    ["ep", "EP"],
    ["single", "Single"],
    ["pack", "Pack"],
    ["mixtape", "Album"],
  ])("the label of %s is %s", (kind, label) => expect(releaseKindLabel(kind)).toBe(label));
});

describe("import plan", () => {
  const existing = [
    { id: "r1", title: "Night  Drive", upc: "111" },
    { id: "r2", title: "Blue", upc: null },
  ];
  const row = (trackId: string, titles: string[], upcs: string[] = []) => ({ trackId, trackTitle: `Title of ${trackId}`, titles, upcs });

  it.each([
    ["a title without UPC joins a release differing in case and spacing, even one with a UPC", row("t", ["night drive"]), [], ["r1"]],
    ["the same title with another UPC makes a new release", row("t", ["Night Drive"], ["222"]), [["Night Drive", "222", "single"]], ["new:1"]],
    ["a title with a UPC joins a release without one", row("t", ["BLUE"], ["333"]), [], ["r2"]],
    ["a known UPC wins over the title", row("t", ["Other"], ["111"]), [], ["r1"]],
    ["a UPC alone makes a release titled with the track", row("t", [], ["444"]), [["Title of t", "444", "single"]], ["new:1"]],
    ["two titles and one UPC: the UPC's release, then the second title's", row("t", ["Ignored", "Blue"], ["111"]), [], ["r1", "r2"]],
    ["empty pairs are skipped", row("t", ["", " "], ["", ""]), [], []],
  ])("%s", (_name, r, create, linked) => {
    const plan = planReleaseImport([r], existing);
    expect(plan.create.map((c) => [c.title, c.upc, c.kind])).toEqual(create);
    expect(plan.links.map((l) => l.releaseId)).toEqual(linked);
  });

  it("plans one new release for many rows, an album once it has two tracks, each pair once", () => {
    const plan = planReleaseImport([row("a", ["Sunrise"]), row("b", ["sunrise "]), row("b", ["Sunrise"]), row("c", ["Solo"])], []);
    expect(plan.create).toEqual([
      { key: "new:1", title: "Sunrise", upc: null, kind: "album" },
      { key: "new:2", title: "Solo", upc: null, kind: "single" },
    ]);
    expect(plan.links).toEqual([
      { releaseId: "new:1", trackId: "a" },
      { releaseId: "new:1", trackId: "b" },
      { releaseId: "new:2", trackId: "c" },
    ]);
  });
});

describe("import and its undo", () => {
  it("links into an older release after its tracks, and the undo takes back only what it wrote", async () => {
    const [a, b, c] = await tracks(3);
    const old = await createRelease(cat.db, "Old One");
    await addToRelease(cat.db, old, [a]);
    const seen: [number, number][] = [];
    const record = await importReleases(cat.db, [
      { trackId: b, trackTitle: "b", titles: ["old one"], upcs: [] },
      { trackId: c, trackTitle: "c", titles: ["Fresh"], upcs: ["999"] },
    ], { between: (done, total) => (seen.push([done, total]), false) });
    expect(seen).toEqual([[0, 2], [2, 2]]);
    expect(await links(old)).toEqual([`1:${a}`, `2:${b}`]);
    expect(record.createdReleaseIds).toHaveLength(1);
    expect(await release(record.createdReleaseIds[0])).toMatchObject({ title: "Fresh", upc: "999", kind: "single" });

    await undoImportReleases(cat.db, record);
    expect(await links(old)).toEqual([`1:${a}`]);
    expect(await cat.db.select("SELECT id FROM releases")).toEqual([{ id: old }]);
  });

  it("stopped by `between` after the first of three batches keeps the record of what it wrote", async () => {
    const ids = Array.from({ length: 600 }, (_, i) => `imp-${i}`);
    await insertBatched(cat.db, "INSERT INTO tracks (id, title, added_at) VALUES", "(?, ?, '2024-01-01')", 2, ids.map((id) => [id, id]));
    const out: ReleaseImportRecord = { createdReleaseIds: [], links: [] };
    const rows = ids.map((id, i) => ({ trackId: id, trackTitle: id, titles: [`Release ${i}`], upcs: [] }));
    const answer = await importReleases(cat.db, rows, { out, between: (done) => done >= 250 });
    expect(answer).toBe(out);
    expect(out.createdReleaseIds).toHaveLength(250);
    expect(out.links).toHaveLength(250);
    const [{ n }] = await cat.db.select<{ n: number }>("SELECT COUNT(*) AS n FROM releases");
    expect(n).toBe(250);
  });

  it("a failure part-way leaves the record of the releases already written, which the undo removes", async () => {
    const [a, b] = await tracks(2);
    const out: ReleaseImportRecord = { createdReleaseIds: [], links: [] };
    const db = failingDb(cat.db, (q) => q.startsWith("INSERT OR IGNORE INTO release_tracks"));
    await expect(importReleases(db, [{ trackId: a, trackTitle: "a", titles: ["X"], upcs: [] }, { trackId: b, trackTitle: "b", titles: ["Y"], upcs: [] }], { out })).rejects.toThrow();
    expect(out.createdReleaseIds).toHaveLength(2);
    await undoImportReleases(cat.db, out);
    expect(await cat.db.select("SELECT id FROM releases")).toEqual([]);
  });
});
