// The usage question in the main window, on a real catalogue and state file: when it opens,
// and that an answer ends it for this start even when the answer can't be saved.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { mkdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { invoke, setTransport } from "../host";
import { useTestCatalog } from "../../testing/testCatalog";
import { reloadShortcuts } from "../shortcuts";
import { ConfirmProvider } from "./confirm";
import { MainWindow } from "./MainWindow";
import { MainStore } from "./mainStore";

const cat = useTestCatalog();
let asked: string[] = [];

beforeEach(() => {
  localStorage.clear();
  reloadShortcuts();
  asked = [];
  const inner = cat.fixture.host.transport();
  setTransport({
    request: (cmd, args) => {
      asked.push(cmd);
      // The test host has no application facility: the version comes from here.
      return cmd === "plugin:app|version" ? Promise.resolve(JSON.stringify("1.3.3")) : inner.request(cmd, args);
    },
  });
});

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

const prompt = () => screen.queryByRole("dialog", { name: "Help improve tunewell" });
// Every request sent before this one has been answered once this one is.
const settle = () => invoke("usage_batch");

describe("the usage question", () => {
  it("waits for the first-run setup, then asks once", async () => {
    await openWindow();
    expect(screen.getByRole("dialog", { name: "Set up tunewell" })).toBeTruthy();
    await settle();
    expect(prompt()).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Skip setup" }));
    await waitFor(() => expect(prompt()).toBeTruthy());
    fireEvent.click(screen.getByRole("button", { name: "Send usage data" }));
    await waitFor(() => expect(prompt()).toBeNull());
    await settle();
    expect(prompt()).toBeNull();
    expect(JSON.parse(readFileSync(path.join(cat.fixture.host.dataDir, "usage.json"), "utf8")).consent).toBe(true);
  });

  it("does not ask when answered before", async () => {
    localStorage.setItem("kt.setupSkipped", "1");
    await invoke("usage_set_consent", { on: false, installId: null });
    await openWindow();
    await waitFor(() => expect(asked).toContain("usage_prefs"));
    await settle();
    expect(prompt()).toBeNull();
  });

  it("stays closed after an answer that couldn’t be saved", async () => {
    localStorage.setItem("kt.setupSkipped", "1");
    // A folder where the state file should be: every save of it fails.
    mkdirSync(path.join(cat.fixture.host.dataDir, "usage.json"), { recursive: true });
    await openWindow();
    await waitFor(() => expect(prompt()).toBeTruthy());
    fireEvent.click(screen.getByRole("button", { name: "Don’t send" }));
    await waitFor(() => expect(prompt()).toBeNull());
    expect((await invoke<{ consent: boolean | null }>("usage_prefs")).consent).toBeNull();
    await settle();
    expect(prompt()).toBeNull();
  });

  it("starts the reports once it knows the version: notes this start", async () => {
    localStorage.setItem("kt.setupSkipped", "1");
    await openWindow();
    await waitFor(() => expect(asked).toContain("usage_opened"));
    expect(JSON.parse(readFileSync(path.join(cat.fixture.host.dataDir, "usage.json"), "utf8")).last_version).toBe("1.3.3");
  });

  it("offers the Usage data block in the settings window's About tab, before Support", async () => {
    localStorage.setItem("kt.setupSkipped", "1");
    localStorage.setItem("kt.settingsTab", "about");
    await invoke("usage_set_consent", { on: true, installId: "abc" });
    await openWindow();
    act(() => void fireEvent.keyDown(window, { key: ",", code: "Comma", ctrlKey: true }));
    const dialog = await screen.findByRole("dialog", { name: "Settings" });
    const headings = within(dialog).getAllByRole("heading", { level: 3 }).map((h) => h.textContent);
    expect(headings).toContain("Usage data");
    expect(headings.indexOf("Usage data")).toBeLessThan(headings.indexOf("Support"));
    await waitFor(() => expect(within(dialog).getByRole("switch", { name: "Send usage data once a day" }).getAttribute("aria-checked")).toBe("true"));
  });
});
