import { FieldHistory, watchFieldHistory } from "./fieldHistory";
import { UndoScheduler } from "./undoScheduler";
import { makeWriteQueue } from "./writeQueue";

afterEach(() => vi.useRealTimers());

function setup() {
  const notices: string[] = [];
  const usage: string[] = [];
  const queue = makeWriteQueue();
  const scheduler = new UndoScheduler({ queue, notice: (t) => notices.push(t), recordUsage: (n) => usage.push(n) });
  return { scheduler, notices, usage, queue };
}

describe("undo and redo requests", () => {
  it("say what was undone and redone, or that there was nothing", async () => {
    const { scheduler, notices, usage } = setup();
    const log: string[] = [];
    await scheduler.requestUndo();
    scheduler.schedule("Deleted 2 tracks. ", () => void log.push("undo"), "destructive", { redo: () => void log.push("redo") });
    await scheduler.requestUndo();
    await scheduler.requestRedo();
    await scheduler.requestRedo();
    expect(log).toEqual(["undo", "redo"]);
    expect(notices).toEqual(["Nothing to undo.", "Undone: Deleted 2 tracks.", "Redone: Deleted 2 tracks.", "Nothing to redo."]);
    expect(usage).toEqual(["undo", "undo", "redo", "redo"]);
  });

  it("forget both histories and the card once the catalogue is emptied", async () => {
    const { scheduler, notices } = setup();
    const log: string[] = [];
    scheduler.schedule("Renamed", () => void log.push("undo a"), "routine", { redo: () => void log.push("redo a") });
    scheduler.schedule("Moved", () => void log.push("undo b"), "routine", { redo: () => void log.push("redo b") });
    await scheduler.requestUndo();
    scheduler.schedule("Tagged", () => void log.push("undo c"));
    expect(scheduler.getState().card).not.toBeNull();
    scheduler.forgetAll();
    expect(scheduler.getState().card).toBeNull();
    await scheduler.requestUndo();
    await scheduler.requestRedo();
    expect(log).toEqual(["undo b"]);
    expect(notices.slice(-2)).toEqual(["Nothing to undo.", "Nothing to redo."]);
  });

  it("use the entry's own texts, calling the undo text when it is an action", async () => {
    const { scheduler, notices } = setup();
    let n = 0;
    scheduler.schedule("Moved", () => undefined, "routine", { quiet: true, undoText: () => `put back ${++n}`, redo: () => undefined, redoText: "Moved again." });
    await scheduler.requestUndo();
    await scheduler.requestRedo();
    expect(notices).toEqual(["put back 1", "Moved again."]);
  });

  it("report a failure with its error and keep the entry for another try", async () => {
    const { scheduler, notices } = setup();
    let fail = true;
    scheduler.schedule("Set Live", () => {
      if (fail) throw new Error("database is locked");
    });
    await scheduler.requestUndo();
    fail = false;
    await scheduler.requestUndo();
    expect(notices).toEqual(["Couldn’t undo — database is locked", "Undone: Set Live."]);
    scheduler.schedule("Again", () => undefined, "routine", { redo: () => Promise.reject("gone") });
    await scheduler.requestUndo();
    await scheduler.requestRedo();
    expect(notices[3]).toBe("Couldn’t redo — gone");
  });

  it("wait for the changes queued before them", async () => {
    const { scheduler, queue } = setup();
    const log: string[] = [];
    scheduler.schedule("Edit", () => void log.push("undo"));
    const edit = queue.run(() => new Promise<void>((r) => setTimeout(() => (log.push("edit"), r()), 20)));
    await Promise.all([scheduler.requestUndo(), edit]);
    expect(log).toEqual(["edit", "undo"]);
  });
});

