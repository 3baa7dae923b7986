import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { useTestCatalog, failingDb } from "../../testing/testCatalog";
import { recordUsage } from "../../services/usage";
import type { Database } from "../host";
import { SetupView } from "./SetupView";
import { needsSetup } from "./startDoors";

vi.mock("../../services/usage", () => ({ recordUsage: vi.fn() }));

const t = useTestCatalog();

function open(options: { step?: 1 | 2; again?: boolean; db?: Database; doors?: ("scratch" | "folder" | "import")[] } = {}) {
  const answers = { skip: vi.fn(), done: vi.fn(), failed: vi.fn() };
  render(
    <SetupView
      db={options.db ?? t.db}
      listId={null}
      step={options.step ?? 2}
      again={options.again ?? false}
      doors={options.doors ?? ["folder", "import"]}
      onSkip={answers.skip}
      onDone={answers.done}
      onFailed={answers.failed}
    />,
  );
  return answers;
}

const search = () => screen.getByPlaceholderText("Search, or type a platform of your own…");
const type = (text: string) => fireEvent.change(search(), { target: { value: text } });
const tick = (name: string) => fireEvent.click(screen.getByRole("checkbox", { name: new RegExp(`^${name}`) }));

beforeEach(() => {
  localStorage.clear();
  vi.mocked(recordUsage).mockClear();
});

