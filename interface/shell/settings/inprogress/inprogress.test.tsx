import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { addTrack, useTestCatalog } from "../../../testing/testCatalog";
import { addStage, loadStages, readUntouchedSetting, type Stage } from "../../../catalogue/board";
import { createTemplate, loadTemplates } from "../../../catalogue/todos";
import type { UndoAction, UndoOptions } from "../../../catalogue/changes";
import { InProgressTab } from "./InProgressTab";
import { placeColourPanel } from "./ColourPanel";

const cat = useTestCatalog();

function mount() {
  const entries: { msg: string; undo: UndoAction; kind?: string; options?: UndoOptions }[] = [];
  const flashes: string[] = [];
  const onChanged = vi.fn();
  const view = render(
    <InProgressTab
      db={cat.db}
      dataVersion={0}
      onChanged={onChanged}
      onFlash={(t) => flashes.push(t)}
      onScheduleUndo={(msg, undo, kind, options) => entries.push({ msg, undo, kind, options })}
    />,
  );
  return { ...view, entries, flashes, onChanged };
}

const stageNames = async () => (await loadStages(cat.db)).map((s) => s.name);
const made = (s: Awaited<ReturnType<typeof addStage>>) => s as Stage;

describe("the stages editor", () => {
  it("with one stage the delete button says the board needs it and does nothing", async () => {
    await addStage(cat.db, "Idea");
    mount();
    const del = await screen.findByRole("button", { name: "Delete Idea" });
    expect(del.getAttribute("title")).toBe("The board needs at least one stage.");
    fireEvent.click(del);
    await new Promise((r) => setTimeout(r, 50));
    expect(await stageNames()).toEqual(["Idea"]);
  });

  it("deletes an empty stage at once; one with cards asks, naming the stage that takes them", async () => {
    await addStage(cat.db, "Idea");
    const mix = made(await addStage(cat.db, "Mix"));
    await addStage(cat.db, "Empty");
    await addTrack(cat.db, { stage: "in_progress", wip_stage_id: mix.id, wip_sort: 1 });
    const tab = mount();
    fireEvent.click(await screen.findByRole("button", { name: "Delete Empty" }));
    await waitFor(async () => expect(await stageNames()).toEqual(["Idea", "Mix"]));
    await waitFor(() => expect(tab.entries.map((e) => [e.msg, e.kind])).toEqual([["Deleted the stage “Empty”", "destructive"]]));
    fireEvent.click(screen.getByRole("button", { name: "Delete Mix" }));
    await screen.findByText("1 track will move to Idea.");
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Cancel" }));
    fireEvent.keyDown(document.body, { key: "Escape" });
    await waitFor(() => expect(screen.queryByText("1 track will move to Idea.")).toBeNull());
  });

  it("undoing a deletion after the name was taken brings the stage back numbered, and says so", async () => {
    await addStage(cat.db, "Idea");
    await addStage(cat.db, "Mix");
    const tab = mount();
    fireEvent.click(await screen.findByRole("button", { name: "Delete Mix" }));
    await waitFor(() => expect(tab.entries).toHaveLength(1));
    await addStage(cat.db, "mix");
    await act(() => tab.entries[0].undo());
    expect(await stageNames()).toEqual(["Idea", "Mix 2", "mix"]);
    const text = tab.entries[0].options?.undoText as () => string;
    expect(text()).toBe("Undone: the stage “Mix” is back as “Mix 2”.");
    expect(tab.onChanged).toHaveBeenCalled();
  });

  it("refuses a name another stage has in other letter case, and marks used ready-made names", async () => {
    await addStage(cat.db, "Idea");
    await addStage(cat.db, "Mix");
    mount();
    const box = await screen.findByRole("textbox", { name: "Name of Idea" });
    fireEvent.focus(box);
    fireEvent.change(box, { target: { value: "MIX" } });
    fireEvent.blur(box);
    await screen.findByText("There is already a stage called Mix.");
    expect((box as HTMLInputElement).value).toBe("Idea");
    expect(await stageNames()).toEqual(["Idea", "Mix"]);
    const tray = screen.getByRole("group", { name: "Ready-made stages" });
    expect(within(tray).getByRole("button", { name: "Mix" }).getAttribute("aria-disabled")).toBe("true");
    expect(within(tray).getByRole("button", { name: "Demo" }).getAttribute("aria-disabled")).toBeNull();
    fireEvent.click(within(tray).getByRole("button", { name: "Demo" }));
    await waitFor(async () => expect(await stageNames()).toEqual(["Idea", "Mix", "Demo"]));
  });

  it.each([
    [{ left: 100, top: 100, bottom: 124 }, { left: 100, top: 130 }],
    [{ left: 900, top: 100, bottom: 124 }, { left: 1000 - 12 - 308, top: 130 }],
    [{ left: 2, top: 700, bottom: 724 }, { left: 12, top: 700 - 6 - 92 }],
  ])("places the colour panel for a button at %j", (button, want) => {
    expect(placeColourPanel(button, { width: 1000, height: 760 })).toEqual(want);
  });
});

