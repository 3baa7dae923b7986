// The status card's cases and a row's lines, decided from counts and rows alone.
import type { Place } from "../storage";
import type { LinkedTrack } from "../storage";
import { checkedAgo, filesSummary, goneGroups, rowLines, statusCard, type CardInput, type FilesCounts, type FolderRow } from "./model";

const place = (id: string, path: string, more: Partial<Place> = {}): Place => ({
  id,
  path,
  volumeUuid: null,
  volumeName: null,
  volumeRoot: null,
  addedAt: "2024-01-01 00:00:00",
  backupOf: null,
  ...more,
});
const row = (p: Place, state: FolderRow["state"] = "here", more: Partial<FolderRow> = {}): FolderRow => ({ place: p, state, tracks: 0, takenAt: null, goneRoot: null, ...more });
const counts = (more: Partial<FilesCounts> = {}): FilesCounts => ({
  total: 0,
  inWork: 0,
  loose: 0,
  lost: 0,
  offline: 0,
  projects: 0,
  versions: 0,
  stems: 0,
  waiting: 0,
  missing: 0,
  ...more,
});
const input = (more: Partial<CardInput>): CardInput => ({
  rows: [row(place("m", "/music"))],
  counts: counts(),
  findable: 0,
  counting: false,
  checking: false,
  progress: null,
  groups: [],
  lostFound: null,
  ...more,
});

describe("the status card", () => {
  const music = place("m", "/music");
  const gone = (n: number, tracks: number) => {
    const root = "/old/Music";
    const places = [place("r", root), ...Array.from({ length: n }, (_, i) => place(`p${i}`, `${root}/F${i + 1}`))];
    return goneGroups(places.map((p) => row(p, "gone", { goneRoot: root, tracks: tracks / places.length })));
  };
  it.each([
    ["no music folders", { rows: [] }, "tunewell doesn’t know where your music is yet.|Add the folder where you keep your tracks. A folder high up is best: everything inside it is read.", "Add folder…"],
    ["a check running, with its progress", { checking: true, progress: "Reading Music… 4 files" }, "Checking your music folders…|Reading Music… 4 files", undefined],
    ["counting while loose tracks wait to be known", { counting: true, findable: null, counts: counts({ total: 2, loose: 2 }) }, "Checking your music folders…", undefined],
    ["a renamed parent of four folders", { groups: gone(4, 10), counts: counts({ total: 10 }) }, "“Music” was moved or renamed.|10 tracks in F1, F2 and 2 other folders can’t be opened.|Your files and catalog are not changed.", "Locate “Music”…"],
    ["a gone group of two", { groups: gone(2, 3), counts: counts({ total: 3 }) }, "“Music” was moved or renamed.|3 tracks in F1 and F2 can’t be opened.|Your files and catalog are not changed.", "Locate “Music”…"],
    ["a gone group without tracks", { groups: gone(0, 0) }, "“Music” was moved or renamed.|No track of your catalog is linked to it.|Your files and catalog are not changed.", "Locate “Music”…"],
    ["lost tracks the finder placed", { counts: counts({ total: 5, lost: 3 }), lostFound: 7 }, "Found the new folders of 3 tracks.|Nothing is relinked until you review them.", "Review…"],
    ["one lost track not placed", { counts: counts({ total: 5, lost: 1 }) }, "The folders of 1 track are not where they were.|tunewell can’t open some of its files.", "Find them…"],
    ["some linked, more findable", { counts: counts({ total: 5, loose: 3 }), findable: 2 }, "tunewell found files for 2 more tracks.|Nothing is linked yet. You check the list first.", "Link files for 2 tracks…"],
    ["none linked, all findable, some in progress", { counts: counts({ total: 5, loose: 5, inWork: 2 }), findable: 5 }, "tunewell found files for all 3 tracks and 2 in progress.|Nothing is linked yet. You check the list first.", "Link files for 5 tracks…"],
    ["none linked, some findable", { counts: counts({ total: 4, loose: 4 }), findable: 1 }, "tunewell found files for 1 of your 4 tracks.|Nothing is linked yet. You check the list first.", "Link files for 1 track…"],
    [
      "one drive off with offline tracks",
      { rows: [row(place("u", "/media/u/USB/Music", { volumeName: "USB" }), "off")], counts: counts({ total: 2, offline: 2 }) },
      "“USB” is not connected.|tunewell can’t check the 2 tracks on it.|Nothing is lost. Connect the drive and tunewell checks them again.",
      undefined,
    ],
    [
      "two drives off, a copy not counted",
      {
        rows: [
          row(place("a", "/media/u/A/x", { volumeName: "A" }), "off"),
          row(place("b", "/media/u/B/x", { volumeName: "B" }), "off"),
          row(place("c", "/media/u/C/x", { volumeName: "C", backupOf: "a" }), "off"),
        ],
        counts: counts({ total: 1 }),
      },
      "2 drives are not connected.|Nothing is lost. Connect the drives and tunewell checks it again.",
      undefined,
    ],
    ["everything in place", { counts: counts({ total: 3, versions: 3 }) }, "All 3 tracks have their files.|Everything in your music folders is in place.", undefined],
    ["one of several has files", { counts: counts({ total: 3, loose: 2, missing: 2 }), findable: 0 }, "1 of your 3 tracks has its files.|2 tracks have no files in these folders.", undefined],
    ["loose, unknown, missing", { counts: counts({ total: 3, loose: 3, missing: 3 }), findable: null }, "0 of your 3 tracks have their files.|3 tracks have no files in these folders.", "Link files…"],
  ])("%s", (_name, more, text, action) => {
    const card = statusCard(input({ rows: [row(music)], ...more } as Partial<CardInput>));
    expect([card.title, ...card.lines, ...(card.quiet ? [card.quiet] : [])].join("|")).toBe(text);
    expect(card.action?.label).toBe(action);
  });

  it("the case-8 line offers Show them only when tracks lack files", () => {
    expect(statusCard(input({ counts: counts({ total: 2, loose: 1, missing: 1 }) })).showMissing).toBe(true);
    expect(statusCard(input({ counts: counts({ total: 2 }) })).showMissing).toBe(false);
  });
});

