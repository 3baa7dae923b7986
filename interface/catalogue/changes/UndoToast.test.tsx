import { act, fireEvent, render, screen } from "@testing-library/react";
import { UndoCard, UndoToast } from "./UndoToast";
import { UndoScheduler } from "./undoScheduler";
import { makeWriteQueue } from "./writeQueue";

afterEach(() => {
  vi.useRealTimers();
  delete window.__TUNEWELL__;
  localStorage.removeItem("kt.reduceMotion");
});

const props = {
  message: "Deleted 3 tracks",
  total: 12,
  left: 9,
  paused: false,
  onPausedChange: () => undefined,
  onUndo: () => undefined,
};

describe("UndoToast", () => {
  it("shows the message, the Undo button with its shortcut, and a draining bar instead of the seconds", () => {
    window.__TUNEWELL__ = { platform: "windows" };
    const onUndo = vi.fn();
    render(<UndoToast {...props} onUndo={onUndo} reducedMotion={false} />);
    expect(screen.getByText("Deleted 3 tracks")).toBeTruthy();
    const button = screen.getByRole("button", { name: "Undo (Ctrl+Z)" });
    expect(button.getAttribute("title")).toBe("Undo (Ctrl+Z)");
    expect(button.textContent).toBe("Undo Ctrl+Z");
    fireEvent.click(button);
    expect(onUndo).toHaveBeenCalledOnce();
    const bar = screen.getByTestId("undo-toast-bar");
    expect(bar.style.animationDuration).toBe("12s");
    expect(bar.style.animationPlayState).toBe("running");
    expect(screen.queryByText("9s")).toBeNull();
  });

  it("on a Mac shows ⌘Z; with reduced motion shows the seconds or paused and no bar", () => {
    window.__TUNEWELL__ = { platform: "mac" };
    localStorage.setItem("kt.reduceMotion", "1");
    const { rerender } = render(<UndoToast {...props} />);
    expect(screen.getByRole("button", { name: "Undo (⌘Z)" })).toBeTruthy();
    expect(screen.getByText("9s")).toBeTruthy();
    expect(screen.queryByTestId("undo-toast-bar")).toBeNull();
    rerender(<UndoToast {...props} paused />);
    expect(screen.getByText("paused")).toBeTruthy();
  });

  it("reports a pause while the pointer is over it or the focus is inside", () => {
    const onPausedChange = vi.fn();
    render(<UndoToast {...props} onPausedChange={onPausedChange} />);
    const card = screen.getByText("Deleted 3 tracks").parentElement as HTMLElement;
    fireEvent.pointerEnter(card);
    fireEvent.focus(screen.getByRole("button"));
    fireEvent.pointerLeave(card);
    fireEvent.blur(screen.getByRole("button"));
    expect(onPausedChange.mock.calls.map((c) => c[0])).toEqual([true, true, true, false]);
  });

  it("stops the bar while paused", () => {
    render(<UndoToast {...props} paused reducedMotion={false} />);
    expect(screen.getByTestId("undo-toast-bar").style.animationPlayState).toBe("paused");
  });
});

describe("the card with the main window's countdown", () => {
  it("stops counting while the pointer rests on it and goes after 6 counted seconds", () => {
    vi.useFakeTimers();
    const scheduler = new UndoScheduler({ queue: makeWriteQueue(), notice: () => undefined, recordUsage: () => undefined });
    render(<UndoCard scheduler={scheduler} reducedMotion />);
    act(() => scheduler.schedule("Moved to Mix.", () => undefined));
    act(() => void vi.advanceTimersByTime(2000));
    expect(screen.getByText("4s")).toBeTruthy();
    const card = screen.getByText("Moved to Mix.").parentElement as HTMLElement;
    fireEvent.pointerEnter(card);
    act(() => void vi.advanceTimersByTime(30_000));
    expect(screen.getByText("paused")).toBeTruthy();
    fireEvent.pointerLeave(card);
    act(() => void vi.advanceTimersByTime(3000));
    expect(screen.getByText("1s")).toBeTruthy();
    act(() => void vi.advanceTimersByTime(1000));
    expect(screen.queryByText("Moved to Mix.")).toBeNull();
  });

  it("its Undo button undoes the entry and removes the card", async () => {
    const notices: string[] = [];
    const scheduler = new UndoScheduler({ queue: makeWriteQueue(), notice: (t) => notices.push(t), recordUsage: () => undefined });
    const undo = vi.fn();
    render(<UndoCard scheduler={scheduler} reducedMotion />);
    act(() => scheduler.schedule("Deleted 2 tracks", undo, "destructive"));
    await act(async () => {
      fireEvent.click(screen.getByRole("button"));
      await new Promise((r) => setTimeout(r, 0));
    });
    expect(undo).toHaveBeenCalledOnce();
    expect(notices).toEqual(["Undone: Deleted 2 tracks."]);
    expect(screen.queryByRole("button")).toBeNull();
  });
});
