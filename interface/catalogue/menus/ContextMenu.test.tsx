import { act, fireEvent, render, screen } from "@testing-library/react";
import { ContextMenuProvider, openContextMenu, type MenuSpec } from "./ContextMenu";
import { placeRoot, placeSub } from "./menuPlacement";

describe("placement", () => {
  const win = { width: 1000, height: 800 };
  const panel = { width: 200, height: 300 };
  it.each([
    ["in the open", 100, 100, false, { left: 100, top: 100 }],
    ["near the bottom right corner: up and to the left", 950, 780, false, { left: 750, top: 480 }],
    ["aligned to its end", 400, 100, true, { left: 200, top: 100 }],
    ["too tall for above or below: pushed up to end 8 px above the bottom", 100, 300, false, { left: 100, top: 212 }],
  ])("%s", (_name, x, y, alignEnd, at) => {
    const tall = _name.startsWith("too tall") ? { width: 200, height: 300 } : panel;
    const placed = placeRoot(x, y, tall, _name.startsWith("too tall") ? { width: 1000, height: 520 } : win, alignEnd);
    expect({ left: placed.left, top: placed.top }).toEqual(at);
  });

  it("caps a panel at max(88, height − 16) and keeps 8 px inside", () => {
    expect(placeRoot(0, 0, { width: 100, height: 2000 }, win).maxHeight).toBe(784);
    expect(placeRoot(0, 0, { width: 100, height: 50 }, { width: 300, height: 60 }).maxHeight).toBe(88);
    expect(placeRoot(2, 3, panel, win)).toMatchObject({ left: 8, top: 8 });
  });

  it("opens a submenu beside its item, or on the other side when it would overflow", () => {
    expect(placeSub({ left: 100, right: 300, top: 200 }, panel, win)).toMatchObject({ left: 296, top: 195 });
    expect(placeSub({ left: 700, right: 900, top: 200 }, panel, win)).toMatchObject({ left: 504, top: 195 });
  });
});

describe("ContextMenu", () => {
  function setup(spec: Partial<MenuSpec> = {}) {
    const ran: string[] = [];
    const closed = vi.fn();
    const button = document.createElement("button");
    document.body.appendChild(button);
    button.focus();
    render(<ContextMenuProvider>{null}</ContextMenuProvider>);
    act(() =>
      openContextMenu(
        { clientX: 10, clientY: 10 },
        {
          title: "Song",
          onClose: closed,
          items: [
            { id: "a", label: "Alpha", onSelect: () => ran.push("a") },
            { id: "b", label: "Beta", disabled: true },
            "sep",
            {
              id: "c",
              label: "Gamma",
              items: [
                { id: "c1", label: "One", onSelect: () => ran.push("c1") },
                { id: "c2", label: "Two", onSelect: () => ran.push("c2") },
              ],
            },
          ],
          ...spec,
        },
      ),
    );
    return { ran, closed, button };
  }
  const active = () => document.querySelector(".ctx-item.is-active")?.textContent;
  const key = (k: string) => fireEvent.keyDown(document.activeElement ?? document.body, { key: k });

  it("moves over enabled items with wrapping, opens a submenu with its first item and runs it", () => {
    const { ran, closed, button } = setup();
    expect(screen.getByRole("menu", { name: "Song" })).toBeTruthy();
    key("ArrowDown");
    expect(active()).toBe("Alpha");
    key("ArrowDown");
    expect(active()).toContain("Gamma");
    key("ArrowDown");
    expect(active()).toBe("Alpha");
    key("ArrowUp");
    key("ArrowRight");
    expect(screen.getAllByRole("menu")).toHaveLength(2);
    expect(active()).toContain("Gamma");
    key("ArrowDown");
    key("Enter");
    expect(ran).toEqual(["c2"]);
    expect(screen.queryByRole("menu")).toBeNull();
    expect(closed).toHaveBeenCalledTimes(1);
    expect(document.activeElement).toBe(button);
  });

  it("closes the deepest submenu on Escape, then the menu; Tab closes it", () => {
    const { closed } = setup();
    key("End");
    key("ArrowRight");
    key("Escape");
    expect(screen.getAllByRole("menu")).toHaveLength(1);
    key("Escape");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(closed).toHaveBeenCalledTimes(1);
    setup();
    key("Tab");
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("closes on a press outside and ignores a click on a disabled item", () => {
    const { ran } = setup();
    fireEvent.click(screen.getByText("Beta"));
    expect(screen.getByRole("menu")).toBeTruthy();
    fireEvent.pointerDown(document.body);
    expect(screen.queryByRole("menu")).toBeNull();
    expect(ran).toEqual([]);
  });

  it("opens a submenu 110 ms after hovering its item, and a click opens it at once", () => {
    vi.useFakeTimers();
    try {
      setup();
      fireEvent.pointerMove(screen.getByText("Gamma"));
      act(() => void vi.advanceTimersByTime(100));
      expect(screen.getAllByRole("menu")).toHaveLength(1);
      act(() => void vi.advanceTimersByTime(10));
      expect(screen.getAllByRole("menu")).toHaveLength(2);
      // Hovering an item without a submenu closes the deeper panel after the same wait.
      fireEvent.pointerMove(screen.getByText("Alpha"));
      act(() => void vi.advanceTimersByTime(110));
      expect(screen.getAllByRole("menu")).toHaveLength(1);
      fireEvent.click(screen.getByText("Gamma"));
      expect(screen.getAllByRole("menu")).toHaveLength(2);
    } finally {
      vi.useRealTimers();
    }
  });

  it("opens nothing for a spec without items", () => {
    render(<ContextMenuProvider>{null}</ContextMenuProvider>);
    act(() => openContextMenu({ clientX: 1, clientY: 1 }, { items: [] }));
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("names the menu Actions without a title", () => {
    setup({ title: undefined });
    expect(screen.getByRole("menu", { name: "Actions" })).toBeTruthy();
  });
});
