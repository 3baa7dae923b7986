import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { addTrack, useTestCatalog } from "../../testing/testCatalog";
import { makeWriteQueue, type UndoAction } from "../changes";
import { makeCardSaves, type CardWorkContext } from "../card";
import { ContextMenuProvider } from "../menus";
import { boardSeed, seedBoard } from "../board";
import { addFixNote, addTodo, loadTemplates, loadWork } from "../todos";
import { WorkSections, workSections } from "./WorkSections";
import { newFixSeconds } from "./FixSection";
import { playFromTime, setWorkPlayer, type PlayDeps, type PlayerState, type WorkPlayer } from "./player";

const cat = useTestCatalog();

function mount(trackId: string, title: string, stage = "in_progress") {
  const entries: { msg: string; undo: UndoAction }[] = [];
  const notices: string[] = [];
  const saves = makeCardSaves({
    db: cat.db,
    queue: makeWriteQueue(),
    schedule: (msg, undo) => entries.push({ msg, undo }),
    toast: (t) => notices.push(t),
    shown: () => ({ id: trackId, title }),
    changed: () => {},
  });
  const context: CardWorkContext = { db: cat.db, trackId, title, stage, edit: saves.saveWithUndo, notice: (t) => notices.push(t), reloadCard: () => {} };
  const openTemplates = vi.fn();
  const view = render(
    <ContextMenuProvider>
      <WorkSections context={context} openTemplates={openTemplates} />
    </ContextMenuProvider>,
  );
  return { ...view, entries, notices, openTemplates };
}

const texts = async (id: string) => (await loadWork(cat.db, id)).todos.map((t) => t.text);

describe("which sections a card shows", () => {
  it.each([
    ["in_progress", 0, 0, { todo: { open: true }, fix: { open: true } }],
    ["catalog", 0, 0, { todo: null, fix: null }],
    ["catalog", 2, 0, { todo: { open: false }, fix: null }],
    ["catalog", 0, 1, { todo: null, fix: { open: false } }],
  ])("%s with %i to-dos and %i fixes", (stage, todos, fixes, want) => expect(workSections(stage, { todos, fixes })).toEqual(want));
});

