// The export command opens the export dialog over the main window, with the whole catalogue.
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { resetCatalogStoreForTests } from "../../catalogue/store";
import { TestHost } from "../../testing/testhost";
import { answerUsagePrompt } from "../../testing/testCatalog";
import { commandEntries } from "../commands";
import { setTransport, type Transport } from "../host";
import { MainWindow } from "./MainWindow";
import { MainStore } from "./mainStore";

let host: TestHost;
let previous: Transport;

beforeEach(async () => {
  localStorage.clear();
  resetCatalogStoreForTests();
  host = new TestHost();
  const toHost = host.transport();
  previous = setTransport({
    request(cmd, args) {
      if (cmd.startsWith("plugin:window|")) return Promise.resolve(JSON.stringify(cmd === "plugin:window|is_maximized" ? false : null));
      return toHost.request(cmd, args);
    },
  });
  await answerUsagePrompt();
});
afterEach(async () => {
  setTransport(previous);
  await host.stop();
});

it("opens the export dialog from the export command and closes it with Cancel", async () => {
  render(<MainWindow store={new MainStore({ recordUsage: () => {} })} />);
  await waitFor(() => expect(document.documentElement.dataset.catalog).toBe("open"));
  act(() => commandEntries.exportAll());
  expect(await screen.findByRole("dialog", { name: "Export to a spreadsheet" })).toBeTruthy();
  expect((await screen.findByRole("button", { name: "Full catalog" })).getAttribute("aria-pressed")).toBe("true");
  fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
  await waitFor(() => expect(screen.queryByRole("dialog", { name: "Export to a spreadsheet" })).toBeNull());
});

it("closes the settings window before the export dialog opens from its Import & export tab", async () => {
  render(<MainWindow store={new MainStore({ recordUsage: () => {} })} />);
  await waitFor(() => expect(document.documentElement.dataset.catalog).toBe("open"));
  localStorage.setItem("kt.settingsTab", "exchange");
  fireEvent.keyDown(window, { key: ",", ctrlKey: true });
  expect(await screen.findByRole("dialog", { name: "Settings" })).toBeTruthy();
  fireEvent.click(await screen.findByRole("button", { name: /^Export to a spreadsheet…/ }));
  expect(await screen.findByRole("dialog", { name: "Export to a spreadsheet" })).toBeTruthy();
  await waitFor(() => expect(screen.queryByRole("dialog", { name: "Settings" })).toBeNull());
});
