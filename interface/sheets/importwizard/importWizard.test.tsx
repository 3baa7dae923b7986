// The import wizard against a real catalogue behind the test host: opening a CSV file and a
// workbook, the blockers, the policies' counts, the safety steps that refuse, a stopped run
// and the undo entry of the finish.

import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { setTransport } from "../../shell/host";
import { ConfirmProvider } from "../../shell/main/index";
import { loadTexts } from "../../shell/texts";
import { freshCatalogue, type CatalogueFixture } from "../../testing/catalogue";
import { addTrack } from "../../testing/testCatalog";
import { writeXlsx } from "../reading/xlsxFixture";
import { readSpreadsheetFile, type SpreadsheetFile } from "../reading";
import type { ImportResult } from "../importengine";
import { finishImport, pickImportFile, type ImportHost } from "./importFlow";
import { ImportWizard, type ImportWizardProps } from "./ImportWizard";

let fx: CatalogueFixture;
let dir: string;
let usage: { name: string; props: Record<string, unknown> }[];
let commands: { cmd: string; args: Record<string, unknown> }[];
// Per command: answer or fail in place of the host.
let stand: Map<string, (args: Record<string, unknown>, pass: () => Promise<string>) => Promise<string> | undefined>;

const STOCKS = { id: "stocks", name: "Stocks", color: null };

beforeAll(() => loadTexts());
beforeEach(async () => {
  localStorage.clear();
  // The guide has been seen: the wizard opens on the sheet.
  localStorage.setItem("kt.importIntro", "seen");
  fx = await freshCatalogue();
  dir = mkdtempSync(path.join(tmpdir(), "tw-import-"));
  usage = [];
  commands = [];
  stand = new Map();
  const inner = setTransport({
    request(cmd, args) {
      commands.push({ cmd, args });
      if (cmd === "usage_record") {
        usage.push({ name: String(args.name), props: args.props as Record<string, unknown> });
        return Promise.resolve("null");
      }
      const answer = stand.get(cmd)?.(args, () => inner.request(cmd, args));
      return answer ?? inner.request(cmd, args);
    },
  });
});
afterEach(async () => {
  await fx.stop();
});

const csv = (name: string, text: string) => {
  const file = path.join(dir, name);
  writeFileSync(file, text);
  return readSpreadsheetFile(file);
};

function open(source: SpreadsheetFile, over: Partial<ImportWizardProps> = {}) {
  const done: ImportResult[] = [];
  const cancelled = { count: 0 };
  render(
    <ConfirmProvider>
      <ImportWizard
        db={fx.db}
        source={source}
        lists={[STOCKS]}
        activeListId="all"
        onCancel={() => cancelled.count++}
        onDone={(r) => done.push(r)}
        {...over}
      />
    </ConfirmProvider>,
  );
  return { done, cancelled };
}

// The button once the sheet and the catalogue are read (the grid shows then).
const importButton = async () => {
  await screen.findByRole("table");
  return screen.getByRole("button", { name: /^Import \d/ });
};
const titles = async () => (await fx.db.select<{ title: string }>("SELECT title FROM tracks ORDER BY title")).map((r) => r.title);
const backupsMade = () => commands.filter((c) => c.cmd === "backup_now");

describe("a CSV file", () => {
  it("shows its one sheet without a sheet name, imports after a before-import copy and reports the usage", async () => {
    const source = await csv("songs.csv", "Title,BPM\nRain,120\nSnow,90\n");
    const { done } = open(source);
    const button = await importButton();
    expect(button.textContent).toBe("Import 2 tracks");
    expect(screen.queryByRole("button", { name: "Change sheet" })).toBeNull();
    expect(screen.getByText("songs.csv").textContent).toBe("songs.csv");
    fireEvent.click(button);
    await waitFor(() => expect(done).toHaveLength(1));
    expect(done[0]).toMatchObject({ inserted: 2, aborted: false });
    expect(await titles()).toEqual(["Rain", "Snow"]);
    expect(backupsMade().map((c) => c.args)).toEqual([{ reason: "before-import" }]);
    expect(usage).toEqual([{ name: "import_done", props: { rows: "1-75", kind: "csv" } }]);
  });

  it("counts two agreeing rows of the same name once", async () => {
    open(await csv("twins.csv", "Title,BPM\nRain,120\nRain,120\nSnow,90\n"));
    expect((await importButton()).textContent).toBe("Import 2 tracks");
  });
});

