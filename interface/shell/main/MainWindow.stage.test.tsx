// The main window's Add track and Mark ready: Ctrl+N adds a catalogue track shown selected,
// the board's way in keeps the dialog open over the board, and the setStage seam files an
// unfiled board track through the filing dialog.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { resetCatalogStoreForTests } from "../../catalogue/store";
import { TestHost } from "../../testing/testhost";
import { answerUsagePrompt } from "../../testing/testCatalog";
import { setTransport, type Transport } from "../host";
import { MainWindow } from "./MainWindow";
import { MainStore } from "./mainStore";
import { unbuiltSeams } from "./seams";

let host: TestHost;
let previous: Transport;

beforeEach(async () => {
  localStorage.clear();
  localStorage.setItem("kt.setupSkipped", "1");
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

async function mounted() {
  const store = new MainStore({ recordUsage: () => {} });
  render(<MainWindow store={store} />);
  await waitFor(() => expect(store.getState().hydrated && store.getState().db !== null).toBe(true), { timeout: 8000 });
  return store;
}

it("Ctrl+N, a title and Enter add a catalogue track that opens selected", async () => {
  const store = await mounted();
  fireEvent.keyDown(document.body, { key: "n", code: "KeyN", ctrlKey: true });
  const dialog = await screen.findByRole("dialog", { name: "Add track" });
  const title = within(dialog).getByLabelText("Title");
  fireEvent.change(title, { target: { value: "Paper Moon" } });
  fireEvent.keyDown(title, { key: "Enter" });
  await waitFor(() => expect(store.getState().tracks.some((t) => t.title === "Paper Moon")).toBe(true), { timeout: 8000 });
  const added = store.getState().tracks.find((t) => t.title === "Paper Moon");
  await waitFor(() => expect(store.getState().selectedTrackId).toBe(added?.id));
  expect(added?.stage).toBe("catalog");
  expect(store.getState().view).toBe("lib");
  expect(screen.queryByRole("dialog", { name: "Add track" })).toBeNull();
}, 20000);

it("the dialog, opened after the catalogue changed, names the track that already bears the title", async () => {
  const store = await mounted();
  const db = store.getState().db!;
  await db.execute("INSERT INTO tracks (id, title, stage, added_at) VALUES ('d1', 'Paper Moon', 'catalog', datetime('now'))");
  await act(() => store.reloadCatalog());
  fireEvent.keyDown(document.body, { key: "n", code: "KeyN", ctrlKey: true });
  const dialog = await screen.findByRole("dialog", { name: "Add track" });
  fireEvent.change(within(dialog).getByLabelText("Title"), { target: { value: "paper moon" } });
  expect(await within(dialog).findByText(/^This name is already taken: /)).toBeTruthy();
  expect(within(dialog).getByRole("button", { name: "Add anyway" })).toBeTruthy();
}, 20000);

it("opened over the board it stays open, and another view closes it", async () => {
  const store = await mounted();
  act(() => {
    store.setView("wip");
    unbuiltSeams.openAddTrack({ stage: "in_progress" });
  });
  const dialog = await screen.findByRole("dialog", { name: "Add track" });
  expect(within(dialog).getByRole("button", { name: "Add to in progress" })).toBeTruthy();
  act(() => store.setView("lib"));
  await waitFor(() => expect(screen.queryByRole("dialog", { name: "Add track" })).toBeNull());
}, 20000);

it("setStage files an unfiled track through the filing dialog and marks it ready", async () => {
  const store = await mounted();
  const db = store.getState().db!;
  await db.execute("INSERT INTO tracks (id, title, stage, added_at) VALUES ('w1', 'Sketch', 'in_progress', datetime('now'))");
  await act(() => store.reloadCatalog());
  act(() => unbuiltSeams.setStage?.(["w1"], "catalog"));
  const dialog = await screen.findByRole("dialog", { name: "File into a list" }, { timeout: 8000 });
  fireEvent.click(within(dialog).getByRole("button", { name: "Mark ready" }));
  await waitFor(() => expect(store.getState().tracks.find((t) => t.id === "w1")?.stage).toBe("catalog"), { timeout: 8000 });
  const track = store.getState().tracks.find((t) => t.id === "w1");
  expect(track?.listId).toBe(store.getState().lists.filter((l) => !l.archived)[0]?.id);
  expect(track?.catalogNo).toBe("1");
}, 20000);
