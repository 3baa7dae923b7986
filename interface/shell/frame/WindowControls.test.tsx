// The caption buttons against a stand-in for the host's window facility (windows cannot
// be made here): it answers is_maximized and flips on toggle_maximize.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { setTransport, type Transport } from "../host";
import { TitleBarDrag, WindowControls } from "./WindowControls";

let maximized = false;
let calls: string[] = [];
let previous: Transport;

beforeEach(() => {
  maximized = false;
  calls = [];
  previous = setTransport({
    async request(cmd) {
      calls.push(cmd);
      if (cmd === "plugin:window|toggle_maximize") {
        maximized = !maximized;
        // The host's window changes size; the page hears a resize.
        setTimeout(() => window.dispatchEvent(new Event("resize")), 0);
      }
      return JSON.stringify(cmd === "plugin:window|is_maximized" ? maximized : null);
    },
  });
});
afterEach(() => setTransport(previous));

const settle = () => act(() => new Promise((r) => setTimeout(r, 5)));

describe("window frame", () => {
  it("switches the maximise glyph to restore after a double press on the strip, and back", async () => {
    render(
      <>
        <TitleBarDrag />
        <WindowControls />
      </>,
    );
    await settle();
    expect(screen.getByRole("button", { name: "Maximize" })).toBeTruthy();
    const strip = document.querySelector(".titlebar-drag")!;
    fireEvent.mouseDown(strip, { button: 0, detail: 1 });
    fireEvent.mouseDown(strip, { button: 0, detail: 2 });
    await settle();
    expect(screen.getByRole("button", { name: "Restore" })).toBeTruthy();
    fireEvent.mouseDown(strip, { button: 0, detail: 2 });
    await settle();
    expect(screen.getByRole("button", { name: "Maximize" })).toBeTruthy();
    fireEvent.mouseDown(strip, { button: 2, detail: 1 });
    expect(calls.filter((c) => c === "plugin:window|start_dragging")).toHaveLength(1);
    expect(calls.filter((c) => c === "plugin:window|toggle_maximize")).toHaveLength(2);
  });

  it("keeps the buttons out of the Tab order and marks them inactive while the window has no focus", async () => {
    render(<WindowControls />);
    await settle();
    for (const b of screen.getAllByRole("button")) expect(b.tabIndex).toBe(-1);
    act(() => void window.dispatchEvent(new Event("blur")));
    expect(document.querySelector(".winctl.is-inactive")).toBeTruthy();
    act(() => void window.dispatchEvent(new Event("focus")));
    expect(document.querySelector(".winctl.is-inactive")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    await settle();
    expect(calls).toContain("plugin:window|close");
  });
});