describe("the To-do section", () => {
  it("adds with Enter, keeps a two-line text as one line, and an emptied item is deleted with an undo that brings it back in place", async () => {
    const id = await addTrack(cat.db, { title: "Dawn", stage: "in_progress" });
    await addTodo(cat.db, id, "first");
    await addTodo(cat.db, id, "last");
    const card = mount(id, "Dawn");
    const add = await screen.findByRole("textbox", { name: "Add an item" });
    fireEvent.change(add, { target: { value: "middle\n  part" } });
    fireEvent.keyDown(add, { key: "Enter" });
    fireEvent.keyDown(add, { key: "Enter" });
    await waitFor(async () => expect(await texts(id)).toEqual(["first", "last", "middle part"]));
    await waitFor(() => expect((add as HTMLInputElement).value).toBe(""));

    const boxes = await screen.findAllByRole("textbox", { name: "To-do item" });
    fireEvent.focus(boxes[0]);
    fireEvent.change(boxes[0], { target: { value: "  " } });
    fireEvent.blur(boxes[0]);
    await waitFor(async () => expect(await texts(id)).toEqual(["last", "middle part"]));
    await waitFor(() => expect(card.entries.at(-1)?.msg).toBe("Deleted a to-do item on “Dawn”"));
    const last = card.entries.at(-1)!;
    await act(() => last.undo());
    expect(await texts(id)).toEqual(["first", "last", "middle part"]);
    expect(card.entries.map((e) => e.msg)).toContain("Added a to-do item on “Dawn”");
  });

  it("ticks show in the head's count; the step keys move an item and stop at the ends", async () => {
    const id = await addTrack(cat.db, { title: "Dawn", stage: "in_progress" });
    for (const t of ["a", "b", "c"]) await addTodo(cat.db, id, t);
    mount(id, "Dawn");
    fireEvent.click(await screen.findByRole("checkbox", { name: "b" }));
    await screen.findByText("1/3");
    const boxes = screen.getAllByRole("textbox", { name: "To-do item" });
    fireEvent.keyDown(boxes[2], { key: "ArrowUp", ctrlKey: true, shiftKey: true });
    await waitFor(async () => expect(await texts(id)).toEqual(["a", "c", "b"]));
    fireEvent.keyDown(screen.getAllByRole("textbox", { name: "To-do item" })[0], { key: "ArrowUp", ctrlKey: true, shiftKey: true });
    await new Promise((r) => setTimeout(r, 50));
    expect(await texts(id)).toEqual(["a", "c", "b"]);
  });

  it("adds the five missing items of Stock versions and says one was there; an all-present template writes nothing", async () => {
    await seedBoard(cat.db, boardSeed());
    const id = await addTrack(cat.db, { title: "Dawn", stage: "in_progress" });
    await addTodo(cat.db, id, "main");
    const card = mount(id, "Dawn");
    fireEvent.click(await screen.findByRole("button", { name: "Add from template…" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: /Stock versions/ }));
    await waitFor(() => expect(card.notices).toContain("Added 5 items from Stock versions. 1 was already on the list."));
    expect(await texts(id)).toHaveLength(6);
    expect(card.entries.at(-1)?.msg).toBe("Added “Stock versions”");
    const before = card.entries.length;
    fireEvent.click(screen.getByRole("button", { name: "Add from template…" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: /Stock versions/ }));
    await waitFor(() => expect(card.notices).toContain("All 6 items are already on the list."));
    expect(card.entries.length).toBe(before);
    fireEvent.click(screen.getByRole("button", { name: "Add from template…" }));
    fireEvent.click(await screen.findByRole("menuitem", { name: "Edit templates…" }));
    expect(card.openTemplates).toHaveBeenCalled();
  });

  it("saves the list as a template under a free name", async () => {
    await seedBoard(cat.db, boardSeed());
    const id = await addTrack(cat.db, { title: "mix checks", stage: "in_progress" });
    await addTodo(cat.db, id, "one");
    const card = mount(id, "mix checks");
    fireEvent.click(await screen.findByRole("button", { name: "Save as template" }));
    const box = screen.getByRole("textbox", { name: "Template name" });
    expect((box as HTMLInputElement).value).toBe("mix checks");
    fireEvent.keyDown(box, { key: "Enter" });
    await waitFor(() => expect(card.notices).toContain("Saved the template “mix checks 2”."));
    const saved = (await loadTemplates(cat.db)).find((t) => t.name === "mix checks 2");
    expect(saved?.items.map((i) => i.text)).toEqual(["one"]);
    expect(card.entries).toHaveLength(0);
  });
});

