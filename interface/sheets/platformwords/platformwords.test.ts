import {
  aliasFromHeader, collectPlatformWords, editDistance, findPlatformLoose, isPlatformListColumn, matchPlatform,
  platformByHeader, platformInitials, rowStatuses, similarPlatform, splitPlatformCell, splitStatusSuffix,
  type WordPlatform,
} from ".";

const pond: WordPlatform = { id: "p-pond", name: "Pond5", code: "P5" };
const envato: WordPlatform = { id: "p-env", name: "Envato / AudioJungle", code: "ENV" };
const soundcloud: WordPlatform = { id: "p-sc", name: "SoundCloud", code: "SC" };
const two = [pond, envato];

describe("matchPlatform", () => {
  it.each([
    ["pond5", two, { kind: "exact", platformId: "p-pond", name: "Pond5" }],
    ["P5", two, { kind: "exact", platformId: "p-pond", name: "Pond5" }],
    ["POND-5", two, { kind: "similar", platformId: "p-pond", name: "Pond5" }],
    ["Pond", two, { kind: "similar", platformId: "p-pond", name: "Pond5" }],
    ["Envato", two, { kind: "similar", platformId: "p-env", name: "Envato / AudioJungle" }],
    ["AudioJungle", two, { kind: "exact", platformId: "p-env", name: "Envato / AudioJungle" }],
    ["Envato / AudioJungle", two, { kind: "exact", platformId: "p-env", name: "Envato / AudioJungle" }],
    ["Soundclod", [pond, soundcloud], { kind: "similar", platformId: "p-sc", name: "SoundCloud" }],
    ["Pnd5", [pond], { kind: "unknown", name: "Pnd5" }],
    [" pixabay ", two, { kind: "preset", name: "Pixabay" }],
    ["PXB", two, { kind: "preset", name: "Pixabay" }],
    ["AudioJungle", [pond], { kind: "preset", name: "AudioJungle" }],
    ["Envato / AudioJungle", [pond], { kind: "preset", name: "Envato / AudioJungle" }],
    ["p", two, { kind: "unknown", name: "p" }],
    ["Q", [{ id: "q", name: "Q", code: "Q" }], { kind: "unknown", name: "Q" }],
    ["Pond5", [pond, { id: "p-2", name: "pond_5", code: null }], { kind: "exact", platformId: "p-pond", name: "Pond5" }],
    ["Pond 5", [{ id: "a", name: "Pond-5", code: null }, { id: "b", name: "pond 5", code: null }], { kind: "unknown", name: "Pond 5" }],
    ["Qwertyuiop", two, { kind: "unknown", name: "Qwertyuiop" }],
  ] as const)("%j among %j", (word, context, match) => expect(matchPlatform(word, context)).toEqual(match));

  it("measures distance with far lengths counted as 3", () => {
    expect([editDistance("pond5", "pond5"), editDistance("soundclod", "soundcloud"), editDistance("abc", "abcdef"), editDistance("kitten", "sitting")]).toEqual([0, 1, 3, 3]);
  });

  it("finds platforms by initials and by prefix only when one answers", () => {
    expect(platformInitials("SoundCloud")).toBe("sc");
    expect(platformInitials("Free Music Archive")).toBe("fma");
    expect(platformInitials("ЗвукОблако")).toBe("зо");
    expect(findPlatformLoose([soundcloud, pond], "sc")?.id).toBe("p-sc");
    expect(findPlatformLoose([pond, { id: "x", name: "Pondering", code: null }], "pond")).toBeUndefined();
    expect(findPlatformLoose([pond], "pond5 & foo")?.id).toBe("p-pond");
    expect(similarPlatform([pond, { id: "x", name: "Pond6", code: null }], "Pond7")).toBeUndefined();
  });

  it("finds a header's platform only by one name or one code", () => {
    expect(platformByHeader(two, " pond5 ")?.id).toBe("p-pond");
    expect(platformByHeader(two, "env")?.id).toBe("p-env");
    expect(platformByHeader(two, "")).toBeUndefined();
    expect(platformByHeader([pond, { id: "x", name: "Other", code: "P5" }], "P5")).toBeUndefined();
  });
});

describe("aliasFromHeader", () => {
  const both = [pond, soundcloud];
  it.each([
    ["Name on Pond5 & SoundCloud", both, [], { kind: "alias", name: "Pond5", platformId: "p-pond", also: [{ name: "SoundCloud", platformId: "p-sc" }] }],
    ["Pond5 title", both, [], { kind: "alias", name: "Pond5", platformId: "p-pond", also: [] }],
    ["Title on Newsite", both, [{ name: "Newsite" }], { kind: "alias", name: "Newsite", platformId: undefined, also: [] }],
    ["Name on Pond5 & Foo", both, [], { kind: "alias", name: "Pond5", platformId: "p-pond", also: [] }],
    ["Название на Pond5", both, [], { kind: "alias", name: "Pond5", platformId: "p-pond", also: [] }],
    ["Name on SC and P5", both, [], { kind: "alias", name: "SoundCloud", platformId: "p-sc", also: [{ name: "Pond5", platformId: "p-pond" }] }],
    ["Track title", [{ id: "th", name: "Trackhouse", code: "TH" }], [], { kind: "alias", name: "Trackhouse", platformId: "th", also: [] }],
    ["Track title", both, [], undefined],
    ["Title", both, [], undefined],
    ["Title on Newsite", both, [], undefined],
    ["Pond5", both, [], undefined],
  ] as const)("%j", (header, context, toCreate, alias) => expect(aliasFromHeader(header, context, toCreate)).toEqual(alias));
});

