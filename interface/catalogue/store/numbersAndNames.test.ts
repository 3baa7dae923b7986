// Catalogue numbers and former names on a real catalogue.
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { freshCatalogue, seed, type CatalogueFixture } from "../../testing/catalogue";
import { nextCatalogNo, setCatalogNo } from "./catalogNumbers";
import { listTitleHistory, recordFormerTitle, restoreFormerName, setNameOnPlatform } from "./names";

let fx: CatalogueFixture;
beforeEach(async () => {
  fx = await freshCatalogue();
});
afterEach(async () => {
  await fx.stop();
});

const insertNumbers = (numbers: (string | null)[]) =>
  seed(fx.db, numbers.map((n, i) => ["INSERT INTO tracks (id, title, catalog_no) VALUES (?, ?, ?)", [`t${i}`, `T${i}`, n]]));

describe("nextCatalogNo", () => {
  it.each<[string, (string | null)[], string]>([
    ["empty catalogue", [], "1"],
    ["a number typed on a new track", ["1", "2", "3", "10"], "11"],
    ["skips taken numbers", ["6", "7", "5"], "8"],
    ["taken is case-insensitive", ["b-10", "B-9"], "B-11"],
    ["blank numbers don't count", ["4", "  ", null], "5"],
  ])("%s", async (_, numbers, next) => {
    await insertNumbers(numbers);
    expect(await nextCatalogNo(fx.db)).toBe(next);
  });

  it("stores a typed number trimmed, or the next one for blank text", async () => {
    await insertNumbers(["41", null]);
    expect(await setCatalogNo(fx.db, "t1", "  ")).toBe("42");
    expect(await setCatalogNo(fx.db, "t1", " TW-7 ")).toBe("TW-7");
    expect(await fx.db.select("SELECT catalog_no FROM tracks WHERE id = 't1'")).toEqual([{ catalog_no: "TW-7" }]);
  });
});

describe("former titles and names", () => {
  beforeEach(async () => {
    await seed(fx.db, [
      ["INSERT INTO platforms (id, name) VALUES ('p1', 'One')"],
      ["INSERT INTO tracks (id, title, catalog_no) VALUES ('t', 'Rain', '1'), ('dup', 'Night Drive copy', '2'), ('orig', 'Night Drive', '3')"],
      ["INSERT INTO tracks (id, title, stage) VALUES ('wip', 'Sketch', 'in_progress')"],
    ]);
  });
  const titles = async (id: string) => (await listTitleHistory(fx.db, id)).map((h) => h.oldTitle);
  const rename = async (id: string, title: string) => {
    await recordFormerTitle(fx.db, id, title);
    await fx.db.execute("UPDATE tracks SET title = ? WHERE id = ?", [title, id]);
  };

  it("records a renamed title, forgets it when it comes back, and ignores case-only changes", async () => {
    await rename("t", "RAIN");
    expect(await titles("t")).toEqual([]);
    await rename("t", "Storm");
    expect(await titles("t")).toEqual(["RAIN"]);
    await rename("t", "rain");
    expect((await titles("t")).sort()).toEqual(["Storm"]);
  });

  it("records nothing for a track still being written, or a copy whose original exists", async () => {
    await rename("wip", "Better");
    expect(await titles("wip")).toEqual([]);
    await rename("dup", "Night Ride");
    expect(await titles("dup")).toEqual([]);
  });

  it("keeps the previous name on a platform as a former name", async () => {
    await setNameOnPlatform(fx.db, "t", "p1", " Night ");
    await setNameOnPlatform(fx.db, "t", "p1", "Night");
    expect(await titles("t")).toEqual([]);
    await setNameOnPlatform(fx.db, "t", "p1", "NIGHT");
    await setNameOnPlatform(fx.db, "t", "p1", "");
    const history = await listTitleHistory(fx.db, "t");
    expect(history.map((h) => [h.platformId, h.oldTitle]).sort()).toEqual([["p1", "NIGHT"], ["p1", "Night"]]);
    expect(await fx.db.select("SELECT name_on_platform, status FROM track_platform_status")).toEqual([
      { name_on_platform: null, status: "not_marked" },
    ]);
    const night = history.find((h) => h.oldTitle === "Night")!;
    await restoreFormerName(fx.db, "t", "p1", night.id, night.oldTitle);
    expect(await fx.db.select("SELECT name_on_platform FROM track_platform_status")).toEqual([{ name_on_platform: "Night" }]);
    // A name in use again is no longer a former name, in any letter case.
    expect(await titles("t")).toEqual([]);
  });

  // Letter case is compared beyond A to Z: Cyrillic, accented and other letters too.
  describe.each<[string, string, string, string]>([
    ["Cyrillic", "Ночь", "День", "Ночь"],
    ["Cyrillic in another case", "Ночь", "День", "НОЧЬ"],
    ["accented", "Élan", "Storm", "élan"],
    ["Greek, padded with a no-break space", "Νύχτα", "Day", "\u00a0ΝΎΧΤΑ "],
  ])("%s names", (_, first, second, back) => {
    it("forget a former title once it is the title again", async () => {
      await fx.db.execute("UPDATE tracks SET title = ? WHERE id = 't'", [first]);
      await rename("t", second);
      await rename("t", back);
      expect(await titles("t")).toEqual([second]);
    });

    it("forget a former name on a platform once it is the name again", async () => {
      await setNameOnPlatform(fx.db, "t", "p1", first);
      await setNameOnPlatform(fx.db, "t", "p1", second);
      await setNameOnPlatform(fx.db, "t", "p1", back);
      expect(await titles("t")).toEqual([second]);
    });

    it("record no former title that another track bears", async () => {
      await seed(fx.db, [["INSERT INTO tracks (id, title, catalog_no) VALUES ('other', ?, '9'), ('twin', ?, '10')", [first, `${back.trim()} copy`]]]);
      await fx.db.execute("UPDATE tracks SET title = ? WHERE id = 't'", [back]);
      await rename("t", second);
      await rename("twin", second);
      expect(await titles("t")).toEqual([]);
      expect(await titles("twin")).toEqual([]);
    });
  });
});
