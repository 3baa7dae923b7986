import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { onCatalogChange, resetCatalogStoreForTests } from "../store";
import {
  buildFieldLayout,
  columnKeyOfCheck,
  columnKeyOfField,
  columnKeyOfList,
  defaultPlacementOrder,
  fieldLayout,
  orderByLayout,
  useFieldLayout,
  layoutOrder,
  layoutPositions,
  resetFieldOrder,
  saveFieldOrder,
  type FieldItem,
} from "./fieldLayout";
import { loadTrackFields, loadVocabLists, saveVocabLists, type TrackCheck, type TrackField, type VocabList } from "./fields";

const lists = (extra: Partial<VocabList>[] = [], changes: Record<string, Partial<VocabList>> = {}): VocabList[] => [
  ...loadVocabLists().map((l) => ({ ...l, ...changes[l.id] })),
  ...extra.map((e, i) => ({ id: `custom${i}`, name: `Custom ${i}`, builtin: false, enabled: true, order: 20 + i, ...e })),
];
const fields = (extra: TrackField[] = [], changes: Record<string, Partial<TrackField>> = {}): TrackField[] => [
  ...loadTrackFields().map((f) => ({ ...f, ...changes[f.id] })),
  ...extra,
];
const check = (id: string, name = id, enabled = true): TrackCheck => ({ id, name, enabled, order: 0 });

// "zone:key key | zone:key ..." → one line per zone, for readable expectations.
function byZone(items: readonly FieldItem[]): Record<string, string[]> {
  const out: Record<string, string[]> = {};
  for (const item of items) (out[item.zone] ??= []).push(item.key);
  return out;
}

const defaultOrder = defaultPlacementOrder(undefined);

beforeEach(() => {
  localStorage.clear();
  resetCatalogStoreForTests();
});
afterEach(() => localStorage.clear());

describe("default placement", () => {
  it.each([
    [
      "no legacy order",
      undefined,
      [
        "zone:distribution", "platforms",
        "zone:metadata", "bpm", "musicalKey", "genresub", "mood", "usecase", "tags", "desc", "notes",
        "zone:files", "versions", "stems", "projectFolder", "projectFile", "versionsFolder",
        "zone:codes", "codes",
        "zone:checks",
      ],
    ],
    [
      "legacy order with code columns, repeats, custom keys and non-texts",
      ["notes", "isrc", 7, "bpm", "upc", "attr:x", "check:c", "bpm", "platforms"],
      [
        "zone:distribution", "platforms",
        "zone:metadata", "notes", "bpm", "attr:x", "check:c", "musicalKey", "genresub", "mood", "usecase", "tags", "desc",
        "zone:files", "versions", "stems", "projectFolder", "projectFile", "versionsFolder",
        "zone:codes", "codes",
        "zone:checks",
      ],
    ],
  ])("%s", (_name, legacy, expected) => {
    expect(defaultPlacementOrder(legacy)).toEqual(expected);
  });

  it("is built from the legacy order once and stored as a shared setting", () => {
    localStorage.setItem("kt.fieldOrder", JSON.stringify(["stems", "versions"]));
    fieldLayout();
    const stored = JSON.parse(localStorage.getItem("kt.fieldPlacement")!);
    expect(stored.order.slice(stored.order.indexOf("zone:files"), stored.order.indexOf("zone:codes"))).toEqual([
      "zone:files", "stems", "versions", "projectFolder", "projectFile", "versionsFolder",
    ]);
  });

  it.each([["not json {"], [JSON.stringify({ order: "bpm" })], [JSON.stringify([1, 2])]])(
    "replaces an unreadable placement %s",
    (raw) => {
      localStorage.setItem("kt.fieldPlacement", raw);
      expect(byZone(fieldLayout()).distribution).toEqual(["platforms"]);
      expect(JSON.parse(localStorage.getItem("kt.fieldPlacement")!).order).toEqual(defaultOrder);
    },
  );
});

