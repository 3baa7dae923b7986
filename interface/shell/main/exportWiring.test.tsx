// The export command opens the export dialog over the main window, with the whole catalogue
// and what the current screen shows.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { resetCatalogStoreForTests } from "../../catalogue/store";
import { TestHost } from "../../testing/testhost";
import { addTrack, answerUsagePrompt } from "../../testing/testCatalog";
import { commandEntries } from "../commands";
import { setTransport, type Transport } from "../host";
import { ConfirmProvider } from "./confirm";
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

it("offers the board's cards on screen, column by column as shown, with its search", async () => {
  const store = new MainStore({ recordUsage: () => {} });
  render(
    <ConfirmProvider>
      <MainWindow store={store} />
    </ConfirmProvider>,
  );
  await waitFor(() => expect(store.getState().hydrated && store.getState().db !== null).toBe(true));
  const db = store.getState().db!;
  // The new catalogue's own stages; ids and rows go in another order than the board's: the
  // second column after the first, and by place within each.
  const [first, second] = (await db.select<{ id: string }>("SELECT id FROM wip_stages ORDER BY sort_order")).map((r) => r.id);
  await addTrack(db, { id: "a-second", title: "Bass line", stage: "in_progress", wip_stage_id: second, wip_sort: 1 });
  await addTrack(db, { id: "b-late", title: "Rain sketch", stage: "in_progress", wip_stage_id: first, wip_sort: 2 });
  await addTrack(db, { id: "c-early", title: "Sun sketch", stage: "in_progress", wip_stage_id: first, wip_sort: 1 });
  await addTrack(db, { id: "d-done", title: "Old song", stage: "catalog" });
  await act(() => store.reloadCatalog());
  act(() => store.setView("wip"));
  await screen.findByText("Bass line");

  const onScreen = async (count: number, note: string) => {
    act(() => commandEntries.exportAll());
    const dialog = await screen.findByRole("dialog", { name: "Export to a spreadsheet" });
    fireEvent.click(await within(dialog).findByRole("button", { name: `On screen (${count})` }));
    expect(within(dialog).getByText(note)).toBeTruthy();
    const table = within(dialog).getByRole("table");
    const title = [...table.querySelectorAll("th")].findIndex((th) => th.textContent === "Title");
    const titles = [...table.querySelectorAll("tbody tr")].map((tr) => tr.querySelectorAll("td")[title]?.textContent);
    // The scope was changed, so leaving asks first.
    fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
    fireEvent.click(await screen.findByRole("button", { name: "Discard" }));
    await waitFor(() => expect(screen.queryByRole("dialog", { name: "Export to a spreadsheet" })).toBeNull());
    return titles;
  };
  expect(await onScreen(3, "In progress, in the order you see it.")).toEqual(["Sun sketch", "Rain sketch", "Bass line"]);
  fireEvent.change(screen.getByRole("searchbox", { name: "Search tracks" }), { target: { value: "sketch" } });
  expect(await onScreen(2, "In progress, with its search and filters as they are now.")).toEqual(["Sun sketch", "Rain sketch"]);
}, 20000);
