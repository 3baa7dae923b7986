// The status dot's gestures (click, hold, drag, right click, keys) and the picker's
// placement, keys and closing, with fake timers and drawn boxes set by each case.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { StatusDot } from "./StatusDot";
import { pickerPlace, useStatusPicker, PICKER_CLOSE_MS } from "./StatusPicker";
import type { Status } from "../statuses";

interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}
const rect = ({ left, top, width, height }: Box) =>
  ({ left, top, width, height, right: left + width, bottom: top + height, x: left, y: top, toJSON: () => ({}) }) as DOMRect;

// The dot sits at (100, 100); the picker's items are 30 px tall, stacked from the picker's top.
let pickerAt: Box = { left: 300, top: 300, width: 40, height: 150 };
const DOT: Box = { left: 100, top: 100, width: 26, height: 26 };

beforeEach(() => {
  pickerAt = { left: 300, top: 300, width: 40, height: 150 };
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
    if (this.classList.contains("status-picker")) return rect(pickerAt);
    const status = (this as HTMLElement).dataset?.status;
    if (status) {
      const index = ["uploaded", "not_uploaded", "pending", "rejected", "not_marked"].indexOf(status);
      return rect({ left: pickerAt.left, top: pickerAt.top + index * 30, width: pickerAt.width, height: 30 });
    }
    if (this.classList.contains("pdot")) return rect(DOT);
    return rect({ left: 0, top: 0, width: 0, height: 0 });
  });
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function Harness({ onToggle, onPick }: { onToggle: () => void; onPick: (s: Status) => void }) {
  const [status, setStatus] = useState<Status>("pending");
  const picker = useStatusPicker<{ cell: string }>({
    variant: "glyph",
    onPick: (_target, s) => {
      onPick(s);
      setStatus(s);
    },
  });
  return (
    <div>
      <StatusDot
        status={status}
        ariaLabel={`Pond5: ${status}`}
        title="Pond5"
        dataCol="p1"
        expanded={picker.openTarget !== null}
        onQuickToggle={onToggle}
        onOpenPicker={(r) => picker.open({ cell: "a" }, status, r)}
        onDragPick={picker.dragPick}
      />
      <button type="button">elsewhere</button>
      {picker.pop}
    </div>
  );
}

function setup() {
  const onToggle = vi.fn();
  const onPick = vi.fn();
  render(<Harness onToggle={onToggle} onPick={onPick} />);
  const dot = screen.getByRole("button", { name: /^Pond5/ });
  return { dot, onToggle, onPick };
}

const menu = () => document.querySelector(".status-picker:not(.is-closing)");

// A press at the dot's centre, optional moves, a wait, and a release with its click.
function gesture(dot: HTMLElement, { hold = 0, moves = [] as [number, number][], release = [113, 113] as [number, number] } = {}) {
  fireEvent.pointerDown(dot, { button: 0, clientX: 113, clientY: 113, pointerId: 1 });
  for (const [x, y] of moves) fireEvent.pointerMove(dot, { clientX: x, clientY: y, pointerId: 1 });
  act(() => {
    vi.advanceTimersByTime(hold);
  });
  fireEvent.pointerUp(dot, { button: 0, clientX: release[0], clientY: release[1], pointerId: 1 });
  fireEvent.click(dot, { clientX: release[0], clientY: release[1] });
}

