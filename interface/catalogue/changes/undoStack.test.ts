import { UndoStack, type UndoEntry } from "./undoStack";

const entry = (msg: string, log: string[], redoable = true): UndoEntry => ({
  msg,
  undo: () => void log.push(`undo ${msg}`),
  redo: redoable ? () => void log.push(`redo ${msg}`) : undefined,
});

describe("UndoStack", () => {
  it("keeps the newest 100 entries", async () => {
    const stack = new UndoStack();
    const log: string[] = [];
    for (let k = 1; k <= 101; k++) stack.push(entry(String(k), log));
    for (let k = 0; k < 100; k++) expect(await stack.undo()).not.toBeNull();
    expect(await stack.undo()).toBeNull();
    expect(log[0]).toBe("undo 101");
    expect(log[99]).toBe("undo 2");
  });

  it("redoes what was undone until a new change is pushed", async () => {
    const stack = new UndoStack();
    const log: string[] = [];
    stack.push(entry("a", log));
    stack.push(entry("b", log));
    await stack.undo();
    await stack.undo();
    expect((await stack.redo())?.msg).toBe("a");
    expect(stack.canRedo).toBe(true);
    stack.push(entry("c", log));
    expect(stack.canRedo).toBe(false);
    expect(await stack.redo()).toBeNull();
    expect(log).toEqual(["undo b", "undo a", "redo a"]);
  });

  it("an entry without redo can't be redone, and undoing it clears the redo history", async () => {
    const stack = new UndoStack();
    const log: string[] = [];
    stack.push(entry("plain", log, false));
    stack.push(entry("b", log));
    await stack.undo();
    expect(stack.canRedo).toBe(true);
    await stack.undo();
    expect(stack.canRedo).toBe(false);
    expect(await stack.redo()).toBeNull();
  });

  it("a failed undo keeps the entry for another try; a failed redo keeps it for redo", async () => {
    const stack = new UndoStack();
    let fail = true;
    stack.push({
      msg: "x",
      undo: async () => {
        if (fail) throw new Error("locked");
      },
      redo: async () => {
        if (fail) throw new Error("still locked");
      },
    });
    await expect(stack.undo()).rejects.toThrow("locked");
    expect(stack.canUndo).toBe(true);
    fail = false;
    expect((await stack.undo())?.msg).toBe("x");
    fail = true;
    await expect(stack.redo()).rejects.toThrow("still locked");
    expect(stack.canRedo).toBe(true);
  });

  it("runs steps one at a time", async () => {
    const stack = new UndoStack();
    const log: string[] = [];
    const slow = (msg: string): UndoEntry => ({
      msg,
      undo: () => new Promise<void>((r) => setTimeout(() => (log.push(msg), r()), msg === "a" ? 5 : 20)),
    });
    stack.push(slow("a"));
    stack.push(slow("b"));
    await Promise.all([stack.undo(), stack.undo()]);
    expect(log).toEqual(["b", "a"]);
  });
});
