import { fireEvent, render, screen } from "@testing-library/react";
import { setCommandEntries } from "../commands";
import type { SettingsTabContext } from "../settings";
import { ExchangeTab } from "./ExchangeTab";

function context(): SettingsTabContext {
  return {
    db: {} as SettingsTabContext["db"],
    onChanged: vi.fn(),
    onFlash: vi.fn(),
    onScheduleUndo: vi.fn(),
    askConfirm: vi.fn(),
    onImport: vi.fn(),
    onScanFolder: vi.fn(),
    onRunSetup: vi.fn(),
    onExport: vi.fn(),
    onClear: vi.fn(),
    onShowNoFiles: vi.fn(),
    linkRequest: 0,
    dataVersion: 0,
    version: null,
    goTab: vi.fn(),
  };
}

const labels = () => [...document.querySelectorAll(".exchange-action .setting-label")].map((e) => e.textContent);

describe("the Import & export tab", () => {
  it("offers the setup again and the danger row; the import, folder and export rows come with their entries", () => {
    const c = context();
    const { unmount } = render(<ExchangeTab c={c} />);
    // The folder entry registers itself as the main window's code loads.
    expect(labels()).toEqual(["Add tracks from a folder…", "Run setup again…"]);
    fireEvent.click(screen.getByText("Run setup again…"));
    fireEvent.click(screen.getByRole("button", { name: "Clear catalog…" }));
    expect([c.onRunSetup, c.onClear].map((f) => vi.mocked(f!).mock.calls.length)).toEqual([1, 1]);
    unmount();

    setCommandEntries({ startImport: vi.fn(), scanFolder: vi.fn(), exportAll: vi.fn() });
    render(<ExchangeTab c={c} />);
    expect(labels()).toEqual(["Import tracks…", "Add tracks from a folder…", "Export to a spreadsheet…", "Run setup again…"]);
  });
});
