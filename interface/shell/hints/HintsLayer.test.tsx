import { act, fireEvent, render, screen } from "@testing-library/react";
import { HintsLayer, type HintsLayerProps } from "./HintsLayer";
import { chooseTour, type TourInputs } from "./hintTours";
import { countedSteps, placeCard } from "./hintGeometry";
import { hintTours } from "./hintTours";
import { markTourSeen, seenTours, setHints, settleHintsDefault } from "./hintSettings";

// jsdom lays nothing out: give the anchors of a test their boxes.
function anchor(attr: string, rect: { left: number; top: number; width: number; height: number }): HTMLElement {
  const el = document.createElement("div");
  el.setAttribute("data-hint", attr);
  el.getBoundingClientRect = () =>
    ({ ...rect, right: rect.left + rect.width, bottom: rect.top + rect.height, x: rect.left, y: rect.top, toJSON: () => ({}) }) as DOMRect;
  document.body.appendChild(el);
  return el;
}

function layer(overrides: Partial<HintsLayerProps> = {}) {
  const props: HintsLayerProps = {
    ready: true,
    view: "lib",
    trackCount: 0,
    boardCount: 0,
    readyNow: false,
    openTrackId: null,
    openFirstTrack: vi.fn(),
    showCatalog: vi.fn(),
    onSkipped: vi.fn(),
    ...overrides,
  };
  const view = render(<HintsLayer {...props} />);
  return { props, ...view };
}

const advance = (ms: number) => act(() => void vi.advanceTimersByTime(ms));

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  localStorage.setItem("kt.hints", "on");
  document.body.innerHTML = "";
});
afterEach(() => {
  vi.useRealTimers();
});

describe("hint settings", () => {
  it.each([
    { stored: null, previous: null, after: "on" },
    { stored: null, previous: "0.9.0", after: "off" },
    { stored: "1", previous: "0.9.0", after: "on" },
    { stored: "0", previous: null, after: "off" },
    { stored: "off", previous: null, after: "off" },
  ])("settling $stored after version $previous stores $after", ({ stored, previous, after }) => {
    localStorage.clear();
    if (stored !== null) localStorage.setItem("kt.hints", stored);
    settleHintsDefault(previous);
    expect(localStorage.getItem("kt.hints")).toBe(after);
  });

  it("switching on forgets the tours and the import guide; off marks the guide seen", () => {
    const heard = vi.fn();
    window.addEventListener("kt:hints", heard);
    markTourSeen("empty");
    markTourSeen("empty");
    expect(localStorage.getItem("kt.hintsSeen")).toBe('["empty"]');
    setHints(false);
    expect([localStorage.getItem("kt.hints"), localStorage.getItem("kt.importIntro")]).toEqual(["off", "seen"]);
    setHints(true);
    expect([localStorage.getItem("kt.hints"), localStorage.getItem("kt.importIntro"), localStorage.getItem("kt.hintsSeen")]).toEqual(["on", null, null]);
    expect(heard).toHaveBeenCalledTimes(2);
    window.removeEventListener("kt:hints", heard);
  });

  it.each([
    { stored: '["window","nope",3]', seen: ["window"] },
    { stored: "{broken", seen: [] },
    { stored: '{"a":1}', seen: [] },
  ])("reads $stored as seen $seen", ({ stored, seen }) => {
    localStorage.setItem("kt.hintsSeen", stored);
    expect(seenTours()).toEqual(seen);
  });
});

describe("chooseTour", () => {
  const base: TourInputs = { on: true, seen: [], ready: true, modal: false, view: "lib", trackCount: 0, boardCount: 0, readyNow: false };
  it.each([
    [{}, "empty"],
    [{ trackCount: 3 }, "window"],
    [{ trackCount: 3, seen: ["window"] }, null],
    [{ on: false }, null],
    [{ ready: false }, null],
    [{ modal: true }, null],
    [{ view: "rel" }, null],
    [{ view: "wip", boardCount: 2 }, "board"],
    [{ view: "wip", boardCount: 0 }, null],
    [{ view: "wip", boardCount: 2, readyNow: true }, "ready"],
    [{ view: "wip", boardCount: 2, readyNow: true, seen: ["ready"] }, "board"],
  ] as [Partial<TourInputs>, string | null][])("%o → %s", (change, tour) => {
    expect(chooseTour({ ...base, ...change })).toBe(tour);
  });
});

describe("placeCard", () => {
  const view = { width: 1000, height: 800 };
  const card = { width: 300, height: 100 };
  it.each([
    { frame: { left: 100, top: 100, right: 300, bottom: 200 }, want: "right", at: { x: 312, y: 100, side: "right" } },
    { frame: { left: 500, top: 100, right: 800, bottom: 200 }, want: "right", at: { x: 188, y: 108, side: "left" } },
    { frame: { left: 100, top: 100, right: 800, bottom: 200 }, want: "right", at: { x: 484, y: 84, side: "inside" } },
    { frame: { left: 400, top: 100, right: 600, bottom: 200 }, want: "left", at: { x: 88, y: 108, side: "left" } },
    { frame: { left: 100, top: 100, right: 300, bottom: 200 }, want: "left", at: { x: 312, y: 100, side: "right" } },
    { frame: { left: 100, top: 100, right: 300, bottom: 200 }, want: "below", at: { x: 100, y: 212, side: "below" } },
    { frame: { left: 10, top: 600, right: 990, bottom: 760 }, want: "below", at: { x: 674, y: 644, side: "inside" } },
    { frame: { left: 2, top: 2, right: 40, bottom: 30 }, want: "inside", at: { x: 12, y: 12, side: "inside" } },
  ] as const)("$want of $frame", ({ frame, want, at }) => {
    expect(placeCard(frame, want, card, view)).toEqual(at);
  });
});

