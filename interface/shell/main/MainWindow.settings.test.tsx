// The settings window inside the main window: its keys, the Platforms tab writing through
// the window's own notice, undo card and reload.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { insertPlatform, insertStatus, insertTrack } from "../../testing/platformFixtures";
import { useTestCatalog, answerUsagePrompt } from "../../testing/testCatalog";
import { reloadShortcuts, resetThrottleForTests } from "../shortcuts";
import { deliverHostMessage } from "../host";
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

const ctrlComma = () => act(() => void fireEvent.keyDown(window, { key: ",", code: "Comma", ctrlKey: true }));

beforeEach(() => {
  localStorage.clear();
  // A first start on this empty catalogue would open the setup over the window.
  localStorage.setItem("kt.setupSkipped", "1");
  reloadShortcuts();
  resetThrottleForTests();
});

describe("main window settings", () => {
  it("opens on Ctrl+, on the remembered tab and closes on Escape", async () => {
    localStorage.setItem("kt.settingsTab", "shortcuts");
    await openWindow();
    await ctrlComma();
    const dialog = await screen.findByRole("dialog", { name: "Settings" });
    expect(within(dialog).getByRole("heading", { level: 2 }).textContent).toBe("Keyboard shortcuts");
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog", { name: "Settings" })).toBeNull();
  });

  it("opens on Your details when the side window asks to edit them", async () => {
    localStorage.setItem("kt.settingsTab", "about");
    await openWindow();
    act(() => deliverHostMessage({ kind: "event", event: "side:edit-you", payload: null }));
    const dialog = await screen.findByRole("dialog", { name: "Settings" });
    expect(within(dialog).getByRole("heading", { level: 2 }).textContent).toBe("Your details");
    // Asked again while open on another tab, the window follows.
    fireEvent.click(within(dialog).getByRole("button", { name: "About" }));
    act(() => deliverHostMessage({ kind: "event", event: "side:edit-you", payload: null }));
    expect(within(dialog).getByRole("heading", { level: 2 }).textContent).toBe("Your details");
  });

  it("undoes a platform's removal from the window's undo card, and the window reads the catalogue again", async () => {
    const user = userEvent.setup();
    await insertPlatform(cat.db, { id: "p1", name: "Pond5" });
    await insertTrack(cat.db, { id: "t1", listId: "stocks" });
    await insertStatus(cat.db, "t1", "p1", "uploaded");
    localStorage.setItem("kt.settingsTab", "platforms");
    const store = await openWindow();
    await ctrlComma();
    const before = store.getState().dataVersion;
    await user.click(await screen.findByRole("button", { name: "Remove platform" }));
    const question = screen.queryByRole("alertdialog");
    if (question) await user.click(within(question).getAllByRole("button").pop()!);
    expect(await screen.findByText("Removed “Pond5”. Its statuses went with it.")).toBeTruthy();
    await waitFor(() => expect(store.getState().dataVersion).toBeGreaterThan(before));
    await user.click(screen.getByRole("button", { name: /^Undo \(/ }));
    expect((await screen.findAllByText("Undone: Removed “Pond5”. Its statuses went with it."))[0]).toBeTruthy();
    await screen.findByRole("textbox", { name: "Name of Pond5" });
    expect(await cat.db.select("SELECT status FROM track_platform_status")).toEqual([{ status: "uploaded" }]);
  });

  it("shows a failed rename in the window's notice line", async () => {
    const user = userEvent.setup();
    await insertPlatform(cat.db, { id: "p1", name: "Pond5" });
    await insertPlatform(cat.db, { id: "p2", name: "Artlist", sortOrder: 1 });
    localStorage.setItem("kt.settingsTab", "platforms");
    await openWindow();
    await ctrlComma();
    const field = await screen.findByRole("textbox", { name: "Name of Artlist" });
    await user.clear(field);
    await user.type(field, "Pond5{Enter}");
    // The notice line, and the live region that reads it.
    expect(await screen.findAllByText(/^Couldn’t rename that platform: .*UNIQUE/)).toHaveLength(2);
  });
});
