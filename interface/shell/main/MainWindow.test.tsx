// The main window's frame on every screen. The window has no native decorations, so its own
// title bar (the drag strip and the caption buttons) is the only way to move or close it.
// The catalogue is opened through the real test host; the window operations, which need a
// real window, go to a stand-in that records them.
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { resetCatalogStoreForTests } from "../../catalogue/store";
import { TestHost } from "../../testing/testhost";
import { answerUsagePrompt } from "../../testing/testCatalog";
import { setTransport, type Transport } from "../host";
import { MainWindow } from "./MainWindow";
import { MainStore } from "./mainStore";

let host: TestHost;
let previous: Transport;
let windowCalls: string[];

beforeEach(async () => {
  localStorage.clear();
  resetCatalogStoreForTests();
  host = new TestHost();
  windowCalls = [];
  const toHost = host.transport();
  previous = setTransport({
    request(cmd, args) {
      if (cmd.startsWith("plugin:window|")) {
        windowCalls.push(cmd);
        return Promise.resolve(JSON.stringify(cmd === "plugin:window|is_maximized" ? false : null));
      }
      return toHost.request(cmd, args);
    },
  });
  await answerUsagePrompt();
});
afterEach(async () => {
  setTransport(previous);
  await host.stop();
});

// A catalogue file that is not a database: the open fails in the bridge.
function spoilCatalogue(): void {
  mkdirSync(host.dataDir, { recursive: true });
  writeFileSync(path.join(host.dataDir, "korlem-tracks.db"), "these are not the catalogue's pages ".repeat(200));
}

describe("the main window's title bar", () => {
  it.each<[string, () => void, string]>([
    ["the catalogue", () => {}, "open"],
    ["the open error", spoilCatalogue, "failed"],
  ])("stays over %s, so the window can be moved and closed", async (_, prepare, catalog) => {
    prepare();
    delete document.documentElement.dataset.catalog;
    render(<MainWindow store={new MainStore({ recordUsage: () => {} })} />);
    await waitFor(() => expect(document.documentElement.dataset.catalog).toBe(catalog));
    if (catalog === "failed") expect(screen.getByRole("alertdialog")).toBeTruthy();
    windowCalls = [];

    fireEvent.mouseDown(document.querySelector(".titlebar-drag")!, { button: 0, detail: 1 });
    fireEvent.click(screen.getByRole("button", { name: "Minimize" }));
    fireEvent.click(screen.getByRole("button", { name: "Maximize" }));
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    // The buttons read the maximised state again as they go; only the actions count here.
    expect(windowCalls.filter((c) => c !== "plugin:window|is_maximized")).toEqual([
      "plugin:window|start_dragging",
      "plugin:window|minimize",
      "plugin:window|toggle_maximize",
      "plugin:window|close",
    ]);
  });
});