describe("the Fix notes section", () => {
  it.each([
    ["1.12", 72],
    ["75", 75],
    ["1:2:3:4", null],
  ])("a new note typed at %s", async (time, want) => {
    const id = await addTrack(cat.db, { title: "Dawn", stage: "in_progress" });
    const card = mount(id, "Dawn");
    const zone = (await screen.findByText("Fix notes")).closest("section") as HTMLElement;
    const timeBox = within(zone).getByRole("textbox", { name: "Time in the track" });
    fireEvent.change(timeBox, { target: { value: time } });
    fireEvent.change(within(zone).getByRole("textbox", { name: "What to fix" }), { target: { value: "snare" } });
    fireEvent.keyDown(timeBox, { key: "Enter" });
    if (want === null) {
      await screen.findByText("Type a time like 1:12.");
      expect((await loadWork(cat.db, id)).fixes).toHaveLength(0);
    } else {
      await waitFor(async () => expect((await loadWork(cat.db, id)).fixes.map((f) => f.atSec)).toEqual([want]));
      await waitFor(() => expect(card.entries.at(-1)?.msg).toBe("Added a fix note on “Dawn”"));
    }
  });

  it("an unreadable edited time goes back and says how to type it; time buttons wait for a player", async () => {
    const id = await addTrack(cat.db, { title: "Dawn", stage: "in_progress" });
    await addFixNote(cat.db, id, 75, "kick");
    mount(id, "Dawn");
    const play = await screen.findByRole("button", { name: "Play from 1:15" });
    expect((play as HTMLButtonElement).disabled).toBe(true);
    expect(play.getAttribute("title")).toBe("Nothing to play yet. Link a render in Files.");
    const row = play.closest("li") as HTMLElement;
    fireEvent.focus(within(row).getByRole("textbox", { name: "What to fix" }));
    const box = within(row).getByRole("textbox", { name: "Time in the track" });
    fireEvent.change(box, { target: { value: "x" } });
    fireEvent.blur(box);
    await screen.findByText("Type a time like 1:12.");
    expect((await loadWork(cat.db, id)).fixes[0].atSec).toBe(75);
    await screen.findByRole("button", { name: "Play from 1:15" });
  });

  it("follows the player's position when nothing was typed", () => {
    const state = { trackId: "t", position: 83.6 } as PlayerState;
    expect(newFixSeconds("", state, "t")).toBe(83);
    expect(newFixSeconds("", state, "other")).toBe(0);
    expect(newFixSeconds(" ", state, "t")).toBe(0);
  });
});

describe("playing from a time", () => {
  function fakePlayer(over: Partial<PlayerState> = {}) {
    let state: PlayerState = { trackId: null, title: "", items: [], index: 0, playing: false, loading: false, position: 0, duration: 0, problem: null, ...over };
    const listeners = new Set<() => void>();
    const calls: [number, number][] = [];
    const player: WorkPlayer = {
      get: () => state,
      subscribe: (l) => (listeners.add(l), () => listeners.delete(l)),
      playItemAt: (trackId, title, items, index, start) => {
        calls.push([index, start]);
        state = { ...state, trackId, title, items, index, playing: true, position: start };
        listeners.forEach((l) => l());
      },
    };
    return { player, calls };
  }
  const versions = [
    { path: "/a.wav", label: "Old", secs: 180 },
    { path: "/b.wav", label: "New", secs: 180 },
  ];

  it("plays the newest render; past its end it plays from the start and says so", async () => {
    const { player, calls } = fakePlayer();
    const deps: PlayDeps = { player, loadTrack: async () => ({ title: "Dawn", versions }), pathsMtime: async () => [100, 200] };
    expect(await playFromTime(deps, "t", 300)).toEqual({ kind: "past-end", at: 300, version: "New", length: 180 });
    expect(calls).toEqual([[1, 0]]);
    expect(await playFromTime(deps, "t", 30)).toEqual({ kind: "played" });
    expect(calls.at(-1)).toEqual([1, 30]);
  });

  it("answers nothing without versions or readable files", async () => {
    const { player } = fakePlayer();
    expect(await playFromTime({ player, loadTrack: async () => ({ title: "x", versions: [] }), pathsMtime: async () => [] }, "t", 0)).toEqual({ kind: "nothing" });
    expect(await playFromTime({ player, loadTrack: async () => ({ title: "x", versions }), pathsMtime: async () => [null, null] }, "t", 0)).toEqual({ kind: "nothing" });
  });

  it("a registered player enables the time buttons", async () => {
    const id = await addTrack(cat.db, { title: "Dawn", stage: "in_progress" });
    await addFixNote(cat.db, id, 5, "kick");
    const { player } = fakePlayer();
    mount(id, "Dawn");
    const button = () => screen.getByRole("button", { name: "Play from 0:05" }) as HTMLButtonElement;
    await waitFor(() => expect(button().disabled).toBe(true));
    act(() => setWorkPlayer({ player, loadTrack: async () => null, pathsMtime: async () => [] }));
    await waitFor(() => expect(button().disabled).toBe(false));
    act(() => setWorkPlayer(null));
  });
});
