// What the main window shows of releases: lengths read from text, the kind that follows a
// release's tracks, a kind picked by hand, and the display order, the last two also through
// a real catalogue read back from the stored rows.
import { addTrack, useTestCatalog } from "../../testing/testCatalog";
import { loadTracks } from "../store";
import {
  addToRelease,
  autoReleaseKind,
  createRelease,
  loadReleaseLinks,
  loadReleases,
  parseDuration,
  releasesAsShown,
  sortReleases,
  updateRelease,
  type Release,
} from "./index";

const cat = useTestCatalog();

describe("lengths", () => {
  it.each([
    ["215", 215],
    [" 3:35 ", 215],
    ["1:02:03", 3723],
    ["3:5", 185],
    ["0:01:12", 72],
    ["0", 0],
    ["", null],
    ["   ", null],
    [null, null],
    ["3.35", null],
    ["\u22125", null],
    ["-5", null],
    ["1:02:03:04", null],
    ["3:", null],
    [":35", null],
    ["3::35", null],
    ["3: 35", null],
    ["3m35", null],
  ])("%j reads as %j seconds", (text, seconds) => {
    expect(parseDuration(text)).toBe(seconds);
  });
});

describe("automatic kind", () => {
  const times = (n: number, secs: number | null) => Array.from({ length: n }, () => secs);
  it.each([
    ["3 tracks of 4:00", times(3, 240), "single"],
    ["4 tracks of 4:00", times(4, 240), "ep"],
    ["3 tracks, one of 10:00", [240, 240, 600], "ep"],
    ["3 tracks just under 10:00 each", times(3, 599), "single"],
    ["7 short tracks", times(7, 30), "album"],
    ["2 tracks of 16:00 (1,920 s)", times(2, 960), "album"],
    ["6 tracks making exactly 1,800 s", times(6, 300), "album"],
    ["6 tracks making 1,794 s", times(6, 299), "ep"],
    ["no tracks", [], null],
    // Unknown lengths count as tracks but add nothing to the total.
    ["4 tracks of unknown length", times(4, null), "ep"],
    ["7 tracks of unknown length", times(7, null), "album"],
    ["2 known lengths reaching 1,800 s beside an unknown one", [900, 900, null], "album"],
    ["an unknown length beside two short ones", [null, 240, 240], "single"],
    ["an unknown length beside one of 10:00", [null, 600], "ep"],
  ] as const)("%s", (_name, lengths, kind) => {
    expect(autoReleaseKind(lengths)).toBe(kind);
  });
});

describe("releases as shown", () => {
  // Each release: its stored kind, whether picked by hand, its tracks' length texts, and the
  // kind it shows. The first length of a track's text is its length.
  const cases: { title: string; kind: Release["kind"]; manual: boolean; durations: (string | null)[]; shown: Release["kind"] }[] = [
    { title: "Three of four minutes", kind: "album", manual: false, durations: ["4:00", "4:00", "4:00 / 3:10"], shown: "single" },
    { title: "Two long ones", kind: "single", manual: false, durations: ["16:00", "960"], shown: "album" },
    { title: "One of ten minutes", kind: "single", manual: false, durations: ["4:00", "10:00", "0:04:00"], shown: "ep" },
    { title: "Lengths unreadable", kind: "album", manual: false, durations: [null, "", "about 4m", "4m00"], shown: "ep" },
    { title: "Nothing in it", kind: "pack", manual: false, durations: [], shown: "pack" },
    { title: "Picked by hand", kind: "pack", manual: true, durations: ["4:00", "4:00"], shown: "pack" },
  ];

  async function shown(): Promise<Record<string, string>> {
    const [releases, links, tracks] = await Promise.all([loadReleases(cat.db), loadReleaseLinks(cat.db), loadTracks(cat.db)]);
    const lengths = new Map(tracks.map((t) => [t.id, t.lengthSec]));
    return Object.fromEntries(releasesAsShown(releases, links, (id) => lengths.get(id) ?? null).map((r) => [r.title, r.kind]));
  }

  it("takes the kind of the tracks unless it was picked by hand, and never rewrites the stored kind", async () => {
    const ids: Record<string, string> = {};
    for (const c of cases) {
      const id = (ids[c.title] = await createRelease(cat.db, c.title, c.kind));
      if (c.manual) await updateRelease(cat.db, id, { kindManual: true });
      const trackIds: string[] = [];
      for (const d of c.durations) trackIds.push(await addTrack(cat.db, { durations: d }));
      await addToRelease(cat.db, id, trackIds);
    }
    expect(await shown()).toEqual(Object.fromEntries(cases.map((c) => [c.title, c.shown])));

    await updateRelease(cat.db, ids["Picked by hand"], { kindManual: false });
    expect((await shown())["Picked by hand"]).toBe("single");
    const stored = await cat.db.select<{ title: string; kind: string }>("SELECT title, kind FROM releases");
    expect(Object.fromEntries(stored.map((r) => [r.title, r.kind]))).toEqual(Object.fromEntries(cases.map((c) => [c.title, c.kind])));
  });
});

describe("display order", () => {
  const release = (title: string, releaseDate: string | null = null): Release => ({
    id: title,
    title,
    kind: "album",
    releasedBy: null,
    releaseDate,
    datePrecision: null,
    link: null,
    upc: null,
    kindManual: false,
  });

  it.each([
    ["a dated release before an undated one", release("Zed", "2001-01-01"), release("Alpha")],
    ["the later date first", release("Zed", "2024-06-02"), release("Alpha", "2024-06-01")],
    ["a day late in May before May as a month (stored as the 1st)", release("Zed", "2024-05-20"), release("Alpha", "2024-05-01")],
    ["a year (stored as 1 January) after the day before it ends", release("Zed", "2024-01-01"), release("Alpha", "2023-12-31")],
    ["the same day by title", release("Alpha", "2024-06-01"), release("Beta", "2024-06-01")],
    ["undated ones by title", release("Alpha"), release("Beta")],
    ["titles by the locale's collation, not by letter case", release("apple"), release("Banana")],
    ["titles by the locale's collation, accents beside their letters", release("Éclair"), release("Zebra")],
  ])("%s", (_name, first, second) => {
    expect(sortReleases([second, first]).map((r) => r.title)).toEqual([first.title, second.title]);
    expect(sortReleases([first, second]).map((r) => r.title)).toEqual([first.title, second.title]);
  });

  it("is the order in which the stored releases are read", async () => {
    const stored: [string, string | null, "day" | "month" | "year" | null][] = [
      ["undated b", null, null],
      ["year", "2023-01-01", "year"],
      ["Undated A", null, null],
      ["same day z", "2024-05-20", "day"],
      ["month", "2024-05-01", "month"],
      ["Same day a", "2024-05-20", null],
    ];
    for (const [title, releaseDate, datePrecision] of stored) {
      await updateRelease(cat.db, await createRelease(cat.db, title), { releaseDate, datePrecision });
    }
    expect((await loadReleases(cat.db)).map((r) => r.title)).toEqual(["Same day a", "same day z", "month", "year", "Undated A", "undated b"]);
  });
});
