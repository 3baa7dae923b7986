// The first import from the main window: the guide's pictures come before the open dialog;
// Escape leaves the guide unseen, Skip marks it seen and goes straight to the open dialog,
// and "Choose spreadsheet…" leads through the open dialog to the wizard's tour.
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { resetCatalogStoreForTests } from "../../catalogue/store";
import { TestHost } from "../../testing/testhost";
import { answerUsagePrompt } from "../../testing/testCatalog";
import { commandEntries } from "../commands";
import { setTransport, type Transport } from "../host";
import { MainWindow } from "./MainWindow";
import { MainStore } from "./mainStore";

let host: TestHost;
let previous: Transport;
let picked: string | null;
let openDialogs: number;

beforeEach(async () => {
  localStorage.clear();
  localStorage.setItem("kt.setupSkipped", "1");
  localStorage.setItem("kt.hints", "off");
  resetCatalogStoreForTests();
  // Each test waits for its own window's catalogue.
  delete document.documentElement.dataset.catalog;
  host = new TestHost();
  openDialogs = 0;
  const file = path.join(mkdtempSync(path.join(tmpdir(), "tw-first-")), "songs.csv");
  writeFileSync(file, "Title,BPM\nRain,120\nSnow,90\n");
  picked = file;
  const toHost = host.transport();
  previous = setTransport({
    request(cmd, args) {
      if (cmd.startsWith("plugin:window|")) return Promise.resolve(JSON.stringify(cmd === "plugin:window|is_maximized" ? false : null));
      if (cmd === "plugin:dialog|open") {
        openDialogs++;
        return Promise.resolve(JSON.stringify(picked));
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

async function startFirstImport() {
  render(<MainWindow store={new MainStore({ recordUsage: () => {} })} />);
  await waitFor(() => expect(document.documentElement.dataset.catalog).toBe("open"));
  act(() => commandEntries.startImport());
  const dialog = await screen.findByRole("dialog", { name: "Import tracks" });
  expect(within(dialog).getByRole("region", { name: "How the import works" })).toBeTruthy();
  expect(openDialogs).toBe(0);
  return dialog;
}

it("Escape closes the pictures without marking the guide seen, so the next import shows them again", async () => {
  await startFirstImport();
  fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });
  await waitFor(() => expect(screen.queryByRole("dialog", { name: "Import tracks" })).toBeNull());
  expect(localStorage.getItem("kt.importIntro")).toBeNull();
  expect(openDialogs).toBe(0);
  act(() => commandEntries.startImport());
  expect(await screen.findByRole("region", { name: "How the import works" })).toBeTruthy();
}, 20_000);

it("Skip marks the guide seen and opens the file dialog at once; the wizard shows no guide", async () => {
  const dialog = await startFirstImport();
  fireEvent.click(within(dialog).getByRole("button", { name: "Skip" }));
  await waitFor(() => expect(openDialogs).toBe(1));
  expect(localStorage.getItem("kt.importIntro")).toBe("seen");
  await screen.findByRole("table");
  expect(screen.queryByRole("dialog", { name: "Guide to the import window" })).toBeNull();
  expect(screen.getByRole("button", { name: "How the import works" })).toBeTruthy();
}, 20_000);

it("“Choose spreadsheet…” on the last page opens the file dialog, then the wizard's tour without a way back", async () => {
  const dialog = await startFirstImport();
  fireEvent.click(within(dialog).getByRole("button", { name: "Next" }));
  fireEvent.click(within(dialog).getByRole("button", { name: "Choose spreadsheet…" }));
  await waitFor(() => expect(openDialogs).toBe(1));
  const card = await screen.findByRole("dialog", { name: "Guide to the import window" });
  expect(card.textContent).toContain("This is the import window.");
  expect(within(card).queryByRole("button", { name: "Back" })).toBeNull();
  await screen.findByRole("table");
  expect(localStorage.getItem("kt.importIntro")).toBeNull();
  fireEvent.click(within(card).getByRole("button", { name: "Skip" }));
  await waitFor(() => expect(screen.queryByRole("dialog", { name: "Guide to the import window" })).toBeNull());
  expect(localStorage.getItem("kt.importIntro")).toBe("seen");
}, 20_000);
