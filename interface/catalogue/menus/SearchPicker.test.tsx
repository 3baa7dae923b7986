import { fireEvent, render, screen } from "@testing-library/react";
import { SearchPicker, pickerPlace } from "./SearchPicker";

function show(items = [{ id: "r1", label: "Winter", meta: "Album" }, { id: "r2", label: "Winter Tales", meta: "EP" }]) {
  const pick = vi.fn();
  const create = vi.fn();
  const close = vi.fn();
  render(
    <SearchPicker
      anchor={null}
      items={items}
      label="Add to a release"
      placeholder="Find or name a release…"
      emptyNote="No releases yet — type a name to start one."
      createLabel={(title) => `+ New release “${title}”`}
      pick={pick}
      create={create}
      close={close}
    />,
  );
  const box = screen.getByPlaceholderText("Find or name a release…");
  return { pick, create, close, box };
}

describe("SearchPicker", () => {
  it.each([
    ["an exact name picks that item", "winter", ["pick", "r1"]],
    ["a new name creates it", "  Spring ", ["create", "Spring"]],
  ])("Enter on %s", (_name, text, [what, arg]) => {
    const p = show();
    fireEvent.change(p.box, { target: { value: text } });
    fireEvent.keyDown(p.box, { key: "Enter" });
    expect(what === "pick" ? p.pick : p.create).toHaveBeenCalledWith(arg);
  });

  it("runs the highlighted row after the arrows moved it, and offers no create row for an existing name", () => {
    const p = show();
    fireEvent.change(p.box, { target: { value: "Winter" } });
    expect(screen.queryByText(/New release/)).toBeNull();
    fireEvent.keyDown(p.box, { key: "ArrowDown" });
    fireEvent.keyDown(p.box, { key: "Enter" });
    expect(p.pick).toHaveBeenCalledWith("r2");
  });

  it("shows the empty note with no items and no text, and closes on Escape", () => {
    const p = show([]);
    expect(screen.getByText("No releases yet — type a name to start one.")).toBeTruthy();
    fireEvent.change(p.box, { target: { value: "Spring" } });
    expect(screen.getByText("+ New release “Spring”")).toBeTruthy();
    fireEvent.keyDown(p.box, { key: "Escape" });
    expect(p.close).toHaveBeenCalled();
  });

  it.each([
    ["below when there is room", { left: 100, top: 100, bottom: 130 }, 200, { left: 100, top: 136 }],
    ["above when the space below is short and smaller", { left: 100, top: 700, bottom: 730 }, 200, { left: 100, top: 494 }],
    ["kept 8 px inside the right edge", { left: 990, top: 100, bottom: 130 }, 100, { left: 712, top: 136 }],
  ])("opens %s", (_name, anchor, height, at) => {
    expect(pickerPlace(anchor, height, { width: 1000, height: 800 })).toEqual(at);
  });
});