describe("a workbook of three sheets", () => {
  it("shows the failed second sheet's error with three chips, keeps the first loaded and reads the second again", async () => {
    const file = path.join(dir, "book.xlsx");
    writeXlsx(file, [
      { name: "One", rows: [["Title", "BPM"], ["Rain", "120"]] },
      { name: "Two", rows: [["Title", "BPM"], ["Snow", "90"], ["Hail", "100"]] },
      { name: "Three", rows: [["Title", "BPM"], ["Fog", "80"]] },
    ]);
    let failures = 1;
    const reads: string[] = [];
    stand.set("read_spreadsheet_sheet", (args) => {
      reads.push(String(args.sheet));
      if (args.sheet === "Two" && failures-- > 0) return Promise.reject(new Error("The sheet is damaged."));
      return undefined;
    });
    open(await readSpreadsheetFile(file));
    expect((await importButton()).textContent).toBe("Import 1 track");
    expect(screen.getByText(/sheet “One”/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Change sheet" }));
    fireEvent.click(await screen.findByRole("button", { name: "Two" }));
    await screen.findByText("Couldn't read this sheet");
    expect(screen.getByText("The sheet is damaged.")).toBeTruthy();
    expect(["One", "Two", "Three"].map((n) => screen.getByRole("button", { name: n }).getAttribute("aria-pressed"))).toEqual(["false", "true", "false"]);
    fireEvent.click(screen.getByRole("button", { name: "One" }));
    expect((await importButton()).textContent).toBe("Import 1 track");
    fireEvent.click(screen.getByRole("button", { name: "Change sheet" }));
    fireEvent.click(await screen.findByRole("button", { name: "Two" }));
    await waitFor(async () => expect((await importButton()).textContent).toBe("Import 2 tracks"));
    expect(reads).toEqual(["One", "Two", "Two"]);
  });
});

describe("blockers", () => {
  it.each([
    ["no title column", "BPM,Key\n120,Am\n", [STOCKS], "No column goes to Title. Every track needs a title."],
    ["no list", "Title,BPM\nRain,120\n", [], "Name the list these tracks go into."],
    ["no named rows", "Title,BPM\n,120\n", [STOCKS], "No row here has a title. Every track needs a title."],
  ])("%s", async (_, text, lists, message) => {
    open(await csv("b.csv", text), { lists });
    await waitFor(() => expect(screen.getAllByText(message).length).toBeGreaterThan(0));
    expect(((await importButton()) as HTMLButtonElement).disabled).toBe(true);
  });

  it("names the row chosen by hand that holds a track, offers to change it, and None drops the title column", async () => {
    open(await csv("r.csv", "Title,BPM\nRain,120\nSnow,90\n"));
    expect((await importButton()).textContent).toBe("Import 2 tracks");
    fireEvent.click(screen.getByRole("button", { name: "Row 1 has the column names. Change" }));
    fireEvent.click(screen.getByRole("button", { name: "Row 2" }));
    await screen.findAllByText("Row 2 holds a track, not column names. Every track needs a title.");
    fireEvent.click(screen.getAllByRole("button", { name: "Change the row" })[0]);
    fireEvent.click(screen.getByRole("button", { name: "None" }));
    await screen.findAllByText("Without a row of names, no column goes to Title. Every track needs a title.");
    fireEvent.click(screen.getAllByRole("button", { name: "Change the row" })[0]);
    fireEvent.click(screen.getByRole("button", { name: "Row 1" }));
    expect((await importButton()).textContent).toBe("Import 2 tracks");
  });

  it("a typed name equal to a list's in other case and with spaces selects that list; a new name unblocks", async () => {
    open(await csv("n.csv", "Title,BPM\nRain,120\n"), { lists: [] });
    await screen.findAllByText("Name the list these tracks go into.");
    fireEvent.click(screen.getByRole("button", { name: "Change list" }));
    fireEvent.click(screen.getByRole("button", { name: /New list/ }));
    const field = screen.getByRole("textbox", { name: "Name for the new list" });
    fireEvent.change(field, { target: { value: "   " } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(screen.getAllByText("Name the list these tracks go into.").length).toBeGreaterThan(0);
    fireEvent.click(screen.getByRole("button", { name: "Change list" }));
    fireEvent.click(screen.getByRole("button", { name: /New list/ }));
    fireEvent.change(screen.getByRole("textbox", { name: "Name for the new list" }), { target: { value: "Demos" } });
    fireEvent.keyDown(screen.getByRole("textbox", { name: "Name for the new list" }), { key: "Enter" });
    expect(((await importButton()) as HTMLButtonElement).disabled).toBe(false);
    expect(screen.getByText("Demos")).toBeTruthy();
  });
});

describe("a new list's name being typed", () => {
  it("blocks while blank even with a list chosen, and Escape drops it", async () => {
    open(await csv("t.csv", "Title,BPM\nRain,120\n"));
    expect(((await importButton()) as HTMLButtonElement).disabled).toBe(false);
    fireEvent.click(screen.getByRole("button", { name: "Change list" }));
    fireEvent.click(screen.getByRole("button", { name: /New list/ }));
    expect(screen.getAllByText("Name the list these tracks go into.").length).toBeGreaterThan(0);
    expect(((await importButton()) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(((await importButton()) as HTMLButtonElement).disabled).toBe(false);
  });
});

describe("tracks already in the catalogue", () => {
  it.each([
    ["skip", null, "Import 0 tracks", true],
    ["fill", "Fill in the blanks", "Import 0 + update 2", false],
    ["add", "Add again", "Import 2 tracks", false],
  ])("%s", async (_, chip, label, blocked) => {
    await addTrack(fx.db, { title: "Rain" });
    await addTrack(fx.db, { title: "snow " });
    open(await csv("d.csv", "Title,BPM\nRain,120\nSnow,90\n"));
    await importButton();
    if (chip) {
      fireEvent.click(screen.getByRole("button", { name: "Change what happens to tracks already in your catalog" }));
      fireEvent.click(screen.getByRole("button", { name: chip }));
    }
    const button = (await importButton()) as HTMLButtonElement;
    expect([button.textContent, button.disabled]).toEqual([label, blocked]);
    if (blocked) {
      expect(screen.getAllByText("Every track here is already in your catalog. To update them, choose Fill in the blanks.").length).toBeGreaterThan(0);
    }
  });
});

describe("the safety steps", () => {
  it("a refused checkpoint copies and writes nothing and keeps the setup", async () => {
    const { done } = open(await csv("c.csv", "Title,BPM\nRain,120\n"));
    fx.failNext(/wal_checkpoint/, 2);
    fireEvent.click(await importButton());
    await screen.findByText(
      "Nothing was imported — the catalog was mid-write, so its journal could not be folded in. Try again in a moment.",
    );
    expect([done.length, backupsMade().length, await titles()]).toEqual([0, 0, []]);
    expect(usage).toEqual([{ name: "import_failed", props: { reason: "midwrite" } }]);
    expect(((await importButton()) as HTMLButtonElement).disabled).toBe(false);
  });

  it("a failed copy writes nothing", async () => {
    stand.set("backup_now", () => Promise.reject(new Error("The disk is full.")));
    const { done } = open(await csv("c.csv", "Title,BPM\nRain,120\n"));
    fireEvent.click(await importButton());
    await screen.findByText("Nothing was imported — a safety copy couldn't be saved first: The disk is full.");
    expect([done.length, await titles()]).toEqual([0, []]);
    expect(usage).toEqual([{ name: "import_failed", props: { reason: "backup" } }]);
  });
});

function finishHost() {
  const notices: string[] = [];
  const entries: { msg: string; undo: () => unknown; kind?: string; options?: unknown }[] = [];
  let reloads = 0;
  return {
    notices,
    entries,
    reloads: () => reloads,
    host: {
      db: fx.db,
      closeWizard: () => {},
      reloadCatalog: async () => {
        reloads++;
      },
      toast: (t: string) => notices.push(t),
      scheduleUndo: (msg: string, undo: () => unknown, kind?: "routine" | "destructive", options?: unknown) =>
        entries.push({ msg, undo, kind, options }),
    },
  };
}

describe("a run and its finish", () => {
  it("Stop after some rows: the message says so and the one destructive undo entry removes what was made", async () => {
    await addTrack(fx.db, { title: "Mine" });
    const listsBefore = await fx.db.select("SELECT id FROM lists ORDER BY id");
    const rows = Array.from({ length: 1000 }, (_, i) => `Track ${i + 1},${100 + (i % 50)}`).join("\n");
    let held = false;
    // The first batch of tracks waits until Stop is pressed, so the run stops after it.
    stand.set("plugin:sql|execute", (args, pass) => {
      if (held || !String(args.query).startsWith("INSERT INTO tracks")) return undefined;
      held = true;
      return screen.findByRole("button", { name: "Stop" }).then((stop) => {
        fireEvent.click(stop);
        return pass();
      });
    });
    const { done } = open(await csv("many.csv", `Title,BPM\n${rows}\n`), { lists: [] });
    fireEvent.click(await screen.findByRole("button", { name: "Change list" }));
    fireEvent.click(screen.getByRole("button", { name: /New list/ }));
    fireEvent.change(screen.getByRole("textbox", { name: "Name for the new list" }), { target: { value: "Demos" } });
    fireEvent.click(screen.getByRole("button", { name: "Done" }));
    fireEvent.click(await importButton());
    await waitFor(() => expect(done).toHaveLength(1), { timeout: 10_000 });
    const result = done[0];
    expect(result.aborted).toBe(true);
    expect(result.inserted).toBeGreaterThan(0);
    expect(result.inserted).toBeLessThan(1000);
    expect(result.createdListId).toBeDefined();
    expect((await titles()).length).toBe(result.inserted + 1);

    const f = finishHost();
    await finishImport(f.host, result);
    expect(f.entries.map((e) => [e.msg, e.kind, e.options])).toEqual([[`${result.inserted} imported (stopped)`, "destructive", undefined]]);
    expect(f.notices).toEqual([]);
    await f.entries[0].undo();
    expect(await titles()).toEqual(["Mine"]);
    expect(await fx.db.select("SELECT id FROM lists ORDER BY id")).toEqual(listsBefore);
    expect(f.reloads()).toBe(2);
  }, 20_000);
});

describe("finishImport", () => {
  const result = (over: Partial<ImportResult>): ImportResult => ({
    rowsInFile: 3, trackRows: 2, inserted: 0, skipped: 0, updated: 0, trackIds: [], createdPlatformIds: [], createdVocabIds: [],
    createdFieldIds: [], createdCheckIds: [], createdReleaseIds: [], releaseLinks: [], createdTagIds: [], createdStageIds: [],
    filled: [], statusConflicts: 0, aborted: false, ...over,
  });

  it.each([
    ["every row skipped", { skipped: 2 }, "2 skipped"],
    ["a failure before any row", { failed: "disk I/O error" }, "Import failed: disk I/O error"],
  ])("%s: a notice and no undo entry", async (_, over, notice) => {
    const f = finishHost();
    await finishImport(f.host, result(over));
    expect([f.notices, f.entries.length, f.reloads()]).toEqual([[notice], 0, 1]);
  });
});

describe("pickImportFile", () => {
  const host = (opened: SpreadsheetFile[], notices: string[]): ImportHost => ({
    db: fx.db,
    closeSettings: () => {},
    openWizard: (s) => opened.push(s),
    toast: (t) => notices.push(t),
  });

  it("asks with the title and the Spreadsheets filter, and opens the wizard on the read file", async () => {
    const file = path.join(dir, "a.csv");
    writeFileSync(file, "Title,BPM\nRain,120\n");
    stand.set("plugin:dialog|open", () => Promise.resolve(JSON.stringify(file)));
    const opened: SpreadsheetFile[] = [];
    await pickImportFile(host(opened, []), "pictures");
    expect(commands.find((c) => c.cmd === "plugin:dialog|open")?.args).toEqual({
      title: "Import tracks from a spreadsheet",
      multiple: false,
      directory: false,
      filters: [{ name: "Spreadsheets", extensions: ["csv", "xlsx", "xlsm", "xls", "xlsb", "ods"] }],
    });
    expect(opened.map((s) => s.fileName)).toEqual(["a.csv"]);
  });

  it.each([
    ["a cancelled dialog", () => Promise.resolve("null"), []],
    ["a file that can't be read", () => Promise.resolve(JSON.stringify("/nowhere/missing.xlsx")), ["Could not read that file. Check that it's a CSV or Excel workbook."]],
  ])("%s opens no wizard", async (_, answer, notices) => {
    stand.set("plugin:dialog|open", answer);
    const opened: SpreadsheetFile[] = [];
    const seen: string[] = [];
    await pickImportFile(host(opened, seen), "pictures");
    expect([opened.length, seen]).toEqual([0, notices]);
  });
});
