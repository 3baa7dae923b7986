import { copyFileSync, readdirSync, rmSync } from "node:fs";
import path from "node:path";
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { invoke, setTransport } from "../../../shell/host";
import { formatWhen, loadTexts } from "../../../shell/texts";
import { useTestCatalog } from "../../../testing/testCatalog";
import { clearActionsForTests, noteAction } from "../../diagnostics";
import type { BackupAnswer } from "../commands";
import { CatalogOpenError } from "./CatalogOpenError";

const { fixture } = (() => {
  const t = useTestCatalog();
  return { fixture: () => t.fixture };
})();

beforeAll(() => loadTexts());
beforeEach(() => clearActionsForTests());

const backupsDir = () => path.join(fixture().host.dataDir, "backups");

// A copy taken now, and an older twin of it under an earlier time.
async function copies(): Promise<{ newest: BackupAnswer; olderPath: string; olderWhen: number }> {
  const newest = await invoke<BackupAnswer>("backup_now", {});
  const olderWhen = newest.entry.when - 3600;
  const olderPath = path.join(backupsDir(), newest.entry.name.replace(String(newest.entry.when), String(olderWhen)));
  copyFileSync(newest.entry.path, olderPath);
  return { newest, olderPath, olderWhen };
}

const dialog = () => screen.getByRole("alertdialog", { name: "tunewell couldn’t open your catalog" });