describe("buildFieldLayout", () => {
  const placedBuiltins = layoutOrder(buildFieldLayout({ order: defaultOrder, lists: lists(), fields: fields(), checks: [] }));

  it.each<[string, Parameters<typeof buildFieldLayout>[0], Record<string, string[]>]>([
    [
      "default placement: Character after Mood, the other lists after Use case",
      { order: defaultOrder, lists: lists(), fields: fields(), checks: [check("c1")] },
      {
        distribution: ["platforms"],
        metadata: [
          "bpm", "musicalKey", "genresub", "mood", "attr:character", "usecase",
          "attr:instruments", "attr:vocals", "attr:energy", "attr:era", "tags", "desc", "notes",
        ],
        files: ["versions", "stems", "projectFolder", "projectFile", "versionsFolder"],
        codes: ["codes"],
        checks: ["check:c1"],
      },
    ],
    [
      "a column key missing from an older placement follows its predecessor in its zone",
      { order: defaultOrder.filter((k) => k !== "versionsFolder" && k !== "stems"), lists: [], fields: fields(), checks: [] },
      {
        distribution: ["platforms"],
        metadata: ["bpm", "musicalKey", "genresub", "mood", "usecase", "tags", "desc", "notes"],
        files: ["versions", "stems", "projectFolder", "projectFile", "versionsFolder"],
        codes: ["codes"],
      },
    ],
    [
      "a missing column key with no predecessor in its zone goes before its successor",
      {
        order: defaultOrder.filter((k) => k !== "bpm" && k !== "musicalKey").flatMap((k) => (k === "mood" ? [k, "musicalKey"] : [k])),
        lists: [],
        fields: fields(),
        checks: [],
      },
      {
        distribution: ["platforms"],
        metadata: ["genresub", "mood", "bpm", "musicalKey", "usecase", "tags", "desc", "notes"],
        files: ["versions", "stems", "projectFolder", "projectFile", "versionsFolder"],
        codes: ["codes"],
      },
    ],
    [
      "new custom lists follow Use case, 0.001 apart, in the order they were made",
      { order: placedBuiltins, lists: lists([{}, {}]), fields: fields(), checks: [] },
      {
        distribution: ["platforms"],
        metadata: [
          "bpm", "musicalKey", "genresub", "mood", "attr:character", "usecase", "attr:custom0", "attr:custom1",
          "attr:instruments", "attr:vocals", "attr:energy", "attr:era", "tags", "desc", "notes",
        ],
        files: ["versions", "stems", "projectFolder", "projectFile", "versionsFolder"],
        codes: ["codes"],
      },
    ],
    [
      "a list in the checks zone shows in metadata; a check in metadata stays there; a custom field has no place and goes last",
      {
        order: ["zone:metadata", "bpm", "check:c1", "zone:checks", "attr:custom0", "check:c2"],
        lists: lists([{}]).filter((l) => l.builtin === false || ["genre", "subgenre", "mood", "theme"].includes(l.id)),
        fields: fields([{ id: "f1", name: "Client", builtin: false, enabled: true, order: 3 }]),
        checks: [check("c1"), check("c2"), check("c3")],
      },
      {
        distribution: ["platforms"],
        metadata: ["bpm", "musicalKey", "genresub", "mood", "usecase", "tags", "desc", "notes", "check:c1", "attr:custom0", "attr:f1"],
        files: ["versions", "stems", "projectFolder", "projectFile", "versionsFolder"],
        codes: ["codes"],
        checks: ["check:c2", "check:c3"],
      },
    ],
    [
      "keys before the first zone marker take their default zone; unknown markers are plain keys",
      { order: ["codes", "platforms", "zone:nowhere", "zone:files", "bpm"], lists: [], fields: fields(), checks: [] },
      {
        distribution: ["platforms"],
        metadata: ["musicalKey", "genresub", "mood", "usecase", "tags", "desc", "notes"],
        files: ["bpm", "versions", "stems", "projectFolder", "projectFile", "versionsFolder"],
        codes: ["codes"],
      },
    ],
    [
      "a list whose anchor column sits in another zone stays unpositioned at its zone's end",
      { order: [...defaultOrder.filter((k) => k !== "usecase"), "usecase"], lists: lists(), fields: fields(), checks: [] },
      {
        distribution: ["platforms"],
        metadata: [
          "bpm", "musicalKey", "genresub", "mood", "attr:character", "tags", "desc", "notes",
          "attr:instruments", "attr:vocals", "attr:energy", "attr:era",
        ],
        files: ["versions", "stems", "projectFolder", "projectFile", "versionsFolder"],
        codes: ["codes"],
        checks: ["usecase"],
      },
    ],
  ])("%s", (_name, sources, expected) => {
    const items = buildFieldLayout(sources);
    const zones = byZone(items);
    expect(Object.fromEntries(Object.entries(zones).filter(([, keys]) => keys.length))).toEqual(expected);
    // Zones come in their order.
    const ranks = items.map((i) => ["distribution", "metadata", "files", "codes", "checks"].indexOf(i.zone));
    expect([...ranks].sort((a, b) => a - b)).toEqual(ranks);
  });

  it.each<[string, Record<string, Partial<VocabList>>, Record<string, Partial<TrackField>>, Record<string, [string, string, boolean]>]>([
    [
      "built-in names",
      {},
      {},
      {
        genresub: ["Genre / Subgenre", "Genre", true],
        mood: ["Mood", "Mood", true],
        usecase: ["Use case", "Use case", true],
        desc: ["Description", "Desc.", true],
        tags: ["Tags", "Tags", true],
      },
    ],
    [
      "renamed and switched-off lists and fields",
      { genre: { name: "Style" }, subgenre: { enabled: false }, theme: { name: "Purpose", enabled: false } },
      { description: { name: "Blurb" }, notes: { name: "Memo", enabled: false } },
      {
        genresub: ["Style / Subgenre", "Style", true],
        usecase: ["Purpose", "Purpose", false],
        desc: ["Blurb", "Desc.", true],
        notes: ["Memo", "Memo", false],
      },
    ],
    [
      "genre and subgenre both off",
      { genre: { enabled: false }, subgenre: { enabled: false }, mood: { enabled: false } },
      {},
      { genresub: ["Genre / Subgenre", "Genre", false], mood: ["Mood", "Mood", false] },
    ],
  ])("names and switches: %s", (_name, listChanges, fieldChanges, expected) => {
    const items = buildFieldLayout({ order: defaultOrder, lists: lists([], listChanges), fields: fields([], fieldChanges), checks: [] });
    const got = Object.fromEntries(items.map((i) => [i.key, [i.name, i.head, i.enabled]]));
    for (const [key, value] of Object.entries(expected)) expect(got[key]).toEqual(value);
  });
});

