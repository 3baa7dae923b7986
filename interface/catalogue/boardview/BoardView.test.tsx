import { afterEach, describe, expect, it, vi } from "vitest";
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";

import { MainDrag } from "../../shell/dragdrop";
import { ContextMenuProvider } from "../menus";
import { fakeTrack, source } from "../../testing/tableFixtures";
import type { Stage } from "../board";
import type { Track } from "../store";
import { BoardView, type BoardViewProps } from "./BoardView";
import { clickCard, noTicks, sideCard } from "./boardSelection";



const stages: Stage[] = [
  { id: "s1", name: "Idea", color: 7, sortOrder: 1 },
  { id: "s2", name: "Mix", color: 0, sortOrder: 2 },
];
const wip = (id: string, stage: string, sort: number, over: Partial<Track> = {}, extra = [] as ReturnType<typeof source>[]) =>
  fakeTrack(id, { stage: "in_progress", wipStageId: stage, wipSort: sort, title: id, ...over }, extra);

function renderBoard(over: Partial<BoardViewProps> = {}) {
  const props: BoardViewProps = {
    tracks: [wip("a1", "s1", 1), wip("a2", "s1", 2), wip("b1", "s2", 1)],
    stages,
    openTrackId: null,
    onSelectTrack: vi.fn(),
    onDeleteTracks: vi.fn(),
    onDuplicateTracks: vi.fn(),
    onRenameStage: vi.fn(async () => "ok" as const),
    onMoveToStage: vi.fn(async () => true),
    onStepCards: vi.fn(async () => true),
    onToast: vi.fn(),
    onSearchChange: vi.fn(),
    ...over,
  };
  const tree = (p: BoardViewProps) => (
    <ContextMenuProvider>
      <MainDrag lists={[]} stages={stages} titleOf={() => ""} onMoveTracks={() => {}} onReorderLists={() => {}} clearTicks={() => {}}>
        <BoardView {...p} />
      </MainDrag>
    </ContextMenuProvider>
  );
  const utils = render(tree(props));
  return { props, ...utils, update: (more: Partial<BoardViewProps>) => utils.rerender(tree({ ...props, ...more })) };
}
const card = (id: string) => document.querySelector(`.bv-card[data-track-id="${id}"]`) as HTMLElement;

describe("board selection rules", () => {
  const order = ["a1", "a2", "a3", "b1", "b2"];
  it("Ctrl+click with another track open ticks both", () => {
    const r = clickCard(noTicks, "a2", "toggle", order, "a1");
    expect([...r.state.ticked].sort()).toEqual(["a1", "a2"]);
    expect(r.open).toBe(false);
  });
  it("Shift range from the last card of one column to the first of the next", () => {
    const first = clickCard(noTicks, "a2", "toggle", order, null).state;
    const r = clickCard(first, "b1", "range", order, null);
    expect([...r.state.ticked]).toEqual(["a2", "a3", "b1"]);
  });
  it("a plain click clears ticks and opens", () => {
    const first = clickCard(noTicks, "a2", "toggle", order, null).state;
    const r = clickCard(first, "b2", "plain", order, null);
    expect(r.state.ticked.size).toBe(0);
    expect(r.open).toBe(true);
  });
  it.each([
    [["a1", "a2"], [], ["b1"], "a2", 1, "b1"],
    [["a1"], ["b1", "b2"], [], "b2", -1, "a1"],
    [["a1"], [], ["c1"], "a1", 1, "c1"],
  ])("Alt+arrow neighbours %#", (c1, c2, c3, from, dir, to) => {
    expect(sideCard([c1, c2, c3], from as string, dir as -1 | 1)).toBe(to);
  });
});

