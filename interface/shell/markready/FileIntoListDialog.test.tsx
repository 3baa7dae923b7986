// The filing dialog's words, choices and ways out.
import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { List } from "../../catalogue/lists";
import { FileIntoListDialog } from "./FileIntoListDialog";

const lists: List[] = [
  { id: "a", name: "Stocks", sortOrder: 0, archived: false, color: null },
  { id: "b", name: "Demos", sortOrder: 1, archived: false, color: null },
];

describe("FileIntoListDialog", () => {
  it("counts the tracks, starts on the first list and says what each choice does", () => {
    const onConfirm = vi.fn();
    render(<FileIntoListDialog lists={lists} count={3} onCancel={() => {}} onConfirm={onConfirm} />);
    expect(screen.getByText(/^These 3 tracks have no list yet\./)).toBeTruthy();
    expect(screen.getByText("Goes into Stocks and gets a number there.")).toBeTruthy();
    fireEvent.click(screen.getByRole("radio", { name: "Unfiled" }));
    expect(screen.getByText("Stays in Unfiled and gets its number now — you can file it later.")).toBeTruthy();
    fireEvent.click(screen.getByRole("radio", { name: "Demos" }));
    fireEvent.click(screen.getByRole("button", { name: "Mark ready" }));
    expect(onConfirm).toHaveBeenCalledWith("b");
  });

  it.each([
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
    ["the backdrop", () => fireEvent.mouseDown(screen.getByRole("dialog").parentElement as HTMLElement)],
    ["Close", () => fireEvent.click(screen.getByRole("button", { name: "Close" }))],
  ])("%s cancels", (_what, act) => {
    const onCancel = vi.fn();
    const onConfirm = vi.fn();
    render(<FileIntoListDialog lists={lists} count={1} onCancel={onCancel} onConfirm={onConfirm} />);
    expect(screen.getByText(/^This track has no list yet\./)).toBeTruthy();
    act();
    expect(onCancel).toHaveBeenCalledTimes(1);
    expect(onConfirm).not.toHaveBeenCalled();
  });
});
