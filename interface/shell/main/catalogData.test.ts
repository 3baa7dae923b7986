import type { Track } from "../../catalogue/store";
import { packSideData, unpackSideData, type SideData } from "../../side/window";
import { liveRegionText, nameLookup, shownTracks, tablePlatforms, viewCount, viewTitle } from "./catalogData";

const track = (over: Partial<Track>): Track =>
  ({
    id: "t",
    listId: null,
    stage: "catalog",
    title: "T",
    catalogNo: null,
    year: null,
    statusByPlatform: {},
    attributes: {},
    searchSources: [],
    searchText: "",
    touchedAt: "",
    lengthSec: null,
    ...over,
  }) as Track;

const tracks = [
  track({ id: "a", listId: "l1", title: "Alpha" }),
  track({ id: "b", listId: null, title: "Beta", catalogNo: "  " }),
  track({ id: "c", listId: "l1", stage: "in_progress", title: "Gamma" }),
];
const lists = [{ id: "l1", name: "Stock", sortOrder: 1, archived: false, color: "#3987e5" }];

describe("what the main window derives", () => {
  it.each([
    ["all", ["a", "b"]],
    ["unfiled", ["b"]],
    ["l1", ["a"]],
    ["gone", []],
  ])("shows the catalogue tracks of %s", (active, ids) => {
    expect(shownTracks(tracks, active).map((t) => t.id)).toEqual(ids);
  });

  it("gives a list only its own platforms, in display order, and a missing list none", () => {
    const platforms = [{ id: "p1" }, { id: "p2" }, { id: "p3" }] as never[];
    expect(tablePlatforms(platforms, { l1: ["p3", "p1"] }, "l1").map((p: { id: string }) => p.id)).toEqual(["p1", "p3"]);
    expect(tablePlatforms(platforms, {}, "l2")).toEqual([]);
    expect(tablePlatforms(platforms, {}, "all")).toHaveLength(3);
  });

  it.each([
    ["lib", "all", "All tracks"],
    ["lib", "unfiled", "Unfiled"],
    ["lib", "l1", "Stock"],
    ["lib", "zz", "List"],
    ["wip", "all", "In progress"],
    ["rel", "all", "Releases"],
    ["dash", "all", "Insights"],
  ] as const)("titles the view %s on %s %j", (view, active, title) => {
    expect(viewTitle(view, active, lists)).toBe(title);
  });

  it("counts tracks and releases", () => {
    const counts = { inProgress: 1, catalog: 2, releases: 1, shown: 2 };
    expect([viewCount("lib", counts), viewCount("wip", counts), viewCount("rel", counts)]).toEqual(["2 tracks", "1 track", "1 release"]);
  });

  it("looks names up once per track, from titles, names on platforms and past names", () => {
    const lookup = nameLookup(tracks, [
      { id: "a", title: "Alpha", stage: "catalog", aliases: { p1: " alpha ", p2: "Alfa" }, pastNames: ["Beta", ""] },
    ]);
    expect(lookup.get("alpha")).toEqual([{ id: "a", title: "Alpha", stage: "catalog" }]);
    expect(lookup.get("beta")?.map((e) => e.id)).toEqual(["b", "a"]);
    expect(lookup.has("")).toBe(false);
  });

  it.each<[string | null, string | null, string]>([
    ["Saved", null, "Saved"],
    [null, "Deleted 2 tracks...", "Deleted 2 tracks. Press Control Z to undo."],
    ["Saved", "Moved 1 track to Demos", "Saved. Moved 1 track to Demos. Press Control Z to undo."],
    [null, null, ""],
  ])("reads notice %j and undo card %j to screen readers as %j", (notice, undo, read) => {
    expect(liveRegionText(notice, undo)).toBe(read);
  });
});

describe("side window data", () => {
  it("packs search sources as triples and rebuilds them on arrival", () => {
    const data: SideData = {
      mode: "focus",
      tracks: [
        track({
          id: "a",
          searchSources: [{ label: "Title", value: "Ça Va", lower: "ca va", kind: "title", group: "titles" }],
          searchText: "ca va",
        }),
      ],
      lists: [],
      listPlatformMap: {},
      platforms: [],
      releases: [],
      releaseLinks: [],
      selectedTrackId: null,
      focusRequest: { listId: "unfiled", n: 5 },
    };
    const packed = packSideData(data);
    expect(packed.tracks[0]).not.toHaveProperty("searchSources");
    expect(packed.tracks[0]).not.toHaveProperty("searchText");
    expect(packed.tracks[0].s).toEqual([["Ça Va", "title", "titles"]]);
    const back = unpackSideData(JSON.parse(JSON.stringify(packed)));
    expect(back.tracks[0].searchSources).toEqual([{ label: "", value: "Ça Va", lower: "ca va", kind: "title", group: "titles" }]);
    expect(back.tracks[0].searchText).toBe("ca va");
    expect(back.focusRequest).toEqual({ listId: "unfiled", n: 5 });
  });
});
