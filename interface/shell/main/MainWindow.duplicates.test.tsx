// Duplicate names and Insights inside the main window, on a real catalogue: the head's
// new-duplicates button, the panel it opens, keeping, the catalogue filtered from the panel
// and from Insights' undated tracks.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { commandEntries } from "../commands";
import { keptDuplicates } from "../../catalogue/duplicates";
import { addTrack, useTestCatalog, answerUsagePrompt } from "../../testing/testCatalog";
import { setTransport } from "../host";
import { reloadShortcuts } from "../shortcuts";
import { ConfirmProvider } from "./confirm";
import { MainWindow } from "./MainWindow";
import { MainStore } from "./mainStore";

const cat = useTestCatalog();
// Reports on: the window records its usage events.
beforeEach(() => answerUsagePrompt(true));
let commands: string[];
let restore: (() => void) | null = null;

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem("kt.setupSkipped", "1");
  keptDuplicates.forget();
  reloadShortcuts();
  commands = [];
  const previous = setTransport({
    request(cmd, args) {
      commands.push(cmd);
      return previous.request(cmd, args);
    },
  });
  restore = () => setTransport(previous);
});
afterEach(() => {
  restore?.();
  restore = null;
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

async function twoRains() {
  await addTrack(cat.db, { id: "t1", title: "Rain", stage: "catalog", catalog_date: "2024-05-01" });
  await addTrack(cat.db, { id: "t2", title: "RAIN", stage: "catalog", catalog_date: null });
  // An in-progress twin of a catalogue track is no duplicate.
  await addTrack(cat.db, { id: "t3", title: "Storm", stage: "catalog", catalog_date: "2023-01-01" });
  await addTrack(cat.db, { id: "t4", title: "Storm", stage: "in_progress" });
}

describe("duplicates in the main window", () => {
  it("the head's button opens the panel; Keep both keeps the group and the button goes", async () => {
    await twoRains();
    await openWindow();
    const button = await screen.findByRole("button", { name: "1 new duplicate" }, { timeout: 8000 });
    fireEvent.click(button);
    const panel = screen.getByRole("dialog", { name: "Duplicate names" });
    expect(commands).toContain("usage_record");
    expect(within(panel).queryByText("Storm")).toBeNull();
    // Each track of the group is named by its line, worked out as the panel opened.
    expect(within(panel).getAllByText(/^Unfiled/)).toHaveLength(2);
    fireEvent.click(within(panel).getByRole("button", { name: "Keep both" }));
    expect(document.querySelector(".notice")?.textContent).toBe("Kept. You won’t be told about this name again.");
    expect(screen.queryByRole("button", { name: "1 new duplicate" })).toBeNull();
    expect(JSON.parse(localStorage.getItem("kt.keptDuplicates")!)).toEqual({ rain: ["t1", "t2"] });
    // The kept group is there to show again.
    fireEvent.click(within(panel).getByRole("button", { name: "Show again" }));
    expect(document.querySelector(".notice")?.textContent).toBe("Back among the new duplicates.");
    expect(screen.getByRole("button", { name: "1 new duplicate" })).toBeTruthy();
  }, 20000);

  it("Show all in the catalog closes the panel and filters the table on duplicate names", async () => {
    await twoRains();
    await openWindow();
    fireEvent.click(await screen.findByRole("button", { name: "1 new duplicate" }, { timeout: 8000 }));
    fireEvent.click(screen.getByRole("button", { name: "Show all in the catalog" }));
    expect(screen.queryByRole("dialog", { name: "Duplicate names" })).toBeNull();
    expect(await screen.findByRole("button", { name: "Clear Duplicate names filter" })).toBeTruthy();
    // The filter's button opens the panel in its in-catalogue form, without the link.
    commands = [];
    fireEvent.click(screen.getByText("Duplicate names", { selector: ".facet-label" }));
    const panel = screen.getByRole("dialog", { name: "Duplicate names" });
    expect(within(panel).queryByRole("button", { name: "Show all in the catalog" })).toBeNull();
    expect(commands).not.toContain("usage_record");
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("dialog", { name: "Duplicate names" })).toBeNull();
  }, 20000);

  it("a row's duplicate mark opens the panel on the track's group", async () => {
    await twoRains();
    await addTrack(cat.db, { id: "t5", title: "Sun", stage: "catalog" });
    await addTrack(cat.db, { id: "t6", title: "sun", stage: "catalog" });
    await openWindow();
    await screen.findByRole("button", { name: "2 new duplicates" }, { timeout: 8000 });
    commands = [];
    const marks = document.querySelectorAll<HTMLButtonElement>(".dup-badge");
    const sunRow = [...marks].find((m) => m.closest("[data-track-id], .track-row")?.textContent?.includes("sun"))!;
    fireEvent.click(sunRow);
    const panel = screen.getByRole("dialog", { name: "Duplicate names" });
    expect(panel.querySelector(".dup-group.is-focus")?.getAttribute("data-group-key")).toBe("sun");
    expect(commands).toContain("usage_record");
  }, 20000);

  it("without shared names there is no head button, and the command's panel says every track has its own name", async () => {
    await addTrack(cat.db, { id: "t1", title: "Rain", stage: "catalog" });
    await addTrack(cat.db, { id: "t2", title: "Sun", stage: "catalog" });
    const store = await openWindow();
    store.setView("dash");
    await screen.findByText("Tracks written");
    // What the Duplicate names command does from another view.
    act(() => {
      store.setView("lib");
      commandEntries.showDuplicatesPanel();
    });
    const panel = await screen.findByRole("dialog", { name: "Duplicate names" });
    expect(within(panel).getByText("Every track has its own name.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: /new duplicate/ })).toBeNull();
    // Leaving the catalogue view closes it.
    act(() => store.setView("dash"));
    expect(screen.queryByRole("dialog", { name: "Duplicate names" })).toBeNull();
  }, 20000);
});

describe("Insights in the main window", () => {
  it("shows the figures; Undated opens the catalogue on the tracks without a date", async () => {
    await twoRains();
    await openWindow();
    fireEvent.click(await screen.findByRole("button", { name: "Insights" }, { timeout: 8000 }));
    expect(screen.getByText("In catalog").previousElementSibling!.textContent).toBe("3");
    expect(screen.getByText("In progress", { selector: ".ins-figure-label" }).previousElementSibling!.textContent).toBe("1");
    fireEvent.click(screen.getByRole("button", { name: "Undated · 1" }));
    expect(await screen.findByRole("button", { name: "Clear Year filter" })).toBeTruthy();
  }, 20000);
});
