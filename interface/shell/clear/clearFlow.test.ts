import fs from "node:fs";
import path from "node:path";
import { freshCatalogue, type CatalogueFixture } from "../../testing/catalogue";
import { addList, addPlatform, addTrack, failingDb } from "../../testing/testCatalog";
import { boardSeed, seedBoardOnce } from "../../catalogue/board";
import { clearActionsForTests, recentActions } from "../../services/diagnostics";
import { setTransport, type Database } from "../host";
import { clearCatalog, type ClearWindow } from "./clearFlow";

let fx: CatalogueFixture;
let failBackup: string | null;

beforeEach(async () => {
  fx = await freshCatalogue();
  failBackup = null;
  const inner = setTransport({
    request(cmd, args) {
      if (cmd === "backup_now" && failBackup !== null) return Promise.reject(new Error(failBackup));
      return inner.request(cmd, args);
    },
  });
  localStorage.clear();
  clearActionsForTests();
  await seedBoardOnce(fx.db, boardSeed());
  const platform = await addPlatform(fx.db, "Pond5");
  const list = await addList(fx.db, "Library", [platform]);
  await addTrack(fx.db, { list_id: list });
});
afterEach(async () => {
  await fx.stop();
});

const count = async (table: string) => Number((await fx.db.select<{ n: number }>(`SELECT COUNT(*) AS n FROM ${table}`))[0].n);
const backups = () => {
  const dir = path.join(fx.host.dataDir, "backups");
  return fs.existsSync(dir) ? fs.readdirSync(dir).filter((n) => n.endsWith(".db")) : [];
};

// The main window's side, recorded step by step.
function windowFor(db: Database | null = fx.db): ClearWindow & { steps: string[] } {
  const steps: string[] = [];
  return {
    steps,
    db,
    closeDialog: () => steps.push("close dialog"),
    forgetUndo: () => steps.push("forget undo"),
    reload: async () => void steps.push("reload"),
    showFreshCatalog: () => steps.push("fresh view"),
    closeSettings: () => steps.push("close settings"),
    toast: (text) => steps.push(`notice: ${text}`),
    openSetup: () => steps.push("setup"),
  };
}

describe("clearCatalog", () => {
  it("with tracks: backs up, empties the tracks, keeps the set-up and shows the catalogue fresh", async () => {
    const before = backups().length;
    const w = windowFor();
    await clearCatalog("tracks", w);
    expect(backups().length).toBe(before + 1);
    expect(await count("tracks")).toBe(0);
    expect(await count("platforms")).toBe(1);
    expect(w.steps).toEqual([
      "close dialog",
      "forget undo",
      "reload",
      "fresh view",
      "notice: Tracks cleared — your platforms, lists and fields are untouched.",
    ]);
    expect(recentActions()).toContain("cleared the catalog");
  });

  it("with all: reseeds the board, tells the hints and the shared settings' readers, then opens the setup", async () => {
    localStorage.setItem("kt.setupSkipped", "1");
    localStorage.setItem("kt.hints", "off");
    const heard: string[] = [];
    const hear = (e: Event) => heard.push(e.type);
    for (const name of ["kt:hints", "tunewell:your-details"]) window.addEventListener(name, hear);
    const w = windowFor();
    await clearCatalog("all", w);
    for (const name of ["kt:hints", "tunewell:your-details"]) window.removeEventListener(name, hear);
    expect(heard.sort()).toEqual(["kt:hints", "tunewell:your-details"]);
    expect(localStorage.getItem("kt.hints")).toBe("on");
    expect(await count("platforms")).toBe(0);
    expect(await count("wip_stages")).toBe(6);
    expect(await count("todo_templates")).toBe(3);
    expect(await fx.db.select("SELECT id FROM lists")).toEqual([{ id: "stocks" }]);
    expect(localStorage.getItem("kt.setupSkipped")).toBeNull();
    expect(w.steps.slice(-2)).toEqual(["notice: Reset to a fresh install. A backup was saved first.", "setup"]);
  });

  it.each([
    {
      name: "a refused fold-in",
      arrange: () => fx.failNext(/wal_checkpoint/, 2),
      notice: "notice: Nothing was cleared — the catalog was mid-write, so its journal could not be folded in. Try again in a moment.",
    },
    {
      name: "a failed backup",
      arrange: () => void (failBackup = "The disk is full."),
      notice: "notice: Nothing was cleared — the backup failed: The disk is full.",
    },
  ])("after $name changes nothing", async ({ arrange, notice }) => {
    const before = backups().length;
    arrange();
    const w = windowFor();
    await clearCatalog("all", w);
    expect(w.steps).toEqual(["close dialog", notice]);
    expect(await count("tracks")).toBe(1);
    expect(await count("platforms")).toBe(1);
    expect(backups().length).toBe(before);
  });

  it("stopped part-way: says so, points at the backup, forgets undo, reloads and closes the settings", async () => {
    const w = windowFor(failingDb(fx.db, (q) => q === "DELETE FROM tags"));
    await clearCatalog("all", w);
    expect(w.steps).toEqual([
      "close dialog",
      "forget undo",
      "notice: Clearing stopped part-way: stopped at statement 9. The backup saved just before holds the whole catalog.",
      "reload",
      "close settings",
    ]);
    expect(await count("track_platform_status")).toBe(0);
    expect(await count("tracks")).toBe(1);
  });

  it("does nothing without a catalogue", async () => {
    const w = windowFor(null);
    await clearCatalog("tracks", w);
    expect(w.steps).toEqual([]);
  });
});