describe("dot gestures", () => {
  it("a press held 179 ms toggles; held 180 ms opens the picker, and a release on the dot outside the picker's reach picks nothing", () => {
    const first = setup();
    gesture(first.dot, { hold: 179 });
    expect(first.onToggle).toHaveBeenCalledOnce();
    expect(menu()).toBeNull();

    gesture(first.dot, { hold: 180 });
    expect(first.onToggle).toHaveBeenCalledOnce();
    expect(first.onPick).not.toHaveBeenCalled();
    // The picker opened while held, and the release outside its widened box closed it.
    expect(document.querySelector(".status-picker.is-closing")).not.toBeNull();
    expect(document.body.classList.contains("status-dragging")).toBe(false);
  });

  it.each<[string, [number, number][], boolean]>([
    ["a 4 px wobble still toggles", [[117, 113]], true],
    ["a 3-4-5 move of 5 px opens the picker", [[116, 117]], false],
  ])("%s", (_name, moves, toggles) => {
    const { dot, onToggle } = setup();
    fireEvent.pointerDown(dot, { button: 0, clientX: 113, clientY: 113, pointerId: 1 });
    for (const [x, y] of moves) fireEvent.pointerMove(dot, { clientX: x, clientY: y, pointerId: 1 });
    expect(menu() !== null).toBe(!toggles);
    fireEvent.pointerUp(dot, { button: 0, clientX: 400, clientY: 900, pointerId: 1 });
    fireEvent.click(dot);
    expect(onToggle).toHaveBeenCalledTimes(toggles ? 1 : 0);
  });

  it.each<[string, number, Status | null]>([
    ["40 px to the side of the picker picks the nearest status", 340 + 40, "rejected"],
    ["50 px to the side closes it", 340 + 50, null],
  ])("releasing %s", (_name, x, picked) => {
    const { dot, onPick, onToggle } = setup();
    // Row of "rejected" spans 390..420; release at its centre height.
    gesture(dot, { moves: [[200, 200], [x, 404]], release: [x, 404] });
    if (picked) expect(onPick).toHaveBeenCalledWith(picked);
    else expect(onPick).not.toHaveBeenCalled();
    expect(menu()).toBeNull();
    expect(onToggle).not.toHaveBeenCalled();
  });

  it("the release picks from the picker as it is drawn then, not as it stood when it opened", () => {
    const { dot, onPick } = setup();
    fireEvent.pointerDown(dot, { button: 0, clientX: 113, clientY: 113, pointerId: 1 });
    act(() => {
      vi.advanceTimersByTime(180);
    });
    // Opening: the items are still gathered near the picker's centre...
    pickerAt = { left: 300, top: 340, width: 40, height: 70 };
    fireEvent.pointerMove(dot, { clientX: 320, clientY: 404, pointerId: 1 });
    // ...and have moved into place when the button goes up, the pointer over Reject.
    pickerAt = { left: 300, top: 300, width: 40, height: 150 };
    fireEvent.pointerUp(dot, { button: 0, clientX: 320, clientY: 404, pointerId: 1 });
    expect(onPick).toHaveBeenCalledExactlyOnceWith("rejected");
  });

  it("marks the item under the pointer while dragging", () => {
    const { dot } = setup();
    fireEvent.pointerDown(dot, { button: 0, clientX: 113, clientY: 113, pointerId: 1 });
    fireEvent.pointerMove(dot, { clientX: 320, clientY: 315, pointerId: 1 });
    fireEvent.pointerMove(dot, { clientX: 320, clientY: 344, pointerId: 1 });
    const hot = document.querySelectorAll(".status-picker .hot");
    expect([...hot].map((e) => (e as HTMLElement).dataset.status)).toEqual(["not_uploaded"]);
    expect(document.body.classList.contains("status-dragging")).toBe(true);
    fireEvent.pointerCancel(dot, { pointerId: 1 });
    expect(document.querySelectorAll(".status-picker .hot")).toHaveLength(0);
    expect(document.body.classList.contains("status-dragging")).toBe(false);
  });

  it("a right click opens the picker and never toggles", () => {
    const { dot, onToggle } = setup();
    fireEvent.contextMenu(dot);
    fireEvent.click(dot);
    expect(onToggle).not.toHaveBeenCalled();
    expect(menu()).not.toBeNull();
    expect(dot.getAttribute("aria-expanded")).toBe("true");
  });

  it("draws a landing ring after the status changes while shown", () => {
    const { dot } = setup();
    expect(dot.querySelector(".is-landed")).toBeNull();
    fireEvent.keyDown(dot, { key: "ArrowDown" });
    fireEvent.click(screen.getByRole("menuitemradio", { name: "Live" }));
    expect(dot.className).toContain("pdot-uploaded");
    expect(dot.querySelector(".is-landed")).not.toBeNull();
  });
});

