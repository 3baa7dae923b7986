import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { setTransport } from "../../shell/host";
import { AboutTab } from "../../shell/settings";
import { loadTexts } from "../../shell/texts";
import { addList, addPlatform, addTrack, useTestCatalog } from "../../testing/testCatalog";
import { clearActionsForTests, noteAction } from "./actions";
import { catalogBlock, gatherDiagnostics, mailSupport, reportProblem } from "./report";
import "./SupportBlock";

const t = useTestCatalog();

beforeAll(() => loadTexts());
beforeEach(() => clearActionsForTests());
afterEach(() => {
  delete window.__TUNEWELL__;
  Reflect.deleteProperty(navigator, "clipboard");
});

// The clipboard as the page sees it: what was written, or a refusal.
function clipboard(refuse = false): { text: string | null } {
  const seen = { text: null as string | null };
  Object.defineProperty(navigator, "clipboard", {
    configurable: true,
    value: { writeText: async (text: string) => { if (refuse) throw new Error("denied"); seen.text = text; } },
  });
  return seen;
}

// Passes every request to the real test host except those `override` answers.
function hostWith(override: (cmd: string, args: Record<string, unknown>) => Promise<unknown> | undefined): () => void {
  const inner = t.fixture.host.transport();
  const previous = setTransport({ request: (cmd, args) => (override(cmd, args) as Promise<string> | undefined) ?? inner.request(cmd, args) });
  return () => void setTransport(previous);
}

const settings = (form: string) => (window.__TUNEWELL__ = { platform: "linux", supportForm: form, supportEmail: "help@example.test" });

describe("the catalogue block", () => {
  it("reads counts, the newest copy and the ring; unknowns read as such", () => {
    noteAction("pressed Back Up Now", new Date(2026, 0, 1, 8, 0, 0));
    const info = { last_backup: { when: Date.UTC(2026, 2, 4, 5, 6, 59) / 1000 }, count: 3 } as Parameters<typeof catalogBlock>[1];
    expect(catalogBlock({ tracks: 2, platforms: 0, lists: 1 }, info, false).split("\n")).toEqual([
      "tracks: 2 · platforms: 0 · lists: 1",
      "last backup: 2026-03-04 05:06 (3 kept)",
      "journal merge: not asked",
      "updates: auto-check off",
      "recent: 08:00:00 pressed Back Up Now",
    ]);
    clearActionsForTests();
    expect(catalogBlock({ tracks: 2 }, null, true).split("\n")).toEqual([
      "tracks: 2 · platforms: ? · lists: ?",
      "last backup: none (0 kept)",
      "journal merge: not asked",
      "updates: auto-check on",
      "recent: nothing noted this launch",
    ]);
  });

  it("goes into the host's report with the catalogue's counts, also when data_info fails", async () => {
    await addTrack(t.db);
    await addTrack(t.db);
    await addList(t.db, "Main", [await addPlatform(t.db, "Pond5")]);
    const restore = hostWith((cmd) => (cmd === "data_info" ? Promise.reject(new Error("There is no catalog yet.")) : undefined));
    const notices: string[] = [];
    try {
      const report = await gatherDiagnostics({ db: t.db, autoCheck: true, notify: (n) => notices.push(n) });
      const lines = report!.split("\n");
      expect(lines[0]).toMatch(/^tunewell \d+\.\d+\.\d+ \(.+\)$/);
      expect(lines.slice(3, 8)).toEqual([
        "tracks: 2 · platforms: 1 · lists: 2", // the fresh catalogue's own list and one more
        "last backup: none (0 kept)",
        "journal merge: not asked",
        "updates: auto-check on",
        "recent: nothing noted this launch",
      ]);
      expect(lines[8]).toMatch(/^catalog: \d+ KB \(.*korlem-tracks\.db\)$/);
      expect(notices).toEqual([]);
    } finally {
      restore();
    }
  });

  it("says why when the report can't be had", async () => {
    const restore = hostWith((cmd) => (cmd === "diagnostics" ? Promise.reject(new Error("Command diagnostics not found")) : undefined));
    const notices: string[] = [];
    try {
      expect(await gatherDiagnostics({ db: t.db, autoCheck: true, notify: (n) => notices.push(n) })).toBeNull();
      expect(notices).toEqual(["Couldn’t gather diagnostics — Command diagnostics not found"]);
    } finally {
      restore();
    }
  });
});

