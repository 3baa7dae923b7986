// The list dialog against the real bridge, and the delete confirmation's name check.
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { listPlatformIds, loadLists } from "../../catalogue/lists";
import { listAllPlatforms, listPlatformGroups, type Platform } from "../../catalogue/platforms";
import { insertGroup, insertPlatform } from "../../testing/platformFixtures";
import { failingDb, useTestCatalog } from "../../testing/testCatalog";
import { ConfirmProvider } from "../main/confirm";
import type { Database } from "../host";
import { DeleteListConfirm, sameListName } from "./DeleteListConfirm";
import { ListDialog, offeredSections } from "./ListDialog";
import { popoverPlace } from "./ColourPopover";

const cat = useTestCatalog();

const platform = (id: string, groupId: string | null, hidden = false): Platform => ({ id, name: id, code: null, sortOrder: 0, groupId, listId: null, hidden });

describe("typed list names", () => {
  it.each([
    ["Audio stocks", "Audio stocks", true],
    ["  audio   STOCKS ", "Audio stocks", true],
    ["Audio\tstocks", "Audio stocks", true],
    // A Cyrillic "а" in place of the Latin one.
    ["\u0430udio stocks", "Audio stocks", false],
    ["Audio stock", "Audio stocks", false],
    // Composed and decomposed forms are the same name.
    ["Cafe\u0301", "Café", true],
  ])("%j against %j matches: %s", (typed, name, match) => {
    expect(sameListName(typed, name)).toBe(match);
  });
});

describe("platforms a list can pick", () => {
  const groups = [
    { id: "g2", name: "Second", sortOrder: 2, listId: null },
    { id: "g1", name: "First", sortOrder: 1, listId: null },
  ];
  it("groups in group order, hidden only when chosen, the rest under Other", () => {
    const all = [platform("a", "g2"), platform("b", "g1"), platform("h", "g1", true), platform("k", "g1", true), platform("x", "gone")];
    const sections = offeredSections(all, groups, ["k"]);
    expect(sections.map((s) => [s.name, s.platforms.map((p) => p.id)])).toEqual([
      ["First", ["b", "k"]],
      ["Second", ["a"]],
      ["Other", ["x"]],
    ]);
  });
});

describe("colour popover placement", () => {
  const view = { width: 1000, height: 800 };
  it.each([
    ["below the button's right end", { left: 500, right: 540, top: 100, bottom: 130 }, false, { left: 312, top: 136 }],
    ["above when it would reach the bottom", { left: 500, right: 540, top: 700, bottom: 730 }, true, { left: 312, top: 494 }],
    ["kept inside the left side", { left: 10, right: 40, top: 100, bottom: 130 }, false, { left: 12, top: 136 }],
    ["kept inside the right side", { left: 960, right: 1000, top: 100, bottom: 130 }, false, { left: 760, top: 136 }],
  ])("%s", (_name, button, slider, place) => {
    expect(popoverPlace(button, slider, view)).toEqual(place);
  });
});

async function catalogue(db: Database) {
  await db.execute("DELETE FROM platforms");
  await insertGroup(db, { id: "g1", name: "Stocks", sortOrder: 1 });
  await insertPlatform(db, { id: "p1", name: "Pond", groupId: "g1", sortOrder: 1 });
  await insertPlatform(db, { id: "p2", name: "Lake", groupId: "g1", sortOrder: 2 });
  await insertPlatform(db, { id: "p3", name: "Old", groupId: "g1", sortOrder: 3, hidden: true });
  return { platforms: await listAllPlatforms(db), groups: await listPlatformGroups(db) };
}

function openDialog(db: Database, data: Awaited<ReturnType<typeof catalogue>>, extra: Partial<Parameters<typeof ListDialog>[0]> = {}) {
  const calls = { saved: vi.fn(), close: vi.fn(), failed: vi.fn(), add: vi.fn() };
  render(
    <ConfirmProvider>
      <ListDialog
        db={db}
        name=""
        color="#3987e5"
        platforms={data.platforms}
        groups={data.groups}
        chosen={[]}
        onSaved={calls.saved}
        onClose={calls.close}
        onFailed={calls.failed}
        onAddPlatforms={calls.add}
        {...extra}
      />
    </ConfirmProvider>,
  );
  return calls;
}

