// The first-run setup and "Clear catalog" inside the main window, on a real catalogue.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useTestCatalog, answerUsagePrompt } from "../../testing/testCatalog";
import { insertPlatform, insertTrack } from "../../testing/platformFixtures";
import { reloadShortcuts } from "../shortcuts";
import { ConfirmProvider } from "./confirm";
import { MainWindow } from "./MainWindow";
import { MainStore } from "./mainStore";

const cat = useTestCatalog();
beforeEach(() => answerUsagePrompt());

async function openWindow() {
  const store = new MainStore({ open: async () => cat.db, recordUsage: () => {}, playSound: () => {} });
  render(
    <ConfirmProvider>
      <MainWindow store={store} />
    </ConfirmProvider>,
  );
  await waitFor(() => expect(store.getState().opened).toBe(true));
  return store;
}

const setupDialog = () => screen.queryByRole("dialog", { name: "Set up tunewell" });

beforeEach(() => {
  localStorage.clear();
  reloadShortcuts();
});

describe("main window setup", () => {
  it("opens at step 1 on an empty catalogue; skipping is remembered and the start screen offers the platforms", async () => {
    await openWindow();
    expect(setupDialog()).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Skip setup" }));
    expect(setupDialog()).toBeNull();
    expect(localStorage.getItem("kt.setupSkipped")).toBe("1");
    expect(await screen.findByText("Nothing in the catalog yet. Start with what you have.")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Pick your platforms" }));
    expect(localStorage.getItem("kt.setupSkipped")).toBeNull();
    expect(within(setupDialog()!).getByRole("heading").textContent).toBe("Where do you upload?");
    fireEvent.click(screen.getByRole("checkbox", { name: /^Pond5/ }));
    fireEvent.click(screen.getByRole("button", { name: "Add platforms" }));
    await waitFor(() => expect(setupDialog()).toBeNull());
    await waitFor(() => expect(screen.queryByText("Pick your platforms")).toBeNull());
  });

  it.each([
    { name: "tracks", setup: async () => insertTrack(cat.db, { id: "t1", title: "One" }) },
    { name: "platforms", setup: async () => insertPlatform(cat.db, { id: "p1", name: "Pond5" }) },
    { name: "a skipped setup", setup: async () => localStorage.setItem("kt.setupSkipped", "1") },
  ])("does not open with $name", async ({ setup }) => {
    await setup();
    await openWindow();
    expect(setupDialog()).toBeNull();
  });

  it("Reset everything empties the catalogue, forgets undo and brings the setup back", async () => {
    localStorage.setItem("kt.setupSkipped", "1");
    await insertPlatform(cat.db, { id: "p1", name: "Pond5" });
    await insertTrack(cat.db, { id: "t1", title: "One" });
    const store = await openWindow();
    store.onScheduleUndo("rename", () => {});
    fireEvent.keyDown(window, { key: ",", code: "Comma", ctrlKey: true });
    const settings = await screen.findByRole("dialog", { name: "Settings" });
    fireEvent.click(within(settings).getByRole("button", { name: "Import & export" }));
    fireEvent.click(screen.getByRole("button", { name: "Clear catalog…" }));
    const card = screen.getByRole("alertdialog", { name: "Clear catalog" });
    expect(within(card).getByText("1 track, with their statuses, tags, versions, releases and field values.")).toBeTruthy();
    fireEvent.click(within(card).getByRole("button", { name: "Everything" }));
    expect(within(card).getByText(/^1 track and their releases, 1 platform, \d+ lists?, 0 custom fields and 0 custom vocabularies/)).toBeTruthy();
    fireEvent.click(within(card).getByRole("button", { name: "Reset everything" }));
    await waitFor(() => expect(setupDialog()).toBeTruthy(), { timeout: 5000 });
    expect(screen.getByRole("button", { name: "Skip setup" })).toBeTruthy();
    expect(screen.queryByRole("dialog", { name: "Settings" })).toBeNull();
    expect(store.getState().tracks).toEqual([]);
    expect(store.getState().platforms).toEqual([]);
    expect(store.undo.stack.canUndo).toBe(false);
    expect(store.getState().notice?.text).toBe("Reset to a fresh install. A backup was saved first.");
  });
});