describe("the open-error dialog", () => {
  it("offers the newest copy first and restores it, everything else disabled meanwhile", async () => {
    const { newest, olderWhen } = await copies();
    let relaunched = 0;
    render(<CatalogOpenError error="file is not a database" relaunch={() => (relaunched++, new Promise(() => {}))} />);
    const primary = await screen.findByRole("button", { name: `Restore last backup · ${formatWhen(newest.entry.when)}` });
    expect(within(dialog()).getByText("Your tracks are safe — this is about opening the file, not your data.")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Choose another copy…" }));
    expect(screen.getByText(formatWhen(olderWhen))).toBeTruthy();
    expect(screen.getByRole("button", { name: "Hide copies" })).toBeTruthy();

    fireEvent.click(primary);
    await waitFor(() => expect(relaunched).toBe(1));
    expect(primary.textContent).toBe("Restoring…");
    for (const name of ["Restore", "Open a backup file…", "Try again"]) {
      expect((screen.getByRole("button", { name }) as HTMLButtonElement).disabled).toBe(true);
    }
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("keeps the dialog with the problem line when the copy vanished", async () => {
    const { newest } = await copies();
    render(<CatalogOpenError error="file is not a database" relaunch={() => Promise.reject(new Error("must not relaunch"))} />);
    const primary = await screen.findByRole("button", { name: `Restore last backup · ${formatWhen(newest.entry.when)}` });
    rmSync(newest.entry.path);
    fireEvent.click(primary);
    expect((await screen.findByRole("alert")).textContent).toBe("Couldn’t restore — that copy isn’t there any more. Try another copy below.");
    expect((primary as HTMLButtonElement).disabled).toBe(false);
    expect(dialog()).toBeTruthy();
  });

  it("without a copy offers a backup file, and a newer catalogue says so", async () => {
    render(<CatalogOpenError error="migration 30 was previously applied but is missing in the resolved migrations" />);
    await waitFor(() => expect(screen.getByText(/^Where your data is$|^Details$/)).toBeTruthy());
    expect(screen.getByText("It was made by a newer version of tunewell — update the app, or restore an earlier copy.")).toBeTruthy();
    expect(screen.getByText("No automatic copies were found. If you have one on a USB stick or in a cloud folder, open it.")).toBeTruthy();
    expect(screen.getAllByRole("button", { name: "Open a backup file…" })).toHaveLength(1);
    expect(screen.queryByRole("button", { name: "Choose another copy…" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Details" }));
    expect(screen.getByText("This catalog was made by a newer version of tunewell.")).toBeTruthy();
    expect(await screen.findByText(fixture().host.dataDir)).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Report it" })).toBeNull();
  });

  it("copies the summary in the short report when the host has no diagnostics, unknowns and all", async () => {
    await copies();
    noteAction("pressed Back Up Now", new Date(2026, 0, 1, 8, 0, 0));
    const inner = fixture().host.transport();
    const asked: string[] = [];
    const previous = setTransport({
      request(cmd, args) {
        asked.push(cmd);
        if (cmd === "data_info") return Promise.reject(new Error("There is no catalog yet."));
        if (cmd === "diagnostics") return Promise.reject(new Error("Command diagnostics not found"));
        return inner.request(cmd, args);
      },
    });
    let copied = "";
    Object.defineProperty(navigator, "clipboard", { configurable: true, value: { writeText: async (t: string) => void (copied = t) } });
    try {
      render(<CatalogOpenError error="file is not a database" />);
      await screen.findByRole("button", { name: /^Restore last backup/ });
      fireEvent.click(screen.getByRole("button", { name: "Details" }));
      expect(screen.queryByText("Where your data is")).toBeNull();
      fireEvent.click(screen.getByRole("button", { name: "Copy details" }));
      expect(await screen.findByRole("button", { name: "Copied ✓" })).toBeTruthy();
      expect(asked).toContain("diagnostics");
      const lines = copied.split("\n");
      expect(lines[0]).toBe("tunewell — diagnostics");
      expect(lines[1]).toMatch(/^when: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
      expect(lines.slice(2, 7)).toEqual([
        "problem: the catalog file wouldn’t open",
        "error: file is not a database",
        "data folder: unknown",
        "backups available: unknown",
        "recent: 08:00:00 pressed Back Up Now",
      ]);
      expect(lines[7]).toBe("app version: unknown");
      expect(lines[8]).toBe(`system: ${navigator.userAgent}`);
    } finally {
      setTransport(previous);
      Reflect.deleteProperty(navigator, "clipboard");
    }
  });

  it("copies the host's whole report around the summary, unchanged", async () => {
    await copies();
    let copied = "";
    Object.defineProperty(navigator, "clipboard", { configurable: true, value: { writeText: async (t: string) => void (copied = t) } });
    try {
      render(<CatalogOpenError error="file is not a database" />);
      await screen.findByRole("button", { name: /^Restore last backup/ });
      fireEvent.click(screen.getByRole("button", { name: "Details" }));
      await screen.findByText(fixture().host.dataDir);
      fireEvent.click(screen.getByRole("button", { name: "Copy details" }));
      expect(await screen.findByRole("button", { name: "Copied ✓" })).toBeTruthy();
      const lines = copied.split("\n");
      expect(lines[0]).toMatch(/^tunewell \d+\.\d+\.\d+ \(.+\)$/);
      expect(lines[2]).toMatch(/^generated: \d{4}-\d\d-\d\d \d\d:\d\d [+-]\d{4}$/);
      expect(lines.slice(3, 8)).toEqual([
        "problem: the catalog file wouldn’t open",
        "error: file is not a database",
        `data folder: ${fixture().host.dataDir}`,
        "backups available: 2", // the copy and its older twin
        "recent: nothing noted this launch",
      ]);
      expect(lines[8]).toMatch(/^catalog: \d+ KB \(/);
      // Written as the host answered it: the final line feed stays.
      expect(copied.endsWith("\n")).toBe(true);
    } finally {
      Reflect.deleteProperty(navigator, "clipboard");
    }
  });

  it("says so when the clipboard refuses, and Try again reloads", async () => {
    let reloads = 0;
    render(<CatalogOpenError error="x" reload={() => reloads++} />);
    fireEvent.click(screen.getByRole("button", { name: "Details" }));
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Copy details" })));
    expect((await screen.findByRole("alert")).textContent).toBe("Couldn’t copy — clipboard unavailable.");
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(reloads).toBe(1);
    expect(readdirSync(fixture().host.dataDir)).toContain("korlem-tracks.db");
  });

  it("offers the support form when the build names one, and the address when it won't open", async () => {
    window.__TUNEWELL__ = { platform: "linux", supportForm: "https://help.example/form", supportEmail: "help@example.test" };
    const inner = fixture().host.transport();
    const opened: string[] = [];
    const previous = setTransport({
      request(cmd, args) {
        if (cmd === "plugin:opener|open_url") {
          opened.push(String(args.url));
          return Promise.reject(new Error("no browser"));
        }
        return inner.request(cmd, args);
      },
    });
    Object.defineProperty(navigator, "clipboard", { configurable: true, value: { writeText: async () => {} } });
    try {
      render(<CatalogOpenError error="file is not a database" />);
      fireEvent.click(screen.getByRole("button", { name: "Details" }));
      expect(screen.getByText("Copies what went wrong, then the form takes it — or send it to help@example.test.")).toBeTruthy();
      await screen.findByText(fixture().host.dataDir);
      fireEvent.click(screen.getByRole("button", { name: "Report it" }));
      expect((await screen.findByRole("alert")).textContent).toBe("Couldn’t open the form — send the details to help@example.test.");
      expect(opened).toHaveLength(1);
      const query = new URLSearchParams(opened[0].slice("https://help.example/form?".length));
      expect(query.get("system")).toBe("Linux");
      expect(query.get("summary")).toContain("error: file is not a database");
    } finally {
      setTransport(previous);
      Reflect.deleteProperty(navigator, "clipboard");
      delete window.__TUNEWELL__;
    }
  });

  it("restores a file picked from anywhere", async () => {
    const made = await invoke<BackupAnswer>("backup_now", {});
    const picked = path.join(fixture().host.home, "from-a-stick.db");
    copyFileSync(made.entry.path, picked);
    rmSync(backupsDir(), { recursive: true });
    const inner = fixture().host.transport();
    const asked: unknown[] = [];
    const previous = setTransport({
      request(cmd, args) {
        if (cmd === "plugin:dialog|open") {
          asked.push(args);
          return Promise.resolve(JSON.stringify(picked));
        }
        return inner.request(cmd, args);
      },
    });
    let relaunched = 0;
    try {
      render(<CatalogOpenError error="file is not a database" relaunch={() => (relaunched++, new Promise(() => {}))} />);
      const open = screen.getByRole("button", { name: "Open a backup file…" });
      fireEvent.click(open);
      await waitFor(() => expect(relaunched).toBe(1));
      expect(open.textContent).toBe("Restoring…");
      expect(asked).toEqual([{ title: "Open a backup of the catalog", filters: [{ name: "tunewell catalog", extensions: ["db"] }] }]);
    } finally {
      setTransport(previous);
    }
  });
});