describe("keys and the stored order", () => {
  it.each([
    [columnKeyOfList("genre"), "genresub"],
    [columnKeyOfList("subgenre"), "genresub"],
    [columnKeyOfList("theme"), "usecase"],
    [columnKeyOfList("mood"), "mood"],
    [columnKeyOfList("era"), "attr:era"],
    [columnKeyOfField("description"), "desc"],
    [columnKeyOfField("tags"), "tags"],
    [columnKeyOfField("x1"), "attr:x1"],
    [columnKeyOfCheck("c"), "check:c"],
  ])("%s is %s", (got, expected) => expect(got).toBe(expected));

  it("saves an order, notifies, and reset builds the default again", () => {
    let notified = 0;
    onCatalogChange(() => notified++);
    const order = layoutOrder(fieldLayout());
    const moved = ["zone:distribution", "zone:metadata", "platforms", ...order.slice(3)];
    saveFieldOrder(moved);
    expect(notified).toBe(1);
    const positions = layoutPositions();
    expect(fieldLayout()[0]).toMatchObject({ key: "platforms", zone: "metadata" });
    expect(positions.platforms).toBe(0);
    resetFieldOrder();
    expect(notified).toBe(2);
    expect(localStorage.getItem("kt.fieldPlacement")).toBeNull();
    expect(fieldLayout()[0]).toMatchObject({ key: "platforms", zone: "distribution" });
    expect(JSON.parse(localStorage.getItem("kt.fieldPlacement")!).order).toEqual(defaultOrder);
  });
});

describe("views of the layout", () => {
  it("orders lists by their columns, then by their own order", () => {
    const positions = { genresub: 3, mood: 1, "attr:era": 2 };
    const items = [
      { id: "era", order: 8 },
      { id: "genre", order: 0 },
      { id: "x", order: 1 },
      { id: "mood", order: 2 },
      { id: "y", order: 0 },
      { id: "subgenre", order: 1 },
    ];
    expect(orderByLayout(items, columnKeyOfList, positions).map((i) => i.id)).toEqual(["mood", "era", "genre", "subgenre", "y", "x"]);
  });

  it("builds the layout again when the definitions change", () => {
    const { result } = renderHook(() => useFieldLayout());
    expect(result.current.find((i) => i.key === "attr:era")?.name).toBe("Era");
    act(() => saveVocabLists(loadVocabLists().map((l) => (l.id === "era" ? { ...l, name: "Decade" } : l))));
    expect(result.current.find((i) => i.key === "attr:era")?.name).toBe("Decade");
  });
});