describe("reaching support", () => {
  it("opens a mail, and copies the address when no mail program opens", async () => {
    settings("");
    const seen = clipboard();
    const opened: string[] = [];
    let fails = false;
    const restore = hostWith((cmd, args) =>
      cmd === "plugin:opener|open_url" ? (opened.push(String(args.url)), fails ? Promise.reject(new Error("no handler")) : Promise.resolve("null")) : undefined,
    );
    const notices: string[] = [];
    try {
      await mailSupport((n) => notices.push(n));
      expect(opened).toEqual([
        "mailto:help@example.test?subject=tunewell%20%E2%80%94%20something%20went%20wrong&body=What%20happened%3A%0A%0A%0ADiagnostics%20(paste%20below)%3A%0A",
      ]);
      expect(notices).toEqual([]);
      fails = true;
      await mailSupport((n) => notices.push(n));
      expect(seen.text).toBe("help@example.test");
      expect(notices.at(-1)).toBe("No mail app opened — help@example.test is copied instead.");
    } finally {
      restore();
    }
  });

  it("reports a problem: the report copied and the form opened with its summary, even when the clipboard refuses", async () => {
    settings("https://help.example/form?lang=en");
    const opened: string[] = [];
    let formFails = false;
    const restore = hostWith((cmd, args) =>
      cmd === "plugin:opener|open_url" ? (opened.push(String(args.url)), formFails ? Promise.reject(new Error("x")) : Promise.resolve("null")) : undefined,
    );
    const notices: string[] = [];
    const ctx = { db: t.db, autoCheck: true, notify: (n: string) => notices.push(n) };
    try {
      const seen = clipboard();
      await reportProblem(ctx, "1.3.3");
      expect(seen.text).toMatch(/^tunewell .*tracks: 0 · platforms: 0 · lists: 1/s);
      expect(notices).toEqual(["diagnostics copied", "Diagnostics copied — paste them into the form."]);
      const query = new URLSearchParams(opened[0].slice("https://help.example/form?lang=en&".length));
      expect(opened[0].startsWith("https://help.example/form?lang=en&version=1.3.3&system=Linux&summary=")).toBe(true);
      expect(query.get("summary")).toContain("tracks: 0 · platforms: 0 · lists: 1");
      expect(query.get("summary")).not.toContain("last 200 lines");

      clipboard(true);
      notices.length = 0;
      await reportProblem(ctx, "1.3.3");
      expect(notices).toEqual(["Couldn't copy — clipboard unavailable"]);
      expect(new URLSearchParams(opened[1].split("&").slice(1).join("&")).get("summary")).toContain("tracks: 0");

      formFails = true;
      notices.length = 0;
      await reportProblem(ctx, "");
      expect(notices.at(-1)).toBe("Couldn’t open the form — write to help@example.test instead.");
      expect(opened[2].startsWith("https://help.example/form?lang=en&system=Linux&summary=")).toBe(true);
    } finally {
      restore();
    }
  });
});

describe("the Support block", () => {
  const about = (flash: (n: string) => void) =>
    render(<AboutTab version="1.3.3" db={t.db} onFlash={flash} />);

  it("without a form: the e-mail sentence and Copy diagnostics, which copies the report", async () => {
    settings("");
    const seen = clipboard();
    const notices: string[] = [];
    about((n) => notices.push(n));
    const block = screen.getByRole("heading", { name: "Support" }).parentElement!;
    expect(block.textContent).toContain("Something went wrong? Copy diagnostics and paste them into an email to help@example.test");
    expect(screen.queryByRole("button", { name: "Report a problem" })).toBeNull();
    expect(screen.queryByText("Writing an email instead")).toBeNull();
    expect(screen.getAllByRole("button", { name: "Copy diagnostics" })).toHaveLength(1);
    // The block stands after any other block and before the licences.
    expect(block.compareDocumentPosition(screen.getByRole("heading", { name: "Open-source software" })) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Copy diagnostics" })));
    await waitFor(() => expect(notices).toEqual(["diagnostics copied"]));
    expect(seen.text).toContain("tracks: 0 · platforms: 0 · lists: 1");
    expect(seen.text).toContain("updates: auto-check on");
    expect(seen.text!.endsWith("\n")).toBe(false);

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Copy address" })));
    expect(seen.text).toBe("help@example.test");
    expect(notices.at(-1)).toBe("address copied");
  });

  it("with a form: the form sentence, Report a problem and the e-mail row", () => {
    settings("https://help.example/form");
    about(() => {});
    expect(screen.getByText(/^Something went wrong\? Tell us in a short form/)).toBeTruthy();
    expect(screen.getByRole("button", { name: "Report a problem" })).toBeTruthy();
    expect(screen.getByText("Writing an email instead")).toBeTruthy();
    expect(screen.getAllByRole("button", { name: "Copy diagnostics" })).toHaveLength(1);
    expect(screen.getByRole("button", { name: "help@example.test" })).toBeTruthy();
  });
});