describe("countedSteps", () => {
  it("counts the steps on screen, waiting and in-card ones, and everything after a waiting step not yet passed", () => {
    const steps = hintTours.window;
    const shown = new Set(["platforms", "matrix"]);
    expect(countedSteps(steps, 1, (s) => shown.has(s.id))).toEqual([1, 2, 3, 4, 5]);
    // Past the waiting step, what is off screen no longer counts.
    expect(countedSteps(steps, 4, (s) => shown.has(s.id))).toEqual([1, 2, 3]);
  });
});

describe("HintsLayer", () => {
  it("waits 600 ms, checks 12 times, then starts at the first step on screen and finishes as seen", () => {
    anchor("doors", { left: 100, top: 100, width: 400, height: 120 });
    const ended = vi.fn();
    window.addEventListener("kt:tour-end", ended);
    layer();
    advance(599);
    expect(screen.queryByRole("dialog", { name: "Hint" })).toBeNull();
    // The Add track step is not on screen: the checks go on 250 ms apart, 12 in all.
    advance(1 + 250 * 10);
    expect(screen.queryByRole("dialog", { name: "Hint" })).toBeNull();
    advance(250);
    const card = screen.getByRole("dialog", { name: "Hint" });
    expect(card.textContent).toContain("Bring your tracks in.");
    expect(screen.queryByText(/of \d/)).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Done" }));
    expect(ended.mock.calls[0][0].detail).toEqual({ id: "empty", skipped: false });
    advance(180);
    expect(screen.queryByRole("dialog", { name: "Hint" })).toBeNull();
    expect(seenTours()).toEqual(["empty"]);
    window.removeEventListener("kt:tour-end", ended);
  });

  it("counts only the counted steps when the first step is off screen", () => {
    anchor("platforms", { left: 300, top: 80, width: 300, height: 30 });
    anchor("tracks", { left: 300, top: 110, width: 600, height: 500 });
    anchor("row-statuses", { left: 500, top: 150, width: 100, height: 30 });
    layer({ trackCount: 4 });
    advance(600 + 250 * 11);
    expect(screen.getByRole("dialog", { name: "Hint" }).textContent).toContain("Your platforms.");
    expect(screen.getByText("1 of 5")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Back" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Next" }));
    expect(screen.getByText("2 of 5")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Back" })).toBeTruthy();
  });

  it.each([
    { how: "Skip", act: () => fireEvent.click(screen.getByRole("button", { name: "Skip" })) },
    { how: "Escape", act: () => fireEvent.keyDown(window, { key: "Escape" }) },
  ])("$how turns hints off and tells the window once", ({ act: skip }) => {
    anchor("doors", { left: 100, top: 100, width: 400, height: 120 });
    const { props } = layer();
    advance(600 + 250 * 11);
    skip();
    advance(180);
    expect(localStorage.getItem("kt.hints")).toBe("off");
    expect(localStorage.getItem("kt.hintsSeen")).toBeNull();
    expect(props.onSkipped).toHaveBeenCalledTimes(1);
    advance(5000);
    expect(screen.queryByRole("dialog", { name: "Hint" })).toBeNull();
  });

  it("chooses no tour while a modal is open, and starts once it closes", () => {
    anchor("doors", { left: 100, top: 100, width: 400, height: 120 });
    const modal = document.createElement("div");
    modal.setAttribute("aria-modal", "true");
    document.body.appendChild(modal);
    layer();
    advance(5000);
    expect(screen.queryByRole("dialog", { name: "Hint" })).toBeNull();
    modal.remove();
    advance(400);
    advance(600 + 250 * 11);
    expect(screen.getByRole("dialog", { name: "Hint" })).toBeTruthy();
  });

  it("the waiting step opens the first track on Show me, and goes on 260 ms after a track opens", () => {
    anchor("platforms", { left: 300, top: 80, width: 300, height: 30 });
    anchor("tracks", { left: 300, top: 110, width: 600, height: 500 });
    anchor("row-statuses", { left: 500, top: 150, width: 100, height: 30 });
    const { props, rerender } = layer({ trackCount: 4 });
    advance(600 + 250 * 11);
    fireEvent.click(screen.getByRole("button", { name: "Next" }));
    fireEvent.click(screen.getByRole("button", { name: "Next" }));
    expect(screen.getByRole("dialog", { name: "Hint" }).textContent).toContain("Open a track.");
    fireEvent.click(screen.getByRole("button", { name: "Show me" }));
    expect(props.openFirstTrack).toHaveBeenCalledTimes(1);
    rerender(<HintsLayer {...props} openTrackId="t1" />);
    advance(259);
    expect(screen.getByRole("dialog", { name: "Hint" }).textContent).toContain("Open a track.");
    advance(1);
    expect(screen.getByRole("dialog", { name: "Hint" }).textContent).toContain("The track card.");
  });
});