describe("counting the linked tracks", () => {
  const t = (id: string, more: Partial<LinkedTrack> = {}): LinkedTrack => ({
    id,
    title: id,
    names: [id],
    catalogNo: null,
    year: null,
    folderPath: null,
    projectFolder: null,
    projectFile: null,
    projectFileManual: false,
    stemsFolder: null,
    filesState: null,
    files: [],
    ...more,
  });
  const file = (path: string, kind = "version") => ({ id: path, path, size: 1, file: null, kind, kindManual: false });
  it("moved and offline tracks count only as such; waiting and missing split by stage", () => {
    const c = filesSummary(
      [
        t("lost", { filesState: "moved", projectFile: "/p.als" }),
        t("off", { filesState: "offline", folderPath: "/f" }),
        t("full", { projectFile: "/x/a.als", files: [file("/x/a.wav"), file("/x/s.wav", "stem")] }),
        t("stemsOnly", { stemsFolder: "/x/stems" }),
        t("folderOnly", { folderPath: "/x/empty" }),
        t("wip"),
        t("none"),
      ],
      new Set(["wip"]),
    );
    expect(c).toEqual({ total: 7, inWork: 1, loose: 3, lost: 1, offline: 1, projects: 1, versions: 1, stems: 2, waiting: 1, missing: 1 });
  });
});

describe("a row's lines", () => {
  it.each([
    ["off with a drive name", row(place("a", "/media/u/USB/M", { volumeName: "USB" }), "off"), ["Drive not connected.", "Connect “USB” to check it."], ""],
    ["off with no name", row(place("a", "/music"), "off", { tracks: 2 }), ["Drive not connected.", "Connect “the drive” to check it."], "2 tracks"],
    ["its letter went elsewhere", row(place("a", "/media/u/USB/M"), "off", { takenAt: "/media/u/OTHER/" }), ["Its drive is now /media/u/OTHER. Another music folder has that path."], ""],
    ["gone under a renamed parent", row(place("a", "/old/M/A"), "gone", { goneRoot: "/old/M", tracks: 1 }), ["Folder not found.", "The folder above it, “M”, was moved or renamed."], "1 track"],
    ["gone itself", row(place("a", "/old/M/A"), "gone", { goneRoot: "/old/M/A" }), ["Folder not found.", "It was moved or renamed."], ""],
  ])("%s", (_n, r, lines, count) => {
    const shown = rowLines(r, [r], 0, null);
    expect(shown.lines).toEqual(lines);
    expect(shown.count).toBe(count);
  });

  it.each([
    [3, 2, "3 tracks, 2 to link"],
    [0, 1, "1 track to link"],
    [0, 0, "0 tracks"],
  ])("%i tracks and %i to link read “%s”", (tracks, l, text) => {
    const r = row(place("a", "/music"), "here", { tracks });
    expect(rowLines(r, [r], l, null).count).toBe(text);
  });

  it("a copy names what it copies and shows no count without tracks; only a later gone group offers Locate", () => {
    const orig = row(place("o", "/music/Main"));
    const copy = row(place("c", "/music/Backup", { backupOf: "o" }));
    expect(rowLines(copy, [orig, copy], 0, null)).toEqual({ lines: ["A copy of “Main”. Nothing is linked to it."], locate: false, notCopy: true, count: "" });
    const g = row(place("g", "/old/A"), "gone", { goneRoot: "/old/A" });
    expect(rowLines(g, [g], 0, "/old/A").locate).toBe(false);
    expect(rowLines(g, [g], 0, "/other").locate).toBe(true);
  });
});

describe("the footer's time", () => {
  it.each([
    [30_000, "just now"],
    [5 * 60_000, "5 minutes ago"],
  ])("%i ms later reads %s", (age, text) => {
    expect(checkedAgo(1_000_000_000_000, 1_000_000_000_000 + age)).toBe(text);
  });
  it("after an hour it is the 24-hour clock time", () => {
    const at = new Date(2024, 0, 1, 15, 7).getTime();
    expect(checkedAgo(at, at + 2 * 3_600_000)).toBe("at 15:07");
  });
});
