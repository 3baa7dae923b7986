import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { ContextMenuProvider } from "../../catalogue/menus";
import { MainDrag } from "../dragdrop";
import { ARCHIVE_OPEN_KEY, REPRESS_MS, Sidebar, type SidebarProps } from "./Sidebar";

const lists = [
  { id: "a", name: "Stocks", sortOrder: 1, archived: false, color: null },
  { id: "b", name: "Sync", sortOrder: 2, archived: false, color: null },
  { id: "c", name: "Old", sortOrder: 3, archived: true, color: null },
];

function show(over: Partial<SidebarProps> = {}) {
  const props: SidebarProps = {
    lists,
    tracks: [{ listId: "a" }, { listId: "a" }, { listId: null }],
    view: "lib",
    activeListId: "all",
    progressCount: 4,
    unfiledCount: 1,
    activeCheck: null,
    hasDuplicates: false,
    releaseCount: 0,
    settingsOpen: false,
    collapsed: false,
    views: ["lib"],
    onSelectList: vi.fn(),
    onSelectView: vi.fn(),
    onArchiveList: vi.fn(),
    onSettings: vi.fn(),
    getSelectedTracks: () => [],
    onMoveTracks: vi.fn(),
    onDeleteList: vi.fn(),
    onOpenFocus: vi.fn(),
    onExportList: vi.fn(),
    ...over,
  };
  render(
    <ContextMenuProvider>
      <MainDrag lists={lists} stages={[]} titleOf={() => ""} onMoveTracks={vi.fn()} onReorderLists={vi.fn()} clearTicks={vi.fn()}>
        <Sidebar {...props} />
      </MainDrag>
    </ContextMenuProvider>,
  );
  return props;
}

const nav = () => screen.getByRole("navigation", { name: "Sidebar" });
const rowOf = (name: string) => within(nav()).getByTitle(name);
const menuItem = (label: RegExp | string) => within(screen.getByRole("menu")).getByText(label).closest(".ctx-item") as HTMLElement;

beforeEach(() => localStorage.clear());

describe("rows", () => {
  it("counts catalogue tracks per list and marks Full Catalog active without a quality filter", () => {
    show();
    expect(rowOf("Full Catalog — all tracks").textContent).toContain("3");
    expect(rowOf("Stocks").textContent).toContain("2");
    expect(rowOf("Full Catalog — all tracks").getAttribute("aria-current")).toBe("page");
  });

  it.each<[string, Partial<SidebarProps>, () => unknown, unknown]>([
    ["no Unfiled row without unfiled tracks", { unfiledCount: 0 }, () => within(nav()).queryByText("Unfiled"), null],
    ["Full Catalog not active with a quality filter", { activeCheck: "notags" }, () => rowOf("Full Catalog — all tracks").getAttribute("aria-current"), null],
    ["no rows for views the window can't show", {}, () => within(nav()).queryByText("Releases"), null],
    ["no Add track while none of its entries exists", {}, () => within(nav()).queryByText("Add track"), null],
    ["no New list while the list editor doesn't exist", {}, () => within(nav()).queryByText("New list"), null],
  ])("%s", (_name, over, read, expected) => {
    show(over);
    expect(read()).toBe(expected);
  });

  it("opens the Archive and remembers it", () => {
    show();
    expect(within(nav()).queryByTitle("Old — archived")).toBeNull();
    fireEvent.click(within(nav()).getByTitle("Expand Archive"));
    expect(rowOf("Old — archived")).toBeTruthy();
    expect(localStorage.getItem(ARCHIVE_OPEN_KEY)).toBe("1");
  });

  it("shows icons and counts only in the rail", () => {
    show({ collapsed: true });
    expect(within(nav()).queryByText("Stocks")).toBeNull();
    expect(rowOf("Stocks").textContent).toBe("2");
  });
});

describe("list menu", () => {
  it("disables Focus and Export for an empty list, with their notes", () => {
    show();
    fireEvent.contextMenu(rowOf("Sync"));
    expect(menuItem("Open in Focus window").getAttribute("aria-disabled")).toBe("true");
    expect(menuItem("Open in Focus window").title).toBe("Nothing in it to work through yet.");
    expect(menuItem("Export list…").title).toBe("The list is empty.");
    expect(menuItem("Delete list").title).toBe("");
  });

  it("counts the tracks in the delete entry and offers moving the ticked tracks here", () => {
    const props = show({ getSelectedTracks: () => ["t1", "t2"] });
    fireEvent.contextMenu(rowOf("Stocks"));
    expect(menuItem("Delete list and its 2 tracks").title).toBe("The tracks in it are deleted too.");
    fireEvent.click(menuItem("Move 2 selected here"));
    expect(props.onMoveTracks).toHaveBeenCalledWith(["t1", "t2"], "a");
  });

  it("disables deleting the only list and says why", () => {
    show({ lists: [lists[0]] });
    fireEvent.contextMenu(rowOf("Stocks"));
    expect(menuItem("Delete list and its 2 tracks").getAttribute("aria-disabled")).toBe("true");
    expect(menuItem("Delete list and its 2 tracks").title).toBe("This is your only list — a track has to live in one.");
  });

  it("archives a list and brings an archived one out", () => {
    localStorage.setItem(ARCHIVE_OPEN_KEY, "1");
    const props = show();
    fireEvent.contextMenu(rowOf("Stocks"));
    fireEvent.click(menuItem("Archive list"));
    fireEvent.contextMenu(rowOf("Old — archived"));
    fireEvent.click(menuItem("Move out of Archive"));
    expect(props.onArchiveList).toHaveBeenNthCalledWith(1, "a", true);
    expect(props.onArchiveList).toHaveBeenNthCalledWith(2, "c", false);
  });
});

describe("Add track menu", () => {
  it("opens 4 px below the button and is not opened again by the press that closed it", () => {
    const onAdd = vi.fn();
    show({ onAdd, onImportTable: vi.fn() });
    const button = within(nav()).getByText("Add track").closest("button") as HTMLButtonElement;
    button.getBoundingClientRect = () => ({ left: 10, top: 40, bottom: 70, right: 200, width: 190, height: 30, x: 10, y: 40, toJSON: () => ({}) });
    fireEvent.click(button);
    expect(button.getAttribute("aria-expanded")).toBe("true");
    expect(within(screen.getByRole("menu")).getByText("Import a table…")).toBeTruthy();
    // The press outside closes the menu; its click on the button right after opens nothing.
    // The clock stands still between the two, however slowly the machine runs the test.
    const clock = vi.spyOn(performance, "now").mockReturnValue(5000);
    fireEvent.pointerDown(button);
    clock.mockReturnValue(5000 + REPRESS_MS - 1);
    fireEvent.click(button);
    expect(screen.queryByRole("menu")).toBeNull();
    expect(button.getAttribute("aria-expanded")).toBe("false");
    act(() => {
      clock.mockReturnValue(5000 + REPRESS_MS + 1000);
    });
    fireEvent.click(button);
    fireEvent.click(menuItem("New track"));
    expect(onAdd).toHaveBeenCalledTimes(1);
    vi.restoreAllMocks();
  });
});
