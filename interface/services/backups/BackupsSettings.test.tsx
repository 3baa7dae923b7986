import { copyFileSync, mkdtempSync, renameSync, rmSync, writeFileSync, chmodSync } from "node:fs";
import path from "node:path";
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { Database, invoke, setTransport } from "../../shell/host";
import { loadTexts } from "../../shell/texts";
import { freshCatalogue, type CatalogueFixture } from "../../testing/catalogue";
import { clearActionsForTests, recentActions } from "../diagnostics";
import { SettingsView } from "../../shell/settings";
import { BackupsSettings } from "./BackupsSettings";
import "./index";
import type { BackupAnswer } from "./commands";

let fx: CatalogueFixture;
let notices: string[];
let relaunches: number;
// What the system's dialogs answer next (the test host has none).
let picked: string | null;

beforeAll(() => loadTexts());
beforeEach(async () => {
  fx = await freshCatalogue();
  const recording = setTransport({
    request(cmd, args) {
      if (cmd.startsWith("plugin:dialog|")) return Promise.resolve(JSON.stringify(picked));
      return recording.request(cmd, args);
    },
  });
  notices = [];
  relaunches = 0;
  picked = null;
  clearActionsForTests();
});
afterEach(async () => {
  await fx.stop();
});

const backupsDir = () => path.join(fx.host.dataDir, "backups");

function open(db: Database = fx.db) {
  render(
    <BackupsSettings
      db={db}
      onToast={(t) => notices.push(t)}
      relaunch={async () => {
        relaunches++;
      }}
    />,
  );
  return screen.findByRole("button", { name: "Back up now" });
}

const lastNotice = () => waitFor(() => {
  expect(notices.length).toBeGreaterThan(0);
  return notices[notices.length - 1];
});

// Copies of the catalogue under `count` different times, an hour apart.
async function copies(count: number): Promise<BackupAnswer> {
  const made = await invoke<BackupAnswer>("backup_now", {});
  for (let k = 1; k < count; k++) {
    const when = made.entry.when - k * 3600;
    copyFileSync(made.entry.path, path.join(backupsDir(), made.entry.name.replace(String(made.entry.when), String(when))));
  }
  return made;
}

async function confirmRestore() {
  const card = await screen.findByRole("alertdialog", { name: "Restore a backup" });
  fireEvent.click(within(card).getByRole("button", { name: "Restore and restart" }));
}

