// The import command leads through the open dialog to the import wizard over the main
// window; a finished import leaves one undo entry that removes what it made.
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { resetCatalogStoreForTests } from "../../catalogue/store";
import { TestHost } from "../../testing/testhost";
import { answerUsagePrompt } from "../../testing/testCatalog";
import { commandEntries } from "../commands";
import { invoke, setTransport, type Transport } from "../host";
import { MainWindow } from "./MainWindow";
import { MainStore } from "./mainStore";

let host: TestHost;
let previous: Transport;
let picked: string | null;

beforeEach(async () => {
  localStorage.clear();
  resetCatalogStoreForTests();
  host = new TestHost();
  picked = null;
  const toHost = host.transport();
  previous = setTransport({
    request(cmd, args) {
      if (cmd.startsWith("plugin:window|")) return Promise.resolve(JSON.stringify(cmd === "plugin:window|is_maximized" ? false : null));
      if (cmd === "plugin:dialog|open") return Promise.resolve(JSON.stringify(picked));
      return toHost.request(cmd, args);
    },
  });
  await answerUsagePrompt();
});
afterEach(async () => {
  setTransport(previous);
  await host.stop();
});

const trackCount = async () =>
  Number((await invoke<{ n: number }[]>("plugin:sql|select", { db: "sqlite:korlem-tracks.db", query: "SELECT COUNT(*) AS n FROM tracks", values: [] }))[0].n);

it("imports a picked CSV file from the import command, and Undo takes the tracks out again", async () => {
  const file = path.join(mkdtempSync(path.join(tmpdir(), "tw-wiring-")), "songs.csv");
  writeFileSync(file, "Title,BPM\nRain,120\nSnow,90\n");
  picked = file;
  localStorage.setItem("kt.importIntro", "seen");
  render(<MainWindow store={new MainStore({ recordUsage: () => {} })} />);
  await waitFor(() => expect(document.documentElement.dataset.catalog).toBe("open"));
  act(() => commandEntries.startImport());
  expect(await screen.findByRole("dialog", { name: "Import tracks" })).toBeTruthy();
  await screen.findByRole("table");
  fireEvent.click(screen.getByRole("button", { name: "Import 2 tracks" }));
  await waitFor(() => expect(screen.queryByRole("dialog", { name: "Import tracks" })).toBeNull(), { timeout: 10_000 });
  expect(await screen.findByText("2 imported")).toBeTruthy();
  expect(await trackCount()).toBe(2);
  fireEvent.click(screen.getByRole("button", { name: /^Undo/ }));
  await waitFor(async () => expect(await trackCount()).toBe(0));
}, 20_000);
