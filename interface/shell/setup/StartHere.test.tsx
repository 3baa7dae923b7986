import { fireEvent, render, screen } from "@testing-library/react";
import { StartHere } from "./StartHere";

function show(doors: ("scratch" | "folder" | "import")[], hasPlatforms: boolean) {
  const calls = { import: vi.fn(), folder: vi.fn(), scratch: vi.fn(), setup: vi.fn() };
  render(
    <StartHere
      doors={doors}
      onImportFile={calls.import}
      onScanFolder={calls.folder}
      onAddTrack={calls.scratch}
      hasPlatforms={hasPlatforms}
      onRunSetup={calls.setup}
    />,
  );
  return calls;
}

describe("StartHere", () => {
  it("shows the doors in order, anchored for the tour, each with its lead and description", () => {
    const calls = show(["import", "scratch", "folder"], true);
    const grid = document.querySelector('[data-hint="doors"]')!;
    expect([...grid.querySelectorAll("button")].map((b) => b.textContent)).toEqual([
      "Add a track I'm writingA working title is enough. The track goes on your board.",
      "Add folders of musictunewell lists the tracks it finds. Nothing is moved or renamed.",
      "Import a spreadsheetGoogle Sheets or Excel. You see the result before anything is saved.",
    ]);
    fireEvent.click(screen.getByRole("button", { name: /^Import a spreadsheet/ }));
    fireEvent.click(screen.getByRole("button", { name: /^Add folders of music/ }));
    fireEvent.click(screen.getByRole("button", { name: /^Add a track I'm writing/ }));
    expect([calls.import, calls.folder, calls.scratch].map((f) => f.mock.calls.length)).toEqual([1, 1, 1]);
    expect(screen.queryByText("Pick your platforms")).toBeNull();
  });

  it("without ways in or platforms, offers only the platforms", () => {
    const calls = show([], false);
    expect(screen.queryByText("Bring your tracks in")).toBeNull();
    expect(document.querySelector('[data-hint="doors"]')).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Pick your platforms" }));
    expect(calls.setup).toHaveBeenCalledTimes(1);
  });
});