describe("BoardView", () => {
  it("without stages shows one column with every card and no Add, stage entries or steps", () => {
    const onStepCards = vi.fn(async () => true);
    renderBoard({ stages: [], tracks: [wip("x", "gone", 1), wip("y", "", 2)], onAddInStage: vi.fn(), onStepCards });
    const cols = screen.getAllByRole("region", { hidden: true }).filter((e) => e.classList.contains("bv-column"));
    expect(cols).toHaveLength(1);
    expect(within(cols[0]).getByText("In progress")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Add" })).toBeNull();
    fireEvent.contextMenu(card("x"));
    expect(screen.queryByText("Move to stage")).toBeNull();
  });

  it("a to-do hit line shows its label; a title match shows none", () => {
    renderBoard({ tracks: [wip("Song", "s1", 1, {}, [{ ...source("in to-do", "fix the snare", "text", "notes"), work: "todo" }])] });
    const box = screen.getByRole("searchbox", { name: "Search tracks" });
    fireEvent.change(box, { target: { value: "snare" } });
    expect(card("Song").querySelector(".bv-line")?.textContent).toBe("in to-do: fix the snare");
    fireEvent.change(box, { target: { value: "song" } });
    expect(card("Song").querySelector(".bv-line")).toBeNull();
  });

  it.each([
    ["1999", true],
    ["19999", false],
  ])("query %s shows the years-and-tempo note: %s", (q, shown) => {
    renderBoard();
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: q } });
    expect(screen.queryByText(/Years and tempo are not searched/) !== null).toBe(shown);
  });

  it("shows No matches in columns whose cards are filtered out", () => {
    renderBoard();
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: "b1" } });
    expect(screen.getByText("No matches")).toBeTruthy();
  });

  it.each([
    [2, "2 wk"],
    [4, null],
  ])("15 days untouched with the setting %s", (setting, badge) => {
    localStorage.setItem("kt.wipUntouched", String(setting));
    const touched = new Date(Date.now() - 15 * 86_400_000).toISOString().replace("T", " ").slice(0, 19);
    renderBoard({ tracks: [wip("old", "s1", 1, { touchedAt: touched })] });
    expect(card("old").querySelector(".bv-badge")?.textContent ?? null).toBe(badge);
    localStorage.removeItem("kt.wipUntouched");
  });

  it("a stage step over ticks in two columns passes them all in board order", () => {
    const { props } = renderBoard();
    fireEvent.click(card("b1"), { ctrlKey: true });
    fireEvent.click(card("a1"), { ctrlKey: true });
    expect(screen.getByText("2 selected")).toBeTruthy();
    fireEvent.contextMenu(card("a1"));
    fireEvent.click(screen.getByText("Move to next stage"));
    expect(props.onStepCards).toHaveBeenCalledWith(["a1", "b1"], "stage", 1);
  });

  it("renaming a column to another stage's name in other case keeps the old name", async () => {
    const { props } = renderBoard();
    const box = screen.getByRole("textbox", { name: "Name of Idea" }) as HTMLInputElement;
    fireEvent.change(box, { target: { value: "MIX" } });
    fireEvent.blur(box);
    expect(box.value).toBe("Idea");
    expect(await screen.findByText("There is already a stage called Mix.")).toBeTruthy();
    expect(props.onRenameStage).not.toHaveBeenCalled();
  });

  it.each([
    ["a ticked card carries every ticked card", "a1", "2"],
    ["an unticked card carries only itself", "a2", null],
  ])("%s; the floating copy shows it with the count", async (_, dragged, badge) => {
    renderBoard();
    fireEvent.click(card("a1"), { ctrlKey: true });
    fireEvent.click(card("b1"), { ctrlKey: true });
    const el = card(dragged);
    fireEvent.pointerDown(el, { button: 0, isPrimary: true, clientX: 10, clientY: 10 });
    fireEvent.pointerMove(document, { button: 0, isPrimary: true, clientX: 30, clientY: 40 });
    const copy = await waitFor(() => {
      const found = document.querySelector(".bv-float");
      expect(found).not.toBeNull();
      return found as HTMLElement;
    });
    expect(copy.querySelector(".bv-title")?.textContent).toBe(dragged);
    expect(copy.querySelector(".bv-float-count")?.textContent ?? null).toBe(badge);
    expect(card("b1").classList.contains("is-carried")).toBe(badge !== null);
    fireEvent.pointerUp(document, { button: 0, isPrimary: true, clientX: 30, clientY: 40 });
  });
});

describe("board head widths", () => {
  // jsdom lays nothing out: a head control is drawn as wide as its text at `perChar` pixels a
  // character (the search box 240 px), or as its min-width when that is wider, as a browser would.
  let perChar = 7;
  const stubLayout = () =>
    vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
      const inHead = this.parentElement?.classList.contains("bv-head");
      const drawn = !inHead ? 0 : this.querySelector("input") ? 240 : (this.textContent?.length ?? 0) * perChar;
      const held = parseFloat((this as HTMLElement).style.minWidth) || 0;
      return { width: Math.max(drawn, held), height: 0, x: 0, y: 0, top: 0, left: 0, right: 0, bottom: 0, toJSON: () => ({}) } as DOMRect;
    });
  afterEach(() => {
    vi.restoreAllMocks();
    delete (document as { fonts?: unknown }).fonts;
    perChar = 7;
  });
  const count = () => document.querySelector(".bv-head .view-count") as HTMLElement;
  const many = Array.from({ length: 12 }, (_, i) => wip(`t${i}`, "s1", i));

  it("keeps the count's first width when it gets shorter, and takes it again once fonts load", async () => {
    let fontsLoaded = () => {};
    Object.defineProperty(document, "fonts", {
      configurable: true,
      value: { ready: new Promise<void>((done) => (fontsLoaded = done)) },
    });
    stubLayout();
    const { update } = renderBoard({ tracks: many });
    expect(count().textContent).toBe("12 tracks");
    expect(count().style.minWidth).toBe("63px");
    expect(document.querySelector<HTMLElement>(".bv-head > .bv-search")?.style.minWidth).toBe("240px");

    update({ tracks: many.slice(0, 3) });
    expect(count().textContent).toBe("3 tracks");
    expect(count().style.minWidth).toBe("63px");
    expect(count().getBoundingClientRect().width).toBe(63);

    perChar = 6;
    fontsLoaded();
    await waitFor(() => expect(count().style.minWidth).toBe("48px"));
  });

  it("holds a control that shows up later from the render that lays it out", () => {
    stubLayout();
    const { update } = renderBoard({ stages: [], onOpenStages: vi.fn() });
    expect(screen.queryByRole("button", { name: "Stages…" })).toBeNull();
    update({ stages });
    expect(screen.getByRole("button", { name: "Stages…" }).style.minWidth).toBe("49px");
  });
});
