import { fireEvent, render, screen } from "@testing-library/react";
import { fakeTrack, platform } from "../../testing/tableFixtures";
import { emptyFilterState, type FilterState } from "../search";
import type { TableContext } from "../table";
import type { MenuEntry, MenuItem } from "./ContextMenu";
import { BulkBar, applyText } from "./BulkBar";
import { emptyAreaMenu, platformHeadMenu, rowMenu, titleHeadMenu, type MenuEnv } from "./menuSpecs";

const lists = [
  { id: "l1", name: "Stocks", sortOrder: 1, archived: false, color: null },
  { id: "l2", name: "Sync", sortOrder: 2, archived: false, color: null },
];
const bandcamp = platform("p1", "Bandcamp");

function table(over: Partial<TableContext> = {}, facets: FilterState = emptyFilterState()): TableContext {
  return {
    ticked: [],
    shownIds: ["a", "b"],
    setTicked: vi.fn(),
    search: { facets, setFacets: vi.fn(), query: "", setQuery: vi.fn() } as unknown as TableContext["search"],
    columns: { listId: "l1", visibility: {}, hiddenByWidth: [], changeVisibility: vi.fn(), resetVisibility: vi.fn() },
    sort: { key: null, dir: "asc" },
    setSort: vi.fn(),
    ...over,
  };
}

function env(over: Partial<MenuEnv> = {}): MenuEnv {
  const f = () => vi.fn();
  return {
    lists,
    activeList: "l1",
    platforms: [bandcamp],
    checks: [],
    selectedTrackId: null,
    table: table(),
    heads: [],
    onSelectTrack: f(),
    onMoveTracks: f(),
    onSetStage: f(),
    onDuplicateTracks: f(),
    onDeleteTracks: f(),
    onExportTracks: f(),
    onOpenSettings: f(),
    onAddTrack: f(),
    pickRelease: f(),
    setMany: f(),
    bulkCheck: f(),
    copy: f(),
    readTags: async () => "",
    readDescription: async () => "",
    openPath: f(),
    hidePlatform: f(),
    resetColumns: f(),
    openColumns: f(),
    ...over,
  };
}

const entries = (items: readonly MenuItem[]) => items.filter((i): i is MenuEntry => i !== "sep");
const find = (items: readonly MenuItem[], id: string) => entries(items).find((i) => i.id === id);
const track = fakeTrack("a", { title: "Song", listId: "l1" });
const byId = new Map([["a", track], ["b", fakeTrack("b")], ["c", fakeTrack("c")]]);

describe("row menu", () => {
  it.each<[string, Partial<MenuEnv>, string[], (items: MenuItem[]) => unknown, unknown]>([
    ["offers Open for a track that is not open", {}, ["a"], (i) => find(i, "open")?.label, "Open"],
    ["has no Open for the open track", { selectedTrackId: "a" }, ["a"], (i) => find(i, "open"), undefined],
    ["has no Open for several", {}, ["a", "b"], (i) => find(i, "open"), undefined],
    [
      "disables Move to list with its note when there is no other list",
      { lists: [lists[0]] },
      ["a"],
      (i) => [find(i, "move")?.disabled, find(i, "move")?.note],
      [true, "There is nowhere else to move it — make another list first."],
    ],
    ["counts several in its labels", {}, ["a", "b", "c"], (i) => [find(i, "release")?.label, find(i, "back")?.label, find(i, "delete")?.label], ["Add 3 to release…", "Send 3 back to in progress", "Delete 3 tracks"]],
    ["offers export only for several", {}, ["a"], (i) => find(i, "export"), undefined],
    ["offers export for several", {}, ["a", "b"], (i) => find(i, "export")?.label, "Export 2 tracks…"],
    ["has no export or stage entry while those features are absent", { onExportTracks: undefined, onSetStage: undefined }, ["a", "b"], (i) => [find(i, "export"), find(i, "back")], [undefined, undefined]],
    ["has no Status without platforms", { platforms: [] }, ["a"], (i) => find(i, "status"), undefined],
  ])("%s", (_name, over, targets, pick, expected) => {
    const spec = rowMenu(env(over), track, targets, byId, { x: 0, y: 0 });
    expect(pick(spec.items)).toEqual(expected);
  });

  it("does not offer copying a blank catalogue number", () => {
    const blank = rowMenu(env(), fakeTrack("a", { catalogNo: "  " }), ["a"], byId, { x: 0, y: 0 });
    const copy = find(blank.items, "copy")?.items ?? [];
    expect(entries(copy).map((i) => i.id)).toEqual(["copy:title"]);
    const full = rowMenu(env(), fakeTrack("a", { catalogNo: "KT-7", isrc: "X", genre: "Ambient" }), ["a"], byId, { x: 0, y: 0 });
    expect(entries(find(full.items, "copy")?.items ?? []).map((i) => i.id)).toEqual(["copy:title", "copy:tags", "copy:isrc", "copy:number"]);
  });

  it("titles a menu for several with the count and counts the checks", () => {
    const checked = new Map(byId);
    checked.set("b", fakeTrack("b", { attributes: { ck: ["1"] } }));
    const spec = rowMenu(env({ checks: [{ id: "ck", name: "Mastered" }] }), track, ["a", "b"], checked, { x: 0, y: 0 });
    expect(spec.title).toBe("2 tracks");
    const check = entries(find(spec.items, "checks")?.items ?? [])[0];
    expect(check.label).toBe("Mastered · 1/2");
    expect(entries(check.items ?? []).map((i) => i.disabled)).toEqual([false, false]);
  });

  it("moves the targets and clears the ticks", () => {
    const e = env();
    const spec = rowMenu(e, track, ["a", "b"], byId, { x: 0, y: 0 });
    find(find(spec.items, "move")?.items ?? [], "move:l2")?.onSelect?.();
    expect(e.onMoveTracks).toHaveBeenCalledWith(["a", "b"], "l2");
    expect(e.table?.setTicked).toHaveBeenCalledWith([]);
  });
});