describe("platform cells", () => {
  it.each([
    ["Pond5 - live", { word: "Pond5", status: "uploaded" }],
    ["Pond5-live", { word: "Pond5-live" }],
    ["Pond5 (review)", { word: "Pond5", status: "pending" }],
    ["Pond5 [rejected]", { word: "Pond5", status: "rejected" }],
    ["Pond5: rejected", { word: "Pond5", status: "rejected" }],
    ["Pond5 — отказ", { word: "Pond5", status: "rejected" }],
    ["Pond5 yes", { word: "Pond5", status: "uploaded" }],
    ["Pond5 not uploaded", { word: "Pond5", status: "not_uploaded" }],
    ["Pond5 1", { word: "Pond5 1" }],
    ["Envato / AudioJungle", { word: "Envato / AudioJungle" }],
    ["  Pond5  ", { word: "Pond5" }],
  ])("splitStatusSuffix(%j)", (part, out) => expect(splitStatusSuffix(part, two)).toEqual(out));

  it("splits a list cell into platform words and drops lone status words", () => {
    expect(splitPlatformCell("Pond5, SoundCloud - review; yes | + Bandcamp\nP5 (live), ,", two)).toEqual([
      { key: "pond5", word: "Pond5" },
      { key: "soundcloud", word: "SoundCloud", status: "pending" },
      { key: "bandcamp", word: "Bandcamp" },
      { key: "p5", word: "P5", status: "uploaded" },
    ]);
  });

  it("collects distinct words, unknown first, then by rows", () => {
    const rows = [
      ["Rain", "Pond5, Mystery", "Pixabay"],
      ["", "Mystery", ""],
      ["Sun", "pond5, P5", "Pixabay, Pond"],
      ["Moon", "Pixabay", ""],
    ];
    const words = collectPlatformWords(rows, [1, 2], 0, two);
    expect(words.map((w) => [w.key, w.word, w.tracks, w.columns, w.match.kind])).toEqual([
      ["mystery", "Mystery", 1, [1], "unknown"],
      ["pixabay", "Pixabay", 3, [2, 1], "preset"],
      ["pond", "Pond", 1, [2], "similar"],
      ["pond5", "Pond5", 2, [1], "exact"],
      ["p5", "P5", 1, [1], "exact"],
    ]);
    expect(collectPlatformWords(rows, [1], -1, two).find((w) => w.key === "mystery")?.tracks).toBe(2);
  });
});

describe("isPlatformListColumn", () => {
  it.each([
    ["several known platforms", ["Pond5", "SoundCloud", "Pond5, SoundCloud"], true],
    ["one platform, several in a cell", ["Pond5, P5", "Pond5"], true],
    ["one platform only", ["Pond5", "Pond5", "Pond5"], false],
    ["too few known", ["Pond5", "SoundCloud", "Rain", "Sun", "Moon"], false],
    ["long words", ["Pond5, SoundCloud", "Pond5", "Pond5", "Pond5", "SoundCloud, a very long description of the track here"], false],
    ["exactly 60 % known", ["Pond5", "SoundCloud", "Pond5", "Rain", "Sun"], true],
    ["no values", [], false],
  ])("%s", (_, values, yes) => expect(isPlatformListColumn(values, [pond, soundcloud])).toBe(yes));
});

describe("rowStatuses", () => {
  const choices = new Map<string, string | undefined>([["pond5", "p-pond"], ["soundcloud", "p-sc"], ["mystery", undefined]]);
  const context = [pond, soundcloud];
  it.each([
    ["a list with a status beside one word", ["Pond5, SoundCloud - review, Mystery", ""], [], [[0, "uploaded"]],
      { statuses: new Map([["p-pond", "uploaded"], ["p-sc", "pending"]]), conflict: false }],
    ["a status column and a list that disagree", ["review", "Pond5"], [[0, "p-pond"]], [[1, "uploaded"]],
      { statuses: new Map([["p-pond", "uploaded"]]), conflict: true }],
    ["a blank status cell", ["", "Pond5"], [[0, "p-pond"]], [[1, "uploaded"]],
      { statuses: new Map([["p-pond", "uploaded"]]), conflict: false }],
    ["a higher status column keeps its rank", ["live", "Pond5 - rejected"], [[0, "p-pond"]], [[1, "uploaded"]],
      { statuses: new Map([["p-pond", "uploaded"]]), conflict: true }],
    ["a later status column overwrites", ["live", "maybe"], [[0, "p-pond"], [1, "p-pond"]], [],
      { statuses: new Map([["p-pond", "not_marked"]]), conflict: false }],
  ] as const)("%s", (_, row, statusColumns, listColumns, out) => {
    expect(rowStatuses(row, new Map(statusColumns), new Map(listColumns), choices, context)).toEqual(out);
  });
});
