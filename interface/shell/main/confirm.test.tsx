import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { askConfirm, confirmOpen, ConfirmProvider, useGuardedClose } from "./confirm";

function Provider() {
  return <ConfirmProvider>{null}</ConfirmProvider>;
}

describe("askConfirm", () => {
  it("shows Cancel and a red Delete when asked without labels, and answers true on Delete", async () => {
    render(<Provider />);
    let answer: Promise<boolean>;
    act(() => {
      answer = askConfirm({ title: "Delete the list?", message: "Its tracks go too.", note: "You can undo it." });
    });
    expect(confirmOpen()).toBe(true);
    expect(screen.getByRole("alertdialog", { name: "Delete the list?" })).toBeTruthy();
    expect(screen.getByText("You can undo it.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Cancel" })).toBeTruthy();
    const del = screen.getByRole("button", { name: "Delete" });
    expect(del.className).toBe("btn-danger");
    await userEvent.click(del);
    await expect(answer!).resolves.toBe(true);
    expect(confirmOpen()).toBe(false);
  });

  it.each([
    ["Enter right after it opens", () => fireEvent.keyDown(window, { key: "Enter" })],
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
    ["a press on the scrim", () => fireEvent.mouseDown(document.querySelector(".confirm-scrim")!)],
  ])("%s cancels", async (_name, act2) => {
    render(<Provider />);
    let answer: Promise<boolean>;
    act(() => {
      answer = askConfirm({ title: "Reset?", message: "m", confirmLabel: "Reset", danger: false });
    });
    expect(document.activeElement).toBe(document.querySelector(".confirm-card"));
    expect(screen.getByRole("button", { name: "Reset" }).className).toBe("btn-accent");
    act(() => act2());
    await expect(answer!).resolves.toBe(false);
    expect(confirmOpen()).toBe(false);
  });

  it("keeps Tab inside the card, wrapping both ways", () => {
    render(<Provider />);
    act(() => void askConfirm({ title: "t", message: "m" }));
    const [cancel, del] = screen.getAllByRole("button");
    fireEvent.keyDown(window, { key: "Tab" });
    expect(document.activeElement).toBe(cancel);
    fireEvent.keyDown(window, { key: "Tab" });
    expect(document.activeElement).toBe(del);
    fireEvent.keyDown(window, { key: "Tab" });
    expect(document.activeElement).toBe(cancel);
    fireEvent.keyDown(window, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(del);
  });

  it("answers an earlier question no when a new one replaces it", async () => {
    render(<Provider />);
    let first: Promise<boolean>;
    let second: Promise<boolean>;
    act(() => {
      first = askConfirm({ title: "First", message: "m" });
    });
    act(() => {
      second = askConfirm({ title: "Second", message: "m" });
    });
    await expect(first!).resolves.toBe(false);
    expect(screen.getByRole("alertdialog", { name: "Second" })).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Delete" }));
    await expect(second!).resolves.toBe(true);
  });
});

describe("guarded close", () => {
  function Editor({ dirty, onClose }: { dirty: boolean; onClose: () => void }) {
    const g = useGuardedClose({ onClose, dirty, title: "Discard changes?", message: "Your edits are lost.", confirmLabel: "Discard" });
    return (
      <div className="scrim" data-testid="scrim" {...g.scrimProps}>
        <div role="dialog" className={g.nudging ? "is-nudge" : ""} data-testid="editor">
          <button onClick={() => void g.requestClose()}>Close</button>
        </div>
      </div>
    );
  }

  it("rings the dirty editor for 420 ms on a click beside it, and closes only after a confirm", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const onClose = vi.fn();
    render(
      <ConfirmProvider>
        <Editor dirty onClose={onClose} />
      </ConfirmProvider>,
    );
    fireEvent.mouseDown(screen.getByTestId("scrim"));
    expect(screen.getByTestId("editor").className).toBe("is-nudge");
    act(() => vi.advanceTimersByTime(419));
    expect(screen.getByTestId("editor").className).toBe("is-nudge");
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByTestId("editor").className).toBe("");
    expect(onClose).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    await act(async () => {});
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await act(async () => {});
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    await act(async () => {});
    fireEvent.click(screen.getByRole("button", { name: "Discard" }));
    await act(async () => {});
    expect(onClose).toHaveBeenCalledTimes(1);
    vi.useRealTimers();
  });

  it("closes an unchanged editor at once", () => {
    const onClose = vi.fn();
    render(
      <ConfirmProvider>
        <Editor dirty={false} onClose={onClose} />
      </ConfirmProvider>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(confirmOpen()).toBe(false);
  });
});