describe("platform-head menu", () => {
  it("choosing the same Show only entry twice leaves no platform filter", () => {
    const first = env();
    find(platformHeadMenu(first, bandcamp).items, "only:rejected")?.onSelect?.();
    const set = (first.table?.search.setFacets as ReturnType<typeof vi.fn>).mock.calls[0][0] as FilterState;
    expect([set.platformIds, set.statuses]).toEqual([["p1"], ["rejected"]]);
    const second = env({ table: table({}, set) });
    const spec = platformHeadMenu(second, bandcamp);
    expect(find(spec.items, "only:rejected")).toMatchObject({ checked: true, label: "Show only: Rejected here" });
    find(spec.items, "only:rejected")?.onSelect?.();
    const cleared = (second.table?.search.setFacets as ReturnType<typeof vi.fn>).mock.calls[0][0] as FilterState;
    expect([cleared.platformIds, cleared.statuses]).toEqual([[], []]);
  });

  it("offers Set for the ticked tracks only while tracks are ticked", () => {
    expect(find(platformHeadMenu(env(), bandcamp).items, "set-selected")).toBeUndefined();
    expect(find(platformHeadMenu(env({ table: table({ ticked: ["a", "b"] }) }), bandcamp).items, "set-selected")?.label).toBe("Set for 2 selected");
    expect(find(platformHeadMenu(env(), bandcamp).items, "clear-platform")?.disabled).toBe(true);
  });
});

describe("title-head and empty-area menus", () => {
  it("offers number sorting only in a real list with platforms, and disables Clear sort without a sort", () => {
    expect(entries(titleHeadMenu(env()).items).map((i) => i.id)).toContain("n19");
    expect(entries(titleHeadMenu(env({ activeList: "all" })).items).map((i) => i.id)).not.toContain("n19");
    expect(find(titleHeadMenu(env()).items, "clear-sort")).toMatchObject({ disabled: true, note: "Already in the default order — newest first." });
  });

  it.each([
    ["nothing filtered", table(), [false, true, true]],
    ["ticked and filtered", table({ ticked: ["a"], search: { facets: { ...emptyFilterState(), platformIds: ["p1"] }, query: "" } as TableContext["search"] }), [false, false, false]],
    ["no rows", table({ shownIds: [] }), [true, true, true]],
  ])("with %s", (_name, t, disabled) => {
    const items = emptyAreaMenu(env({ table: t })).items;
    expect(["all", "none", "clear-filters"].map((id) => Boolean(find(items, id)?.disabled))).toEqual(disabled);
  });
});

describe("bulk bar", () => {
  it.each([
    ["running", true, [bandcamp], "uploaded", "Applying…"],
    ["no platform", false, [], "uploaded", "Pick at least one platform"],
    ["no status", false, [bandcamp], null, "Pick a status"],
    ["one platform", false, [bandcamp], "uploaded", "Set Live on Bandcamp for 2 tracks"],
    ["two platforms", false, [bandcamp, platform("p2", "Audiojungle")], "pending", "Set Review on 2 platforms for 2 tracks"],
  ] as const)("the apply button with %s reads its text", (_name, running, platforms, status, text) => {
    expect(applyText(running, platforms, status, 2)).toBe(text);
  });

  it("keeps apply disabled until a platform and a status are chosen", async () => {
    const applyStatus = vi.fn(async () => true);
    render(
      <BulkBar
        ticked={["a", "b"]}
        clear={vi.fn()}
        platforms={[bandcamp]}
        checks={[]}
        lists={lists}
        activeList="l1"
        tracksById={byId}
        shownIds={["b", "a"]}
        applyStatus={applyStatus}
        bulkCheck={vi.fn()}
        onMoveTracks={vi.fn()}
        pickRelease={vi.fn()}
        onSetStage={vi.fn()}
        onDeleteTracks={vi.fn()}
      />,
    );
    expect(screen.getByRole("region", { name: "Bulk edit selected tracks" }).textContent).toContain("2 selected");
    fireEvent.click(screen.getByText("Set status…"));
    const apply = () => screen.getByRole("button", { name: /Pick|Set Live/ }) as HTMLButtonElement;
    expect(apply().disabled).toBe(true);
    fireEvent.click(screen.getByText("All in this list"));
    expect(apply().textContent).toBe("Pick a status");
    fireEvent.click(screen.getByRole("button", { name: "Live" }));
    expect(apply().disabled).toBe(false);
    fireEvent.click(apply());
    expect(applyStatus).toHaveBeenCalledWith(["a", "b"], [bandcamp], "uploaded", "Bandcamp");
  });
});
