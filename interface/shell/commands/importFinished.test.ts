import { importFinished, importSummary, type ImportRun } from "./importFinished";

describe("import summary", () => {
  it.each([
    [{ inserted: 3, updated: 0, skipped: 0 }, "3 imported"],
    [{ inserted: 3, updated: 2, skipped: 1 }, "3 imported, 2 updated, 1 skipped"],
    [{ inserted: 0, updated: 0, skipped: 4 }, "4 skipped"],
    [{ inserted: 0, updated: 0, skipped: 0 }, "Nothing imported"],
    [{ inserted: 5, updated: 0, skipped: 0, error: "disk full" }, "5 imported — then it hit an error and stopped"],
    [{ inserted: 0, updated: 1, skipped: 0, aborted: true }, "1 updated (stopped)"],
  ])("%j reads %j", (run, text) => {
    expect(importSummary(run)).toBe(text);
  });
});

describe("import finished", () => {
  const run = (over: Partial<ImportRun>): ImportRun => ({ inserted: 0, updated: 0, skipped: 0, undo: vi.fn(async () => {}), ...over });
  const deps = () => ({ closeDialog: vi.fn(), reload: vi.fn(async () => {}), notice: vi.fn(), onScheduleUndo: vi.fn() });

  it.each([
    ["nothing changed", run({ skipped: 2 }), "2 skipped"],
    ["a failed run that changed nothing", run({ error: "the sheet is empty" }), "Import failed: the sheet is empty"],
  ])("pushes no undo entry when %s", async (_name, r, notice) => {
    const d = deps();
    await importFinished(r, d);
    expect(d.closeDialog).toHaveBeenCalled();
    expect(d.reload).toHaveBeenCalledTimes(1);
    expect(d.notice).toHaveBeenCalledWith(notice);
    expect(d.onScheduleUndo).not.toHaveBeenCalled();
  });

  it("pushes a destructive undo entry that reverses the run and reads the catalogue again", async () => {
    const d = deps();
    const r = run({ inserted: 2, updated: 1 });
    await importFinished(r, d);
    expect(d.notice).not.toHaveBeenCalled();
    const [msg, undo, kind] = d.onScheduleUndo.mock.calls[0];
    expect([msg, kind]).toEqual(["2 imported, 1 updated", "destructive"]);
    await undo();
    expect(r.undo).toHaveBeenCalledTimes(1);
    expect(d.reload).toHaveBeenCalledTimes(2);
  });
});