describe("the Backups tab", () => {
  it("backs up now, notes it, and lists the new copy", async () => {
    const button = await open();
    expect(await screen.findByText("No backup yet. One is taken every time tunewell starts.")).toBeTruthy();
    fireEvent.click(button);
    expect(await lastNotice()).toBe("Backup saved on this computer.");
    expect(await screen.findByText("This PC")).toBeTruthy();
    expect(screen.getByText(/^Last backup/)).toBeTruthy();
    expect(recentActions()).toMatch(/^\d\d:\d\d:\d\d pressed Back Up Now$/);
  });

  it("shows five of six copies until asked for all", async () => {
    await copies(6);
    await open();
    expect(await screen.findAllByRole("button", { name: "Restore…" })).toHaveLength(5);
    fireEvent.click(screen.getByRole("button", { name: "Show all 6" }));
    expect(screen.getAllByRole("button", { name: "Restore…" })).toHaveLength(6);
    fireEvent.click(screen.getByRole("button", { name: "Show fewer" }));
    expect(screen.getAllByRole("button", { name: "Restore…" })).toHaveLength(5);
  });

  it("refuses a second folder it can't write to, and keeps backups here", async () => {
    let readOnly = "/proc";
    if (process.getuid?.() !== 0) {
      readOnly = mkdtempSync(path.join(fx.host.home, "ro-"));
      chmodSync(readOnly, 0o555);
    }
    picked = readOnly;
    await open();
    fireEvent.click(screen.getByRole("button", { name: "Choose folder…" }));
    expect(await lastNotice()).toMatch(/^Couldn’t use that folder: .+/);
    expect(screen.getByText("Backups stay on this computer only")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Choose folder…" }) as HTMLButtonElement).disabled).toBe(false);
  });

  it("warns of a refused fold-in even when the second folder failed too", async () => {
    const mirror = mkdtempSync(path.join(fx.host.home, "second-"));
    await invoke("set_backup_folder", { path: mirror });
    rmSync(mirror, { recursive: true });
    await open();
    fx.failNext(/wal_checkpoint/, 2);
    fireEvent.click(screen.getByRole("button", { name: "Back up now" }));
    expect(await lastNotice()).toBe(
      "Backup saved, but the catalog was mid-write, so its journal could not be folded in — it may be missing the last minutes of work.",
    );
  });
});

describe("the list of copies", () => {
  it("shows one row per copy with its places and the computer it came from", async () => {
    const mirror = mkdtempSync(path.join(fx.host.home, "Dropbox-"));
    // Setting the folder makes a copy in both places; a second copy in another second of the
    // clock would be a fourth row.
    const made = await invoke<BackupAnswer>("set_backup_folder", { path: mirror });
    // A copy another computer left in this folder, an hour older, and a damaged one.
    const other = path.join(backupsDir(), `korlem-tracks-${made.entry.when - 3600}-otherpc.91bc.db`);
    copyFileSync(made.entry.path, other);
    writeFileSync(path.join(backupsDir(), `korlem-tracks-${made.entry.when - 7200}-${made.entry.device}.db`), "");
    await open();
    const rows = await waitFor(() => {
      const items = document.querySelectorAll(".backups-row");
      expect(items.length).toBeGreaterThanOrEqual(3);
      return [...items];
    });
    const [newest, fromOther, damaged] = rows;
    expect(within(newest as HTMLElement).getByText("Both places").getAttribute("title")).toBe(`This PC · ${mirror}`);
    expect(newest.textContent).not.toContain("from ");
    expect(fromOther.textContent).toContain("· from otherpc");
    expect(within(fromOther as HTMLElement).getByText("This PC")).toBeTruthy();
    expect(damaged.classList.contains("is-gone")).toBe(true);
    expect(within(damaged as HTMLElement).getByText("not here")).toBeTruthy();
    const restore = within(damaged as HTMLElement).getByRole("button", { name: "Restore…" }) as HTMLButtonElement;
    expect(restore.disabled).toBe(true);
    expect(restore.title).toBe("Nothing to restore from — the file isn’t on this disk");
    expect(screen.getByText(/^Also saved to/).textContent).toContain(path.basename(mirror));
  });
});

describe("restoring from the tab", () => {
  it("restores a listed copy and restarts", async () => {
    await copies(1);
    await open();
    fireEvent.click(await screen.findByRole("button", { name: "Restore…" }));
    await confirmRestore();
    await waitFor(() => expect(relaunches).toBe(1));
    expect(recentActions()).toMatch(/started restoring a backup$/);
    expect(notices).toEqual([]);
  });

  it("leaves the catalogue open when the journal can't be folded in first", async () => {
    await copies(1);
    await open();
    fireEvent.click(await screen.findByRole("button", { name: "Restore…" }));
    fx.failNext(/wal_checkpoint/, 2);
    await confirmRestore();
    expect(await lastNotice()).toBe(
      "Nothing was restored — the catalog was mid-write, so its journal could not be folded in. Try again in a moment.",
    );
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(relaunches).toBe(0);
    expect(await fx.db.select("SELECT count(*) AS n FROM tracks")).toEqual([{ n: 0 }]);
  });

  it("says the copy vanished and leaves the catalogue open", async () => {
    const made = await copies(1);
    await open();
    fireEvent.click(await screen.findByRole("button", { name: "Restore…" }));
    rmSync(made.entry.path);
    await confirmRestore();
    expect(await lastNotice()).toBe("Nothing was restored — The file isn’t there any more.");
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(await fx.db.select("SELECT count(*) AS n FROM tracks")).toEqual([{ n: 0 }]);
  });

  it("needs a restart when the swap fails after the catalogue was let go of", async () => {
    const made = await copies(1);
    // The copy goes missing just as the window lets go of its catalogue.
    const db = Object.assign(Object.create(fx.db) as Database, {
      close: async () => rmSync(made.entry.path),
    });
    await open(db);
    fireEvent.click(await screen.findByRole("button", { name: "Restore…" }));
    await confirmRestore();
    const alert = await screen.findByRole("alertdialog", { name: "tunewell has to restart" });
    expect(within(alert).getByText("The file isn’t there any more.")).toBeTruthy();
    expect(within(alert).getAllByRole("button").map((b) => b.textContent)).toEqual(["Restart tunewell"]);
    expect(relaunches).toBe(0);
    fireEvent.click(within(alert).getByRole("button", { name: "Restart tunewell" }));
    await waitFor(() => expect(relaunches).toBe(1));
  });

  it("tells the user before restarting when the catalogue it replaced couldn't be copied first", async () => {
    const made = await copies(1);
    const elsewhere = path.join(fx.host.home, "kept.db");
    renameSync(made.entry.path, elsewhere);
    // No backups folder can be made: the safety copy fails, the restore goes on.
    rmSync(backupsDir(), { recursive: true, force: true });
    writeFileSync(backupsDir(), "not a folder");
    picked = elsewhere;
    await open();
    fireEvent.click(await screen.findByRole("button", { name: "Open a backup…" }));
    await confirmRestore();
    const alert = await screen.findByRole("alertdialog", { name: "tunewell has to restart" });
    expect(
      within(alert).getByText("The backup is restored, but your catalog as it was could not be backed up first, so this can’t be walked back."),
    ).toBeTruthy();
    expect(relaunches).toBe(0);
    fireEvent.click(within(alert).getByRole("button", { name: "Restart tunewell" }));
    await waitFor(() => expect(relaunches).toBe(1));
  });
});

describe("in the settings window", () => {
  it("is the tab the launch bar's See why asks for", async () => {
    const nothing = () => {};
    render(
      <SettingsView
        db={fx.db}
        initialTab="backups"
        onClose={nothing}
        onChanged={nothing}
        onFlash={(t) => notices.push(t)}
        onScheduleUndo={nothing}
        askConfirm={async () => false}
        onImport={nothing}
        onScanFolder={nothing}
        onRunSetup={nothing}
        onExport={nothing}
        onClear={nothing}
        onShowNoFiles={nothing}
        linkRequest={0}
        dataVersion={0}
      />,
    );
    expect(document.querySelector(".settings-title")?.textContent).toBe("Backups");
    expect(await screen.findByRole("button", { name: "Back up now" })).toBeTruthy();
    // Its explainer switches to the Import & export tab.
    const routes = screen.getByRole("region", { name: "The two ways a catalog leaves tunewell" });
    fireEvent.click(within(routes).getByRole("button", { name: "Import & export" }));
    expect(document.querySelector(".settings-title")?.textContent).toBe("Import & export");
  });
});
