// Add track: its starting choices, the name line and the add itself against a real catalogue.
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { addList, addPlatform, addTrack as insertTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { loadStages, type Stage } from "../../catalogue/board";
import { loadLists, type List, type TrackBrief } from "../../catalogue/lists";
import { ContextMenuProvider } from "../../catalogue/menus";
import { today } from "../../lib/dates";
import { ConfirmProvider } from "../main/confirm";
import { AddTrackDialog, type AddTrackDialogProps } from "./AddTrackDialog";
import { initialDestination, initialList, nameLine, offeredLists, type NameHit } from "./addTrackRules";

const cat = useTestCatalog();

const list = (id: string, sortOrder: number, archived = false): List => ({ id, name: id, sortOrder, archived, color: null });
const stage = (id: string, sortOrder: number): Stage => ({ id, name: id, color: 1, sortOrder });

describe("what the dialog starts with", () => {
  const lists = [list("b", 2), list("a", 1), list("old", 3, true)];
  it.each([
    ["the default list", "a", { fromCatalog: false, openList: null }, "a"],
    ["an archived default list", "old", { fromCatalog: true, openList: null }, "old"],
    ["the list the catalogue shows", null, { fromCatalog: true, openList: "b" }, "b"],
    ["not an archived list the catalogue shows", null, { fromCatalog: true, openList: "old" }, null],
    ["not the shown list when opened elsewhere", null, { fromCatalog: false, openList: "b" }, null],
    ["a default list that is gone", "gone", { fromCatalog: false, openList: null }, null],
  ])("list: %s", (_what, defaultListId, origin, expected) => {
    expect(initialList(lists, defaultListId, origin)).toBe(expected);
  });

  it("offers the lists not archived, plus the archived first choice, in list order", () => {
    expect(offeredLists(lists, null).map((l) => l.id)).toEqual(["a", "b"]);
    expect(offeredLists(lists, "old").map((l) => l.id)).toEqual(["a", "b", "old"]);
  });

  const stages = [stage("s1", 0), stage("s2", 1)];
  it.each([
    ["the target stage", stages, "s2", false, { kind: "stage", stageId: "s2" }],
    ["the catalogue from the catalogue", stages, null, true, { kind: "catalog" }],
    ["the first stage from the board", stages, null, false, { kind: "stage", stageId: "s1" }],
    ["the first stage for a gone target", stages, "gone", false, { kind: "stage", stageId: "s1" }],
    ["In progress with no stages", [], null, false, { kind: "stage", stageId: "" }],
  ])("destination: %s", (_what, given, target, fromCatalog, expected) => {
    expect(initialDestination(given, target, { fromCatalog, openList: null })).toEqual(expected);
  });
});

describe("the name line", () => {
  const hits = (entries: NameHit[]) => new Map([["rain", entries]]);
  const briefs: Record<string, TrackBrief> = {
    c1: { id: "c1", title: "Storm", listName: "Stocks", catalogNo: "7", year: 2021, inProgress: false },
    c2: { id: "c2", title: "Rain", listName: "Demos", inProgress: false },
  };
  const briefOf = (id: string) => briefs[id];
  it.each([
    ["a former name of a catalogue track", [{ id: "c1", title: "Storm", stage: "catalog" }], "catalog", "This name is already taken: Storm — Stocks · #7 · 2021."],
    ["the same title, and more hits", [{ id: "c2", title: "Rain", stage: "catalog" }, { id: "c1", title: "Storm", stage: "catalog" }], "catalog", "This name is already taken: Demos, and 1 more."],
    ["a track in progress, adding to the board", [{ id: "w", title: "Rain", stage: "in_progress" }], "stage", null],
    ["a track in progress, adding to the catalogue, without a brief", [{ id: "w", title: "Rain", stage: "in_progress" }], "catalog", "A track with this name already exists."],
  ] as const)("%s", (_what, entries, kind, expected) => {
    const destination = kind === "catalog" ? ({ kind } as const) : ({ kind, stageId: "s" } as const);
    expect(nameLine("  RAIN ", destination, hits([...entries]), briefOf)).toBe(expected);
  });
});

async function open(over: Partial<AddTrackDialogProps> = {}) {
  const props: AddTrackDialogProps = {
    db: cat.db,
    lists: await loadLists(cat.db),
    stages: await loadStages(cat.db),
    nameIndex: new Map(),
    briefOf: () => undefined,
    defaultListId: null,
    targetStage: null,
    origin: { fromCatalog: true, openList: null },
    onClose: vi.fn(),
    onAdded: vi.fn(),
    onFailed: vi.fn(),
    ...over,
  };
  render(
    <ConfirmProvider>
      <ContextMenuProvider>
        <AddTrackDialog {...props} />
      </ContextMenuProvider>
    </ConfirmProvider>,
  );
  return props;
}

const numberBox = () => screen.getByLabelText("Catalog number") as HTMLInputElement;
const titleBox = () => screen.getByLabelText("Title") as HTMLInputElement;

describe("AddTrackDialog", () => {
  it("opens with today, the next number read once, and adds to the catalogue with Enter", async () => {
    await insertTrack(cat.db, { stage: "catalog", catalog_no: "KR-009" });
    const props = await open();
    await waitFor(() => expect(numberBox().value).toBe("KR-010"));
    expect(document.activeElement).toBe(titleBox());
    expect((screen.getByRole("button", { name: "Add to catalog" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(titleBox(), { target: { value: "  Night Drive " } });
    fireEvent.keyDown(titleBox(), { key: "Enter" });
    await waitFor(() => expect(props.onAdded).toHaveBeenCalled());
    const [id, stageOf, listId] = (props.onAdded as ReturnType<typeof vi.fn>).mock.calls[0];
    expect([stageOf, listId]).toEqual(["catalog", null]);
    const row = (await cat.db.select<Record<string, unknown>>("SELECT * FROM tracks WHERE id = ?", [id]))[0];
    expect(row).toMatchObject({ title: "Night Drive", stage: "catalog", catalog_no: "KR-010", catalog_date: today(), catalog_date_precision: "day" });
    expect(props.onClose).toHaveBeenCalled();
  });

  it("puts the next free number back when the box is left blank", async () => {
    await open();
    await waitFor(() => expect(numberBox().value).toBe("1"));
    fireEvent.change(numberBox(), { target: { value: "" } });
    await insertTrack(cat.db, { stage: "catalog", catalog_no: "1" });
    fireEvent.blur(numberBox());
    await waitFor(() => expect(numberBox().value).toBe("2"));
  });

  it("adds to the first board stage from elsewhere, and the number box is out of reach", async () => {
    await insertRow(cat.db, "wip_stages", { id: "st-a", name: "Sketch", color: 2, sort_order: 0 });
    const props = await open({ origin: { fromCatalog: false, openList: null } });
    expect(numberBox().disabled).toBe(true);
    expect(numberBox().tabIndex).toBe(-1);
    fireEvent.change(titleBox(), { target: { value: "Idea" } });
    fireEvent.click(screen.getByRole("button", { name: "Add to in progress" }));
    await waitFor(() => expect(props.onAdded).toHaveBeenCalled());
    const [id] = (props.onAdded as ReturnType<typeof vi.fn>).mock.calls[0];
    expect((await cat.db.select("SELECT stage, wip_stage_id, catalog_no FROM tracks WHERE id = ?", [id]))[0]).toEqual({
      stage: "in_progress",
      wip_stage_id: "st-a",
      catalog_no: null,
    });
  });

  it("shows Add anyway for a taken name, and the archived default list is chosen", async () => {
    const old = await addList(cat.db, "Old stocks");
    await cat.db.execute("UPDATE lists SET archived = 1 WHERE id = ?", [old]);
    await open({
      defaultListId: old,
      nameIndex: new Map([["rain", [{ id: "x", title: "Rain", stage: "catalog" }]]]),
      briefOf: () => ({ id: "x", title: "Rain", listName: "Stocks", inProgress: false }),
    });
    expect(screen.getByRole("button", { name: "Old stocks", expanded: false })).toBeTruthy();
    fireEvent.change(titleBox(), { target: { value: "rain" } });
    expect(screen.getByRole("status").textContent).toBe("This name is already taken: Stocks.");
    expect((screen.getByRole("button", { name: "Add anyway" }) as HTMLButtonElement).disabled).toBe(false);
  });

  it("asks before leaving with a title, and closes at once without one", async () => {
    const props = await open();
    fireEvent.keyDown(document, { key: "Escape" });
    expect(props.onClose).toHaveBeenCalledTimes(1);
    fireEvent.change(titleBox(), { target: { value: "Something" } });
    fireEvent.keyDown(document, { key: "Escape" });
    expect(await screen.findByText("Leave without adding?")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Keep typing" }));
    expect(props.onClose).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    fireEvent.click(await screen.findByRole("button", { name: "Discard" }));
    await waitFor(() => expect(props.onClose).toHaveBeenCalledTimes(2));
  });

  it("shakes instead of closing on a press outside", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    try {
      const props = await open();
      const dialog = screen.getByRole("dialog", { name: "Add track" });
      fireEvent.mouseDown(dialog.parentElement as HTMLElement);
      expect(dialog.classList.contains("is-shaking")).toBe(true);
      expect(props.onClose).not.toHaveBeenCalled();
      act(() => void vi.advanceTimersByTime(420));
      expect(dialog.classList.contains("is-shaking")).toBe(false);
    } finally {
      vi.useRealTimers();
    }
  });

  it("a failed add says so in the dialog, stays open and asks for a reload", async () => {
    // The track row goes in; its status rows for the list's platform do not.
    const p = await addPlatform(cat.db, "Bandcamp");
    const stocks = await addList(cat.db, "Stocks", [p]);
    await cat.db.execute("CREATE TRIGGER no_statuses BEFORE INSERT ON track_platform_status BEGIN SELECT RAISE(ABORT, 'the catalogue is closed'); END");
    const props = await open({ defaultListId: stocks });
    fireEvent.change(titleBox(), { target: { value: "Lost" } });
    fireEvent.keyDown(titleBox(), { key: "Enter" });
    expect((await screen.findByRole("alert")).textContent).toMatch(/^Couldn't save track — .*the catalogue is closed/);
    expect(props.onFailed).toHaveBeenCalled();
    expect(props.onAdded).not.toHaveBeenCalled();
    expect(props.onClose).not.toHaveBeenCalled();
    expect(titleBox().value).toBe("Lost");
    expect((screen.getByRole("button", { name: "Add to catalog" }) as HTMLButtonElement).disabled).toBe(false);
    // The track made before the failure is there for the reload to show.
    expect(await cat.db.select("SELECT title FROM tracks WHERE title = 'Lost'")).toHaveLength(1);
  });

  it("a pill's menu chooses at once; Escape with the date picker open closes only the picker", async () => {
    const demos = await addList(cat.db, "Demos");
    await insertRow(cat.db, "wip_stages", { id: "st-a", name: "Sketch", color: 2, sort_order: 0 });
    const props = await open();
    fireEvent.pointerDown(screen.getByRole("button", { name: "Unfiled", expanded: false }), { button: 0 });
    fireEvent.click(await screen.findByRole("menuitemcheckbox", { name: "Demos" }));
    await waitFor(() => expect(screen.getByRole("button", { name: "Demos", expanded: false })).toBeTruthy());
    fireEvent.pointerDown(screen.getByRole("button", { name: /Catalog/, expanded: false }), { button: 0 });
    fireEvent.click(await screen.findByRole("menuitemcheckbox", { name: /Sketch/ }));
    await waitFor(() => expect(screen.getByRole("button", { name: "Add to in progress" })).toBeTruthy());

    fireEvent.change(titleBox(), { target: { value: "Typed" } });
    fireEvent.click(screen.getByRole("button", { name: "Date written" }));
    await waitFor(() => expect(document.querySelector(".date-popup")).not.toBeNull());
    fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });
    await waitFor(() => expect(document.querySelector(".date-popup")).toBeNull());
    expect(screen.queryByText("Leave without adding?")).toBeNull();
    expect(props.onClose).not.toHaveBeenCalled();

    fireEvent.keyDown(titleBox(), { key: "Enter" });
    await waitFor(() => expect(props.onAdded).toHaveBeenCalled());
    expect((props.onAdded as ReturnType<typeof vi.fn>).mock.calls[0].slice(1)).toEqual(["in_progress", demos]);
  });
});
