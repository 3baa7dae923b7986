import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { freshCatalogue, type CatalogueFixture } from "../../testing/catalogue";
import { MainStore } from "../main/mainStore";
import { makeWriteQueue } from "../../catalogue/changes";
import { reloadShortcuts, resetThrottleForTests } from "../shortcuts";
import { makeAppCommands, type BoardSteps, type CommandDeps, type CommandEntries } from "./appCommands";
import { backupNowMessage } from "../../services/backups";
import { handleCommandKey } from "./commandKeys";
import { FrameStore } from "./frameState";

const noEntries: CommandEntries = {
  openAddTrack: () => {},
  closeAddTrack: () => {},
  newList: () => {},
  startImport: () => {},
  scanFolder: () => {},
  exportAll: () => {},
  showDuplicatesPanel: () => {},
  togglePlayer: () => {},
};

function setup(over: Partial<CommandDeps> = {}) {
  const queue = makeWriteQueue();
  const store = new MainStore({ queue, recordUsage: () => {}, playSound: () => {} });
  const frame = new FrameStore();
  const commands = makeAppCommands({
    store,
    frame,
    rememberedTab: () => "appearance",
    viewShown: () => true,
    viewCommands: () => null,
    boardSteps: () => null,
    switchSideWindow: async () => {},
    backupMessage: async () => "",
    openUrl: async () => {},
    website: "https://example.test/",
    entries: noEntries,
    ...over,
  });
  const ctx = { commands, boardShown: () => store.getState().view === "wip", pendingChanges: () => queue.pending };
  const press = (init: KeyboardEventInit) => {
    const e = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
    handleCommandKey(e, ctx);
    return e;
  };
  return { store, frame, commands, queue, press };
}

beforeEach(() => {
  localStorage.clear();
  reloadShortcuts();
  resetThrottleForTests();
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "performance", "Date"] });
});
afterEach(() => vi.useRealTimers());

describe("command keys", () => {
  it("runs a command once for two presses within 350 ms, and again after", () => {
    const { frame, press } = setup();
    const opened = vi.spyOn(frame, "openSettings");
    press({ key: ",", code: "Comma", ctrlKey: true });
    vi.advanceTimersByTime(349);
    press({ key: ",", code: "Comma", ctrlKey: true });
    expect(opened).toHaveBeenCalledTimes(1);
    expect(opened).toHaveBeenCalledWith("appearance");
    vi.advanceTimersByTime(1);
    press({ key: ",", code: "Comma", ctrlKey: true });
    expect(opened).toHaveBeenCalledTimes(2);
  });

  it("undoes once for a key undo followed within 150 ms by the same command", async () => {
    const { store, commands, press } = setup();
    const undone: string[] = [];
    store.onScheduleUndo("first", () => void undone.push("first"), "routine", { quiet: true });
    store.onScheduleUndo("second", () => void undone.push("second"), "routine", { quiet: true });
    const e = press({ key: "z", code: "KeyZ", ctrlKey: true });
    expect(e.defaultPrevented).toBe(true);
    vi.advanceTimersByTime(149);
    commands.undo();
    await vi.runAllTimersAsync();
    expect(undone).toEqual(["second"]);
    commands.undo();
    await vi.runAllTimersAsync();
    expect(undone).toEqual(["second", "first"]);
  });

  it("piles up no board moves while a held key's move is still queued, and leaves board keys alone outside the board", async () => {
    const moves: string[] = [];
    let finish = () => {};
    const env = setup({
      boardSteps: (): BoardSteps => ({
        stageNext: () => void env.queue.run(() => new Promise<void>((r) => ((finish = r), moves.push("next")))),
        stagePrev: () => {},
        cardUp: () => {},
        cardDown: () => {},
      }),
    });
    const held = { key: "ArrowRight", code: "ArrowRight", ctrlKey: true, shiftKey: true };
    expect(env.press(held).defaultPrevented).toBe(false);
    expect(moves).toEqual([]);

    env.store.setView("wip");
    env.press(held);
    await vi.advanceTimersByTimeAsync(0);
    for (let i = 0; i < 5; i++) expect(env.press({ ...held, repeat: true }).defaultPrevented).toBe(true);
    expect(moves).toEqual(["next"]);
    finish();
    await vi.advanceTimersByTimeAsync(0);
    env.press({ ...held, repeat: true });
    await vi.advanceTimersByTimeAsync(0);
    expect(moves).toEqual(["next", "next"]);
  });

  it("toggles the rail with Tab, but a narrow window keeps it and says why", () => {
    const { store, frame, press } = setup();
    press({ key: "Tab", code: "Tab" });
    expect(frame.getState().railStored).toBe(true);
    expect(localStorage.getItem("kt.sbRail")).toBe("1");
    frame.setNarrow(true);
    press({ key: "Tab", code: "Tab" });
    expect(frame.getState().railStored).toBe(true);
    expect(store.getState().notice?.text).toBe("Window is too narrow — the sidebar stays collapsed.");
  });
});

describe("commands", () => {
  it.each([
    ["duplicate" as const],
    ["deleteTracks" as const],
    ["find" as const],
    ["columns" as const],
  ])("%s with no view asks to open the catalog", (name) => {
    const { store, commands } = setup();
    commands[name]();
    expect(store.getState().notice?.text).toBe("Open the catalog first.");
  });

  it("shows why the web site could not open", async () => {
    const { store, commands } = setup({ openUrl: () => Promise.reject(new Error("no browser")) });
    await commands.website();
    expect(store.getState().notice?.text).toBe("Couldn’t open the site — no browser");
  });

  it("opens a new track from the catalogue on the active real list and closes the settings", () => {
    const openAddTrack = vi.fn();
    const { store, frame, commands } = setup({ entries: { ...noEntries, openAddTrack } });
    frame.openSettings("about");
    store.setActiveList("list-1");
    commands.newTrack();
    expect(openAddTrack).toHaveBeenCalledWith({ fromCatalog: true, openList: "list-1" });
    expect(frame.getState().settingsTab).toBeNull();
    store.setActiveList("unfiled");
    commands.newTrack();
    expect(openAddTrack).toHaveBeenLastCalledWith({ fromCatalog: true, openList: null });
  });
});

describe("Back up now", () => {
  let fx: CatalogueFixture;
  beforeEach(async () => {
    vi.useRealTimers();
    fx = await freshCatalogue();
  });
  afterEach(async () => {
    await fx.stop();
  });

  it("says where the copy went", async () => {
    expect(await backupNowMessage(fx.db)).toBe("Backup saved on this computer.");

    const mirror = path.join(fx.host.home, "second");
    mkdirSync(mirror);
    await fx.host.transport().request("set_backup_folder", { path: mirror });
    expect(await backupNowMessage(fx.db)).toBe("Backup saved — here and in your folder.");

    rmSync(mirror, { recursive: true });
    expect(await backupNowMessage(fx.db)).toBe("Backup saved on this computer — your other folder isn’t reachable right now.");
  });

  it("warns when the journal could not be folded in, and says why a copy failed", async () => {
    fx.failNext(/wal_checkpoint/, 2);
    expect(await backupNowMessage(fx.db)).toBe(
      "Backup saved, but the catalog was mid-write, so its journal could not be folded in — it may be missing the last minutes of work.",
    );
    rmSync(path.join(fx.host.dataDir, "backups"), { recursive: true, force: true });
    writeFileSync(path.join(fx.host.dataDir, "backups"), "not a folder");
    expect(await backupNowMessage(fx.db)).toMatch(/^Backup failed: .+/);
  });
});