describe("the countdown card", () => {
  it("counts a routine card down from 6 and a destructive one from 12, and a quiet entry shows none", async () => {
    vi.useFakeTimers();
    const { scheduler, notices } = setup();
    scheduler.schedule("Quiet", () => undefined, "routine", { quiet: true });
    expect(scheduler.getState().card).toBeNull();
    scheduler.schedule("Routine", () => undefined);
    expect(scheduler.getState().card).toMatchObject({ msg: "Routine", total: 6, left: 6 });
    vi.advanceTimersByTime(5000);
    expect(scheduler.getState().card?.left).toBe(1);
    vi.advanceTimersByTime(1000);
    expect(scheduler.getState().card).toBeNull();
    scheduler.schedule("Destructive", () => undefined, "destructive");
    vi.advanceTimersByTime(11_000);
    expect(scheduler.getState().card?.left).toBe(1);
    vi.advanceTimersByTime(1000);
    expect(scheduler.getState().card).toBeNull();
    // The quiet entry is still there to undo, under the other two.
    await scheduler.requestUndo();
    await scheduler.requestUndo();
    await scheduler.requestUndo();
    expect(notices).toEqual(["Undone: Destructive.", "Undone: Routine.", "Undone: Quiet."]);
  });

  it("stands still while paused, and a new card replaces the old one and clears the pause", () => {
    vi.useFakeTimers();
    const { scheduler } = setup();
    scheduler.schedule("First", () => undefined);
    const firstId = scheduler.getState().card?.id;
    vi.advanceTimersByTime(2000);
    scheduler.setPaused(true);
    vi.advanceTimersByTime(10_000);
    expect(scheduler.getState()).toMatchObject({ card: { left: 4 }, paused: true });
    scheduler.setPaused(false);
    vi.advanceTimersByTime(1000);
    expect(scheduler.getState().card?.left).toBe(3);
    scheduler.setPaused(true);
    scheduler.schedule("Second", () => undefined, "destructive");
    expect(scheduler.getState()).toMatchObject({ card: { msg: "Second", left: 12 }, paused: false });
    expect(scheduler.getState().card?.id).not.toBe(firstId);
  });

  it.each<[string, number]>([
    ["half a second", 500],
    ["a second and a half", 1500],
    ["a moment", 1],
  ])("gives a card that replaces one pushed %s before its own full countdown", (_, gap) => {
    vi.useFakeTimers();
    const { scheduler } = setup();
    scheduler.schedule("First", () => undefined);
    vi.advanceTimersByTime(gap);
    scheduler.schedule("Second", () => undefined);
    vi.advanceTimersByTime(999);
    expect(scheduler.getState().card).toMatchObject({ msg: "Second", left: 6 });
    vi.advanceTimersByTime(1);
    expect(scheduler.getState().card?.left).toBe(5);
    vi.advanceTimersByTime(4999);
    expect(scheduler.getState().card).toMatchObject({ msg: "Second", left: 1 });
    vi.advanceTimersByTime(1);
    expect(scheduler.getState().card).toBeNull();
  });

  it("goes on an undo request, which clears the pause; a redo leaves the pause alone", async () => {
    const { scheduler } = setup();
    scheduler.schedule("A", () => undefined, "routine", { redo: () => undefined });
    scheduler.setPaused(true);
    const undo = scheduler.requestUndo();
    expect(scheduler.getState()).toEqual({ card: null, paused: false });
    await undo;
    scheduler.schedule("B", () => undefined);
    scheduler.setPaused(true);
    await scheduler.requestRedo();
    expect(scheduler.getState()).toEqual({ card: null, paused: true });
  });
});

describe("undo shortcuts between a text field and the catalogue", () => {
  let stop: () => void;
  let input: HTMLInputElement;
  let exec: ReturnType<typeof vi.fn>;
  const type = (text: string) => {
    input.dispatchEvent(new InputEvent("beforeinput", { inputType: "insertText", bubbles: true }));
    input.value += text;
    input.dispatchEvent(new InputEvent("input", { inputType: "insertText", bubbles: true }));
  };
  const fieldStep = (inputType: "historyUndo" | "historyRedo", value: string) => {
    input.dispatchEvent(new InputEvent("beforeinput", { inputType, bubbles: true }));
    input.value = value;
    input.dispatchEvent(new InputEvent("input", { inputType, bubbles: true }));
  };

  beforeEach(() => {
    exec = vi.fn(() => true);
    document.execCommand = exec as unknown as typeof document.execCommand;
    input = document.createElement("input");
    input.value = "Night";
    document.body.append(input);
  });
  afterEach(() => {
    stop?.();
    input.remove();
  });

  it("gives the step to the field while its typing is there, then to the catalogue", async () => {
    const { scheduler, notices } = setup();
    stop = watchFieldHistory(document, scheduler.fieldHistory);
    scheduler.schedule("Renamed the list", () => undefined);
    input.focus();
    expect(scheduler.shortcut("undo")).toBe("catalog");
    await new Promise((r) => setTimeout(r, 0));
    expect(notices).toEqual(["Undone: Renamed the list."]);

    scheduler.schedule("Set Live", () => undefined);
    type(" Drive");
    expect(scheduler.shortcut("undo")).toBe("field");
    expect(exec).toHaveBeenCalledWith("undo");
    fieldStep("historyUndo", "Night");
    // Back at the value before the typing: the catalogue's turn. A redo is still the field's.
    expect(scheduler.shortcut("redo")).toBe("field");
    expect(scheduler.shortcut("undo")).toBe("catalog");
    await new Promise((r) => setTimeout(r, 0));
    expect(notices[1]).toBe("Undone: Set Live.");
    // After the catalogue stepped, the field's redo no longer takes the shortcut.
    expect(scheduler.shortcut("redo")).toBe("catalog");
  });

  it("starts afresh on another field and never routes to a button", () => {
    const history = new FieldHistory();
    stop = watchFieldHistory(document, history);
    input.focus();
    type("x");
    expect(history.fieldTakes(input, "undo", input.value)).toBe(true);
    const other = document.createElement("textarea");
    document.body.append(other);
    other.focus();
    input.focus();
    expect(history.fieldTakes(input, "undo", input.value)).toBe(false);
    const button = document.createElement("input");
    button.type = "checkbox";
    expect(history.fieldTakes(button, "undo", "")).toBe(false);
    other.remove();
  });
});