describe("the untouched setting", () => {
  it("stores the choice and tells the board", async () => {
    mount();
    const heard = vi.fn();
    window.addEventListener("kt-untouched", heard);
    const group = await screen.findByRole("group", { name: "Mark as untouched after" });
    fireEvent.click(within(group).getByRole("button", { name: "4 weeks" }));
    expect(readUntouchedSetting()).toBe(4);
    expect(heard).toHaveBeenCalledTimes(1);
    window.removeEventListener("kt-untouched", heard);
  });
});

describe("the templates editor", () => {
  it("shows the other template's name on a clash, makes New template 2, and a deletion's undo brings it back", async () => {
    await createTemplate(cat.db, "Mix checks", ["Levels"]);
    await createTemplate(cat.db, "Master", []);
    await createTemplate(cat.db, "New template", []);
    const tab = mount();
    const boxes = await screen.findAllByRole("textbox", { name: "Name of the template" });
    fireEvent.change(boxes[1], { target: { value: "MIX CHECKS" } });
    fireEvent.blur(boxes[1]);
    await screen.findByText("There is already a template called Mix checks.");
    fireEvent.click(screen.getByRole("button", { name: "New template" }));
    await waitFor(async () => expect((await loadTemplates(cat.db)).map((t) => t.name)).toContain("New template 2"));
    await waitFor(() => expect((document.activeElement as HTMLInputElement)?.value).toBe("New template 2"));
    fireEvent.click(screen.getByRole("button", { name: "Delete template Mix checks" }));
    await waitFor(() => expect(tab.entries.map((e) => [e.msg, e.kind])).toEqual([["Deleted the template “Mix checks”", "routine"]]));
    await act(() => tab.entries[0].undo());
    const back = await loadTemplates(cat.db);
    expect(back[0].name).toBe("Mix checks");
    expect(back[0].items.map((i) => i.text)).toEqual(["Levels"]);
  });

  it("adds, edits and deletes the items of the expanded template", async () => {
    await createTemplate(cat.db, "Mix checks", ["Levels"]);
    mount();
    const add = await screen.findByRole("textbox", { name: "Add an item" });
    fireEvent.change(add, { target: { value: " Mono " } });
    fireEvent.keyDown(add, { key: "Enter" });
    await waitFor(async () => expect((await loadTemplates(cat.db))[0].items.map((i) => i.text)).toEqual(["Levels", "Mono"]));
    const item = (await screen.findAllByRole("textbox", { name: "To-do item" }))[0];
    fireEvent.change(item, { target: { value: "" } });
    fireEvent.blur(item);
    await waitFor(async () => expect((await loadTemplates(cat.db))[0].items.map((i) => i.text)).toEqual(["Mono"]));
  });
});
