import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { addTrack, useTestCatalog } from "../../testing/testCatalog";
import { makeWriteQueue, type UndoAction } from "../changes";
import { ContextMenuProvider } from "../menus";
import { TrackCard } from "./TrackCard";

const cat = useTestCatalog();

function mount(trackId: string | null) {
  const entries: { msg: string; undo: UndoAction }[] = [];
  const toasts: string[] = [];
  const view = render(
    <ContextMenuProvider>
    <TrackCard
      db={cat.db}
      trackId={trackId}
      writeQueue={makeWriteQueue()}
      onScheduleUndo={(msg, undo) => entries.push({ msg, undo })}
      onToast={(t) => toasts.push(t)}
      listName="Stocks"
    />
    </ContextMenuProvider>,
  );
  return { ...view, entries, toasts };
}

const title = async (id: string) => (await cat.db.select<{ title: string }>("SELECT title FROM tracks WHERE id = ?", [id]))[0].title;

describe("TrackCard", () => {
  it("shows the empty card without a track", () => {
    mount(null);
    expect(screen.getByText("No track selected.")).toBeTruthy();
    expect(screen.getByText("Pick one from the list to see its details here.")).toBeTruthy();
  });

  it("renames on leaving the title box, and undo brings the old title back", async () => {
    const id = await addTrack(cat.db, { title: "Dawn", stage: "catalog", catalog_no: "7" });
    const card = mount(id);
    fireEvent.click(await screen.findByRole("button", { name: "Rename: Dawn" }));
    const box = screen.getByRole("textbox", { name: "Track title" });
    fireEvent.change(box, { target: { value: "Dusk" } });
    fireEvent.blur(box);
    await waitFor(() => expect(card.entries.map((e) => e.msg)).toEqual(["Renamed “Dawn” to “Dusk”"]));
    expect(await title(id)).toBe("Dusk");
    await screen.findByRole("button", { name: "Rename: Dusk" });
    await card.entries[0].undo();
    expect(await title(id)).toBe("Dawn");
    await screen.findByRole("button", { name: "Rename: Dawn" });
  });

  it.each([
    ["Escape puts the stored title back", (box: HTMLElement) => fireEvent.keyDown(box, { key: "Escape" })],
    ["a blank title is never saved", (box: HTMLElement) => (fireEvent.change(box, { target: { value: "   " } }), fireEvent.blur(box))],
  ])("%s", async (_name, act) => {
    const id = await addTrack(cat.db, { title: "Kept", stage: "catalog" });
    const card = mount(id);
    fireEvent.click(await screen.findByRole("button", { name: "Rename: Kept" }));
    const box = screen.getByRole("textbox", { name: "Track title" });
    fireEvent.change(box, { target: { value: "Changed" } });
    act(box);
    await screen.findByRole("button", { name: "Rename: Kept" });
    await new Promise((r) => setTimeout(r, 50));
    expect(card.entries).toEqual([]);
    expect(await title(id)).toBe("Kept");
  });

  it("leaving the number box blank stores the next free number", async () => {
    await addTrack(cat.db, { title: "A", stage: "catalog", catalog_no: "41" });
    const id = await addTrack(cat.db, { title: "B", stage: "catalog", catalog_no: "3" });
    const card = mount(id);
    fireEvent.click(await screen.findByRole("button", { name: "Catalog number" }));
    const box = screen.getByRole("textbox", { name: "Catalog number" });
    fireEvent.change(box, { target: { value: "" } });
    fireEvent.blur(box);
    await waitFor(() => expect(card.entries.map((e) => e.msg)).toEqual(["Changed the catalog number on “B”"]));
    const no = (await cat.db.select<{ catalog_no: string }>("SELECT catalog_no FROM tracks WHERE id = ?", [id]))[0].catalog_no;
    expect(Number(no)).toBeGreaterThan(3);
    await screen.findByText(`#${no}`);
  });

  it("clearing the description shows where it went and saves once", async () => {
    const id = await addTrack(cat.db, { title: "C", stage: "catalog", description: "Warm pads" });
    const card = mount(id);
    const box = await screen.findByRole("textbox", { name: "Description" });
    fireEvent.contextMenu(box.closest(".card-row")!.querySelector(".card-label")!);
    fireEvent.click(await screen.findByRole("menuitem", { name: "Clear field" }));
    await waitFor(() => expect(card.entries.map((e) => e.msg)).toEqual(["Cleared Description on “C”"]));
    expect(card.toasts).toContain("Description cleared — it's back under “+ Description”");
  });
});
