// The table's dots against a real catalogue: a click writes and reports its patch, a right
// click picks, and a paint stroke over three dots previews each, writes all three, and one
// undo takes them back.
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { setCachedUsageConsent } from "../../services/usage";
import { patchTracks, type StatusPatch } from "../statuses";
import { resetThrottleForTests } from "../../shell/shortcuts";
import { useState } from "react";
import { CatalogTable, type CatalogTableProps } from "./CatalogTable";
import { platform, tableProps } from "../../testing/tableFixtures";
import { addTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { loadTracks, type Track } from "../store";
import { UndoScheduler, makeWriteQueue } from "../changes";

const cat = useTestCatalog();
beforeAll(() => setCachedUsageConsent(false));
afterAll(() => setCachedUsageConsent(null));
beforeEach(() => {
  localStorage.clear();
  resetThrottleForTests();
  vi.spyOn(HTMLElement.prototype, "clientWidth", "get").mockImplementation(function (this: HTMLElement) {
    return this.classList.contains("lib") ? 2000 : 0;
  });
});
afterEach(() => vi.restoreAllMocks());

const OLD = "2020-01-01 00:00:00";
const cell = async (t: string, p: string) =>
  (await cat.db.select<{ status: string }>("SELECT status FROM track_platform_status WHERE track_id = ? AND platform_id = ?", [t, p]))[0]?.status ?? null;

// A main window in miniature: it keeps the loaded tracks, applies patches, reloads on a
// patch-less report, and keeps the undo stack.
function Host({ initial, scheduler, patches, over }: { initial: Track[]; scheduler: UndoScheduler; patches: (StatusPatch | undefined)[]; over?: Partial<CatalogTableProps> }) {
  const [tracks, setTracks] = useState(initial);
  const props = tableProps({
    db: cat.db,
    tracks,
    listId: "all",
    platforms: [platform("p1", "Pond5"), platform("p2", "Envato"), platform("p3", "Artlist")],
    onBulkApplied: (patch) => {
      patches.push(patch);
      if (patch) setTracks((t) => patchTracks(t, patch));
      else void loadTracks(cat.db).then(setTracks);
    },
    onScheduleUndo: scheduler.schedule,
    ...over,
  });
  return <CatalogTable {...props} />;
}

async function catalogue() {
  for (const [id, name] of [["p1", "Pond5"], ["p2", "Envato"], ["p3", "Artlist"]]) await insertRow(cat.db, "platforms", { id, name });
  const t = await addTrack(cat.db, { id: "night", title: "Night Drive", touched_at: OLD });
  return { t, tracks: await loadTracks(cat.db) };
}

function setup(tracks: Track[], over?: Partial<CatalogTableProps>) {
  const notices: string[] = [];
  const scheduler = new UndoScheduler({ queue: makeWriteQueue(), notice: (t) => notices.push(t), recordUsage: () => undefined });
  const patches: (StatusPatch | undefined)[] = [];
  render(<Host initial={tracks} scheduler={scheduler} patches={patches} over={over} />);
  return { scheduler, patches, notices };
}

describe("dots on a real catalogue", () => {
  it("a click on a dot without a row writes Live, the dot reads Live, and undo brings back Not marked and the old touched time", async () => {
    const { t, tracks } = await catalogue();
    const { scheduler, patches, notices } = setup(tracks);
    fireEvent.click(screen.getByRole("button", { name: "Pond5: Not marked" }));
    await screen.findByRole("button", { name: "Pond5: Live" });
    expect(await cell(t, "p1")).toBe("uploaded");
    expect(patches).toEqual([{ trackIds: [t], platformIds: ["p1"], status: "uploaded" }]);

    await act(() => scheduler.requestUndo());
    expect(notices).toEqual(["Undone: Set Live on Pond5 for “Night Drive”."]);
    await screen.findByRole("button", { name: "Pond5: Not marked" });
    expect(await cell(t, "p1")).toBe("not_marked");
    const [{ v }] = await cat.db.select<{ v: string }>("SELECT touched_at AS v FROM tracks WHERE id = ?", [t]);
    expect(v).toBe(OLD);
    scheduler.dispose();
  });

  it("a right click opens the picker and a pick writes the status", async () => {
    const { t, tracks } = await catalogue();
    const { scheduler } = setup(tracks);
    fireEvent.contextMenu(screen.getByRole("button", { name: "Envato: Not marked" }));
    fireEvent.click(screen.getByRole("menuitemradio", { name: "Reject" }));
    await screen.findByRole("button", { name: "Envato: Reject" });
    expect(await cell(t, "p2")).toBe("rejected");
    scheduler.dispose();
  });

  it("keys on a focused dot: Enter sets it like a click, ArrowDown opens the picker on its status", async () => {
    const { t, tracks } = await catalogue();
    const { scheduler } = setup(tracks);
    const dot = screen.getByRole("button", { name: "Pond5: Not marked" });
    dot.focus();
    fireEvent.keyDown(dot, { key: "Enter" });
    await screen.findByRole("button", { name: "Pond5: Live" });
    expect(await cell(t, "p1")).toBe("uploaded");
    const other = screen.getByRole("button", { name: "Envato: Not marked" });
    other.focus();
    fireEvent.keyDown(other, { key: "ArrowDown" });
    expect(document.activeElement?.getAttribute("aria-label")).toBe("Not marked");
    expect(other.getAttribute("aria-expanded")).toBe("true");
    scheduler.dispose();
  });

  it("a press held on a dot opens the picker over that dot; releasing over Reject writes it for that platform", async () => {
    const { t, tracks } = await catalogue();
    const { scheduler } = setup(tracks);
    // The picker's items are drawn 30 px apart from (300, 300).
    const order = ["uploaded", "not_uploaded", "pending", "rejected", "not_marked"];
    vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
      const at = (left: number, top: number, width: number, height: number) =>
        ({ left, top, width, height, right: left + width, bottom: top + height, x: left, y: top, toJSON: () => ({}) }) as DOMRect;
      if (this.classList.contains("status-picker")) return at(300, 300, 40, 150);
      const status = (this as HTMLElement).dataset?.status;
      if (status && this.closest(".status-picker")) return at(300, 300 + order.indexOf(status) * 30, 40, 30);
      return at(0, 0, 0, 0);
    });
    const dot = screen.getByRole("button", { name: "Envato: Not marked" });
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    fireEvent.pointerDown(dot, { button: 0, clientX: 10, clientY: 10, pointerId: 1 });
    act(() => {
      vi.advanceTimersByTime(180);
    });
    vi.useRealTimers();
    expect(dot.getAttribute("aria-expanded")).toBe("true");
    fireEvent.pointerMove(dot, { clientX: 320, clientY: 404, pointerId: 1 });
    fireEvent.pointerUp(dot, { button: 0, clientX: 320, clientY: 404, pointerId: 1 });
    fireEvent.click(dot);
    await screen.findByRole("button", { name: "Envato: Reject" });
    expect([await cell(t, "p1"), await cell(t, "p2")]).toEqual([null, "rejected"]);
    scheduler.dispose();
  });

  it("a paint stroke across three dots previews each, writes all three, and one undo takes them back", async () => {
    const { t } = await catalogue();
    await insertRow(cat.db, "track_platform_status", { id: "s3", track_id: t, platform_id: "p3", status: "pending" });
    const { scheduler, patches, notices } = setup(await loadTracks(cat.db));
    fireEvent.click(screen.getByRole("button", { name: "Choose paint brush status" }));
    fireEvent.click(screen.getByRole("menuitemradio", { name: "Live" }));
    const targets = () => [...document.querySelectorAll<HTMLElement>(".paint-target")];
    fireEvent.pointerDown(targets()[0], { button: 0, buttons: 1 });
    fireEvent.pointerOver(targets()[1], { buttons: 1 });
    fireEvent.pointerOver(targets()[2], { buttons: 1 });
    // Passing a dot again counts it once.
    fireEvent.pointerOver(targets()[1], { buttons: 1 });
    expect(patches.filter((p) => p?.preview)).toHaveLength(3);
    // Each painted dot flashes, and the flash outlasts the dot's change of face.
    expect(targets().map((t) => t.classList.contains("paint-hit"))).toEqual([true, true, true]);
    expect(targets().map((t) => t.classList.contains("pdot-uploaded"))).toEqual([true, true, true]);
    fireEvent.pointerUp(document, { button: 0 });
    await waitFor(async () => expect(await cell(t, "p3")).toBe("uploaded"));
    expect([await cell(t, "p1"), await cell(t, "p2")]).toEqual(["uploaded", "uploaded"]);
    expect(scheduler.getState().card?.msg).toBe("Painted Live on 3 status cells.");

    await act(() => scheduler.requestUndo());
    expect(notices.at(-1)).toBe("Undone: Painted Live on 3 status cells.");
    expect([await cell(t, "p1"), await cell(t, "p2"), await cell(t, "p3")]).toEqual(["not_marked", "not_marked", "pending"]);
    // Several cells: the table asks for a full reload, and the dots follow the catalogue.
    await screen.findByRole("button", { name: "Artlist: paint Live" });
    await waitFor(() => expect(document.querySelector('.paint-target[data-platform-id="p3"]')?.className).toContain("pdot-pending"));
    scheduler.dispose();
  });

  it("Enter on a focused paint target paints that one cell at once, with the single-cell message", async () => {
    const { t, tracks } = await catalogue();
    const { scheduler, patches } = setup(tracks);
    fireEvent.click(screen.getByRole("button", { name: "Choose paint brush status" }));
    fireEvent.click(screen.getByRole("menuitemradio", { name: "To upload" }));
    const target = screen.getByRole("button", { name: "Envato: paint To upload" });
    target.focus();
    fireEvent.keyDown(target, { key: "Enter" });
    expect(patches).toEqual([{ trackIds: [t], platformIds: ["p2"], status: "not_uploaded", preview: true }]);
    await waitFor(async () => expect(await cell(t, "p2")).toBe("not_uploaded"));
    await waitFor(() => expect(scheduler.getState().card?.msg).toBe("Painted To upload on 1 status cell."));
    expect(await cell(t, "p1")).toBeNull();
    scheduler.dispose();
  });

  it("a failed click re-reads the catalogue and the dot stays as it was", async () => {
    const { t, tracks } = await catalogue();
    const toasts: string[] = [];
    const { scheduler, patches } = setup(tracks, { onToast: (x) => toasts.push(x) });
    cat.fixture.failNext(/^UPDATE track_platform_status/, 1, "database is locked");
    fireEvent.click(screen.getByRole("button", { name: "Pond5: Not marked" }));
    await waitFor(() => expect(toasts).toEqual(["Couldn’t set that status. Nothing was changed."]));
    expect(patches).toEqual([undefined]);
    expect(await cell(t, "p1")).not.toBe("uploaded");
    scheduler.dispose();
  });
});