describe("ListDialog", () => {
  it("creates a list with every visible platform ticked", async () => {
    const db = cat.db;
    const data = await catalogue(db);
    const calls = openDialog(db, data);
    expect(screen.getByText("2 of 2 selected")).toBeTruthy();
    expect(screen.queryByText("Old")).toBeNull();
    const create = screen.getByRole("button", { name: "Create list" }) as HTMLButtonElement;
    expect(create.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("List name"), { target: { value: "  Demos " } });
    fireEvent.click(create);
    await waitFor(() => expect(calls.saved).toHaveBeenCalled());
    const saved = calls.saved.mock.calls[0][0];
    expect(saved).toMatchObject({ name: "Demos", created: true });
    expect((await loadLists(db)).find((l) => l.id === saved.id)?.color).toBe("#3987e5");
    expect(await listPlatformIds(db, saved.id)).toEqual(["p1", "p2"]);
  });

  it("edits a list that keeps a hidden platform, tagged archived; Clear drops the group", async () => {
    const db = cat.db;
    const data = await catalogue(db);
    const id = (await loadLists(db))[0].id;
    const calls = openDialog(db, data, { listId: id, name: "Stocks", chosen: ["p1", "p3"] });
    expect(screen.getByText("archived")).toBeTruthy();
    expect(screen.getByText("2 of 3 selected")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "All" }));
    expect(screen.getByText("3 of 3 selected")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(screen.getByText("With no platforms, this list has no status matrix — there is nothing to mark. Pick at least one.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(calls.saved).toHaveBeenCalledWith({ id, name: "Stocks", created: false }));
    expect(await listPlatformIds(db, id)).toEqual([]);
  });

  it("a failed save stays open with the error and asks for a reload", async () => {
    const db = cat.db;
    const data = await catalogue(db);
    const broken = failingDb(db, (q) => q.includes("list_platforms"));
    const calls = openDialog(broken, data);
    fireEvent.change(screen.getByLabelText("List name"), { target: { value: "Half" } });
    fireEvent.keyDown(screen.getByLabelText("List name"), { key: "Enter" });
    expect((await screen.findByRole("alert")).textContent).toMatch(/^Couldn’t save — /);
    expect(calls.failed).toHaveBeenCalled();
    expect(calls.saved).not.toHaveBeenCalled();
    expect(calls.close).not.toHaveBeenCalled();
  });

  it("after the platforms were refused, a second press saves the list already written", async () => {
    const db = cat.db;
    const data = await catalogue(db);
    const before = (await loadLists(db)).length;
    await db.execute("CREATE TRIGGER refuse_links BEFORE INSERT ON list_platforms BEGIN SELECT RAISE(ABORT, 'links are refused'); END");
    const calls = openDialog(db, data);
    fireEvent.change(screen.getByLabelText("List name"), { target: { value: "Demos" } });
    fireEvent.click(screen.getByRole("button", { name: "Create list" }));
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toMatch(/^Couldn’t save — .*links are refused/);
    expect(calls.failed).toHaveBeenCalledTimes(1);
    const [written] = (await loadLists(db)).filter((l) => l.name === "Demos");
    expect(written).toBeDefined();

    await db.execute("DROP TRIGGER refuse_links");
    fireEvent.change(screen.getByLabelText("List name"), { target: { value: "Demos, again " } });
    fireEvent.click(screen.getByRole("button", { name: "Create list" }));
    await waitFor(() => expect(calls.saved).toHaveBeenCalledWith({ id: written.id, name: "Demos, again", created: true }));
    const lists = await loadLists(db);
    expect(lists).toHaveLength(before + 1);
    expect(lists.find((l) => l.id === written.id)?.name).toBe("Demos, again");
    expect(await listPlatformIds(db, written.id)).toEqual(["p1", "p2"]);
  });

  it("asks before leaving with changes; leaves at once without", async () => {
    const db = cat.db;
    const data = await catalogue(db);
    const calls = openDialog(db, data);
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(calls.close).toHaveBeenCalledTimes(1);
    fireEvent.change(screen.getByLabelText("List name"), { target: { value: "x" } });
    fireEvent.keyDown(document, { key: "Escape" });
    expect(await screen.findByText("Leave without creating it?")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Discard changes" }));
    await waitFor(() => expect(calls.close).toHaveBeenCalledTimes(2));
  });

  it("with no platforms offers to add them", async () => {
    const db = cat.db;
    const calls = openDialog(db, { platforms: [], groups: [] });
    fireEvent.click(screen.getByRole("button", { name: "Add platforms" }));
    expect(calls.add).toHaveBeenCalled();
    expect(screen.getByText("There are no platforms in the catalog yet. Add the places you publish to, then come back and pick them here.")).toBeTruthy();
  });
});

describe("DeleteListConfirm", () => {
  it("an empty list deletes without typing", () => {
    const confirm = vi.fn();
    render(<DeleteListConfirm list={{ id: "l", name: "Demos" }} trackCount={0} others={[]} onCancel={vi.fn()} onConfirm={confirm} onMoveAll={vi.fn()} />);
    expect(screen.getByText("This list is empty, so nothing goes with it.")).toBeTruthy();
    expect(document.activeElement?.textContent).toBe("Cancel");
    fireEvent.click(screen.getByRole("button", { name: "Delete list" }));
    expect(confirm).toHaveBeenCalled();
  });

  it("a list with tracks needs its name typed, or moves them", () => {
    const confirm = vi.fn();
    const move = vi.fn();
    render(<DeleteListConfirm list={{ id: "l", name: "Demos" }} trackCount={3} others={[{ id: "o", name: "Other one" }]} onCancel={vi.fn()} onConfirm={confirm} onMoveAll={move} />);
    const button = screen.getByRole("button", { name: "Delete list and 3 tracks" }) as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    const field = screen.getByLabelText("Type Demos to confirm deletion");
    fireEvent.change(field, { target: { value: "Dem\u043Es" } });
    expect(screen.getByText(/^That isn’t the name yet\./)).toBeTruthy();
    expect(button.disabled).toBe(true);
    fireEvent.change(field, { target: { value: " demos " } });
    expect(button.disabled).toBe(false);
    field.focus();
    fireEvent.keyDown(field, { key: "Enter" });
    expect(confirm).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("button", { name: "Other one" }));
    expect(move).toHaveBeenCalledWith("o");
  });
});