describe("SetupView", () => {
  it.each([
    { typed: "p", offered: null },
    { typed: "  x ", offered: null },
    { typed: "pond5", offered: null },
    { typed: "POND5", offered: null },
    { typed: "pond", offered: "pond" },
    { typed: "  My Label  ", offered: "My Label" },
  ])("typing “$typed” offers $offered as an own platform", ({ typed, offered }) => {
    open();
    type(typed);
    const row = screen.queryByText(/as your own platform$/);
    if (offered === null) expect(row).toBeNull();
    else expect(row?.textContent).toBe(`Add “${offered}” as your own platform`);
  });

  it("says nothing matches when no row is left", () => {
    open();
    type("q");
    expect(screen.getByText("Nothing matches “q”.")).toBeTruthy();
  });

  it("keeps the services that contain the search and drops empty groups", () => {
    open();
    type("you");
    const names = screen.getAllByRole("checkbox").map((c) => c.closest("label")?.textContent);
    expect(names).toEqual(["YouTube Audio LibraryYAL", "YouTube Content IDCID"]);
    expect(screen.queryByText("Stock marketplaces")).toBeNull();
  });

  it("Enter adds a typed name: a known one ticks its service, another becomes ticked and listed first", () => {
    open();
    type("My Label");
    fireEvent.keyDown(search(), { key: "Enter" });
    expect(search()).toHaveProperty("value", "");
    expect(document.activeElement).toBe(search());
    const first = screen.getAllByRole("checkbox")[0];
    expect(first.closest("label")?.textContent).toBe("My LabelML");
    expect(first).toHaveProperty("checked", true);
    type("bandcamp ");
    fireEvent.keyDown(search(), { key: "Enter" });
    expect(screen.getByRole("checkbox", { name: /^Bandcamp/ })).toHaveProperty("checked", true);
    expect(screen.getByText("2 selected")).toBeTruthy();
  });

  it("adds the ticked services in catalogue order with own platforms after, in the order added", async () => {
    const answers = open();
    for (const own of ["Zeta", "Alpha"]) {
      type(own);
      fireEvent.click(screen.getByText(`Add “${own}” as your own platform`));
    }
    tick("Bandcamp");
    tick("Pond5");
    tick("Pixabay");
    fireEvent.click(screen.getByRole("button", { name: "Add platforms" }));
    await waitFor(() => expect(answers.done).toHaveBeenCalledWith(null));
    const added = await t.db.select<{ name: string; code: string }>("SELECT name, code FROM platforms ORDER BY rowid");
    expect(added.map((p) => [p.name, p.code])).toEqual([
      ["Pond5", "P5"],
      ["Pixabay", "PXB"],
      ["Bandcamp", "BC"],
      ["Zeta", "ZET"],
      ["Alpha", "ALP"],
    ]);
    expect(vi.mocked(recordUsage).mock.calls).toEqual([["setup_step", { step: 2, action: "done" }]]);
  });

  it("Escape skips only while nothing is ticked", () => {
    const answers = open();
    tick("Pond5");
    fireEvent.keyDown(window, { key: "Escape" });
    expect(answers.skip).not.toHaveBeenCalled();
    tick("Pond5");
    fireEvent.keyDown(window, { key: "Escape" });
    expect(answers.skip).toHaveBeenCalledTimes(1);
    expect(vi.mocked(recordUsage).mock.calls).toEqual([["setup_step", { step: 2, action: "skip" }]]);
  });

  it.each([
    { again: false, left: "Skip setup", next: false },
    { again: true, left: "Cancel", next: true },
  ])("step 1 when again is $again: $left", ({ again, left, next }) => {
    open({ step: 1, again });
    expect(screen.getByRole("dialog", { name: "Set up tunewell" })).toBeTruthy();
    expect(screen.getByRole("heading").textContent).toBe("Start with what you have");
    expect(screen.getByRole("button", { name: left })).toBeTruthy();
    expect(Boolean(screen.queryByRole("button", { name: "Pick platforms" }))).toBe(next);
  });

  it("a door finishes the setup with that door", async () => {
    const answers = open({ step: 1 });
    fireEvent.click(screen.getByRole("button", { name: /^A spreadsheet of my tracks/ }));
    await waitFor(() => expect(answers.done).toHaveBeenCalledWith("import"));
    expect(vi.mocked(recordUsage).mock.calls).toEqual([
      ["setup_step", { step: 1, action: "done" }],
      ["setup_door", { door: "import" }],
    ]);
    expect(screen.queryByRole("button", { name: /^A track I'm writing/ })).toBeNull();
  });

  it("with no way in offered, a first run can still go on to the platforms", () => {
    open({ step: 1, doors: [] });
    fireEvent.click(screen.getByRole("button", { name: "Pick platforms" }));
    expect(screen.getByRole("heading").textContent).toBe("Where do you upload?");
    expect(document.activeElement).toBe(search());
    expect(screen.getByRole("button", { name: "Cancel" })).toBeTruthy();
    expect(vi.mocked(recordUsage).mock.calls).toEqual([["setup_step", { step: 1, action: "next" }]]);
  });

  it("a failure while adding says so and keeps the dialog with its ticks", async () => {
    const answers = open({ db: failingDb(t.db, (q) => q.startsWith("INSERT INTO platforms")) });
    tick("Pond5");
    fireEvent.click(screen.getByRole("button", { name: "Add platforms" }));
    await waitFor(() => expect(answers.failed).toHaveBeenCalled());
    expect(answers.failed.mock.calls[0][0]).toMatch(/^Couldn’t add that platform: stopped at statement/);
    expect(answers.done).not.toHaveBeenCalled();
    expect(screen.getByRole("checkbox", { name: /^Pond5/ })).toHaveProperty("checked", true);
    expect(screen.getByRole("button", { name: "Add platforms" })).toHaveProperty("disabled", false);
  });

  it("Tab from the last control comes back to the first", () => {
    open({ step: 1, again: true });
    const buttons = screen.getAllByRole("button");
    buttons[buttons.length - 1].focus();
    fireEvent.keyDown(buttons[buttons.length - 1], { key: "Tab" });
    expect(document.activeElement).toBe(buttons[0]);
    fireEvent.keyDown(buttons[0], { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(buttons[buttons.length - 1]);
  });
});

describe("needsSetup", () => {
  it.each([
    { tracks: 0, platforms: 0, skipped: null, needs: true },
    { tracks: 0, platforms: 0, skipped: "1", needs: false },
    { tracks: 1, platforms: 0, skipped: null, needs: false },
    { tracks: 0, platforms: 2, skipped: null, needs: false },
  ])("$tracks tracks, $platforms platforms, skipped $skipped: $needs", ({ tracks, platforms, skipped, needs }) => {
    localStorage.clear();
    if (skipped) localStorage.setItem("kt.setupSkipped", skipped);
    expect(needsSetup(tracks, platforms)).toBe(needs);
  });
});