describe("the picker", () => {
  it("opens from the keyboard on the current status, moves with wrapping keys, and Escape gives the focus back", () => {
    const { dot } = setup();
    dot.focus();
    fireEvent.keyDown(dot, { key: "ArrowDown" });
    const items = screen.getAllByRole("menuitemradio");
    expect(screen.getByRole("menu", { name: "Set platform status" })).toBeTruthy();
    expect(items.map((i) => i.getAttribute("aria-label"))).toEqual(["Live", "To upload", "Review", "Reject", "Not marked"]);
    expect(document.activeElement).toBe(items[2]);
    expect(items[2].getAttribute("aria-checked")).toBe("true");
    const press = (key: string) => fireEvent.keyDown(document.activeElement!, { key });
    press("ArrowDown");
    press("ArrowDown");
    press("ArrowDown");
    expect(document.activeElement).toBe(items[0]);
    press("ArrowUp");
    expect(document.activeElement).toBe(items[4]);
    press("Home");
    expect(document.activeElement).toBe(items[0]);
    press("End");
    expect(document.activeElement).toBe(items[4]);
    press("Escape");
    expect(menu()).toBeNull();
    expect(document.activeElement).toBe(dot);
  });

  it("Tab closes it and leaves the focus alone; the view goes 140 ms later", () => {
    const { dot } = setup();
    dot.focus();
    fireEvent.keyDown(dot, { key: "ContextMenu" });
    const item = document.activeElement!;
    fireEvent.keyDown(item, { key: "Tab" });
    expect(menu()).toBeNull();
    expect(document.activeElement).toBe(item);
    act(() => {
      vi.advanceTimersByTime(PICKER_CLOSE_MS - 1);
    });
    expect(document.querySelector(".status-picker")).not.toBeNull();
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(document.querySelector(".status-picker")).toBeNull();
  });

  it("a new open within the 140 ms cancels the removal; a press outside closes it", () => {
    const { dot } = setup();
    fireEvent.contextMenu(dot);
    fireEvent.mouseDown(screen.getByRole("button", { name: "elsewhere" }));
    expect(menu()).toBeNull();
    act(() => {
      vi.advanceTimersByTime(100);
    });
    fireEvent.contextMenu(dot);
    act(() => {
      vi.advanceTimersByTime(200);
    });
    expect(menu()).not.toBeNull();
  });

  it("picking the item reports the target and status once; a closing picker picks nothing", () => {
    const { dot, onPick } = setup();
    fireEvent.contextMenu(dot);
    const live = screen.getByRole("menuitemradio", { name: "Live" });
    fireEvent.click(live);
    fireEvent.click(live);
    expect(onPick).toHaveBeenCalledTimes(1);
  });
});

describe("pickerPlace", () => {
  const at = (left: number, top: number) => rect({ left, top, width: 26, height: 26 });
  it.each<[string, "glyph" | "pill", DOMRect, { x: number; y: number }]>([
    ["centred on the dot", "glyph", at(487, 387), { x: 500, y: 400 }],
    ["kept 60 px from the left edge (glyph)", "glyph", at(0, 387), { x: 60, y: 400 }],
    ["kept 84 px from the right edge (pill)", "pill", at(990, 387), { x: 916, y: 400 }],
    ["kept 84 px from the top", "glyph", at(487, 10), { x: 500, y: 84 }],
    ["kept 84 px from the bottom", "glyph", at(487, 790), { x: 500, y: 716 }],
    ["rounded", "glyph", at(487.3, 387.6), { x: 500, y: 401 }],
  ])("%s", (_name, variant, r, expected) => {
    expect(pickerPlace(variant, r, 1000, 800)).toEqual(expected);
  });
});
