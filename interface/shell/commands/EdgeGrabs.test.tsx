import { fireEvent, render } from "@testing-library/react";
import { EdgeGrabs } from "./EdgeGrabs";

// jsdom's pointer events carry no coordinates; mouse events of the pointer names do.
const pointer = (type: string, el: Element, clientX: number) =>
  fireEvent(el, new MouseEvent(type, { bubbles: true, cancelable: true, clientX, button: 0 }));

function drag(el: Element, from: number, moves: number[]) {
  pointer("pointerdown", el, from);
  for (const x of moves) pointer("pointermove", el, x);
  pointer("pointerup", el, moves[moves.length - 1] ?? from);
}

describe("edge grabs", () => {
  it.each([
    ["47 px to the left does nothing", false, [153], []],
    ["48 px to the left collapses the sidebar", false, [152], [true]],
    ["a move back and forth acts once", false, [140, 100, 200], [true]],
    ["48 px to the right expands it again", true, [248], [false]],
  ])("left strip: %s", (_name, collapsed, moves, expected) => {
    const setRail = vi.fn();
    const { container } = render(<EdgeGrabs railCollapsed={collapsed} narrow={false} setRail={setRail} />);
    drag(container.querySelector('[data-edge="left"]')!, 200, moves);
    expect(setRail.mock.calls.map((c) => c[0])).toEqual(expected);
  });

  it("does not expand in a narrow window, and the right strip opens and closes the panel", () => {
    const setRail = vi.fn();
    const toggle = vi.fn();
    const { container, rerender } = render(<EdgeGrabs railCollapsed narrow setRail={setRail} panel={{ open: false, toggle }} />);
    drag(container.querySelector('[data-edge="left"]')!, 10, [90]);
    expect(setRail).not.toHaveBeenCalled();
    const right = () => container.querySelector('[data-edge="right"]')!;
    drag(right(), 1000, [970]);
    expect(toggle).not.toHaveBeenCalled();
    drag(right(), 1000, [952]);
    expect(toggle).toHaveBeenCalledTimes(1);
    rerender(<EdgeGrabs railCollapsed narrow setRail={setRail} panel={{ open: true, toggle }} />);
    drag(right(), 900, [948]);
    expect(toggle).toHaveBeenCalledTimes(2);
  });
});
