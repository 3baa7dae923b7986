// The releases view's pure rules: the chips, the search, and the link's forms.
import type { Release } from "../releases";
import { linkHost, linkShown, linkToOpen, NO_PLATFORM, releaseChips, shownInView } from "./releaseViewModel";

const rel = (id: string, title: string, releasedBy: string | null, upc: string | null = null): Release => ({
  id,
  title,
  kind: "album",
  releasedBy,
  releaseDate: null,
  datePrecision: null,
  link: null,
  upc,
  kindManual: false,
});
const platforms = [
  { id: "bc", name: "Bandcamp" },
  { id: "sp", name: "Spotify" },
  { id: "am", name: "Amazon" },
];

describe("released-by chips", () => {
  it("orders by count then label, counts a hidden or removed platform as none, and marks a platform no list uses", () => {
    const releases = [rel("1", "A", "sp"), rel("2", "B", "am"), rel("3", "C", "sp"), rel("4", "D", "bc"), rel("5", "E", "gone"), rel("6", "F", null)];
    expect(releaseChips(releases, platforms, new Set(["sp", "bc"]))).toEqual([
      { id: "sp", label: "Spotify", count: 2, unlisted: false },
      { id: "am", label: "Amazon", count: 1, unlisted: true },
      { id: "bc", label: "Bandcamp", count: 1, unlisted: false },
      { id: NO_PLATFORM, label: "No platform", count: 2, unlisted: false },
    ]);
  });

  it("filters by chip and by a title or UPC part, any case", () => {
    const releases = [rel("1", "Night Drive", "sp", "0042"), rel("2", "Blue", null, "99"), rel("3", "Drive Home", "gone")];
    const ids = (search: string, chip: string | null) => shownInView(releases, search, chip, platforms).map((r) => r.id);
    expect(ids("  DRIVE ", null)).toEqual(["1", "3"]);
    expect(ids("004", null)).toEqual(["1"]);
    expect(ids("", NO_PLATFORM)).toEqual(["2", "3"]);
    expect(ids("drive", NO_PLATFORM)).toEqual(["3"]);
  });
});

describe("links", () => {
  it.each([
    ["https://www.bandcamp.com/album/x?y=1", "bandcamp.com/album/x?y=1", "bandcamp.com", "https://www.bandcamp.com/album/x?y=1"],
    ["HTTP://Example.org#top", "Example.org#top", "Example.org", "HTTP://Example.org#top"],
    ["  open.spotify.com/album/1 ", "open.spotify.com/album/1", "open.spotify.com", "https://open.spotify.com/album/1"],
    ["www.site.net", "site.net", "site.net", "https://www.site.net"],
    ["ftp://files.net/a", "ftp://files.net/a", "ftp:", "https://ftp://files.net/a"],
  ])("%s shows as %s, host %s, opens %s", (link, shown, host, opened) => {
    expect(linkShown(link)).toBe(shown);
    expect(linkHost(link)).toBe(host);
    expect(linkToOpen(link)).toBe(opened);
  });
});
