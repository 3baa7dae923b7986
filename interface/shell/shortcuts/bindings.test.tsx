import { act, fireEvent, render, screen } from "@testing-library/react";
import {
  bindShortcut,
  checkShortcut,
  currentShortcuts,
  keysOf,
  matchShortcut,
  reloadShortcuts,
  resetShortcuts,
  shortcutChanged,
} from "./shortcuts";
import { KeyCaps } from "./KeyCaps";
import { ShortcutsSettings } from "./ShortcutsSettings";

const stored = () => JSON.parse(localStorage.getItem("kt.shortcuts") ?? "null");

beforeEach(() => {
  localStorage.clear();
  reloadShortcuts();
});

describe("binding keys", () => {
  it("takes keys from the command that had them and keeps only differences from the defaults", () => {
    bindShortcut("new-list", "⌘D");
    expect(stored()).toEqual({ "new-list": "⌘D", duplicate: null });
    expect(keysOf("duplicate")).toBeNull();

    bindShortcut("new-track", "⌘K");
    bindShortcut("new-track", "⌘N");
    expect(stored()).toEqual({ "new-list": "⌘D", duplicate: null });

    bindShortcut("new-list", null);
    bindShortcut("duplicate", "⌘D");
    expect(stored()).toEqual({});
  });

  it("keeps new keys in force when storage refuses the write", () => {
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    try {
      bindShortcut("undo", "⌘U");
      expect(keysOf("undo")).toBe("⌘U");
      expect(shortcutChanged("undo")).toBe(true);
    } finally {
      setItem.mockRestore();
    }
  });

  it("resets to an empty object and tells listeners", () => {
    bindShortcut("find", "⌘K");
    resetShortcuts();
    expect(stored()).toEqual({});
    expect(currentShortcuts().get("find")).toBe("⌘F");
  });

  it.each([
    ["F5 alone", "new-list", "F5", { ok: true }],
    ["Q alone", "new-list", "Q", { reason: "bare", message: "Add Ctrl or Alt. A single key would type into fields." }],
    ["Shift and Q", "new-list", "⇧Q", { reason: "bare" }],
    ["Tab alone", "new-list", "Tab", { reason: "taken", other: "sidebar-tab" }],
    ["Ctrl + C", "new-list", "⌘C", { reason: "reserved", message: "Ctrl + C is copy. Pick other keys." }],
    ["Alt + F4", "new-list", "⌥F4", { reason: "reserved", message: "Alt + F4 is close the window. Pick other keys." }],
    ["Ctrl + D", "new-list", "⌘D", { reason: "taken", other: "duplicate", message: "Ctrl + D is used by Duplicate track." }],
    ["its own keys", "undo", "⌘Z", { ok: true }],
  ])("checks %s", (_name, id, keys, expected) => {
    expect(checkShortcut(id, keys)).toMatchObject(expected);
  });

  it("lets a rebound key run its command and frees the old one", () => {
    bindShortcut("new-list", "⌘D");
    const e = new KeyboardEvent("keydown", { key: "d", code: "KeyD", ctrlKey: true });
    expect(matchShortcut(e)).toBe("new-list");
  });
});

describe("KeyCaps", () => {
  it.each([
    ["⇧⌘↑", "Ctrl + Shift + ↑", "270"],
    ["⌥↓", "Alt + ↓", "90"],
    ["←", "←", "180"],
    ["⇧⌘→", "Ctrl + Shift + →", "0"],
  ])("draws %s with the arrow turned", (keys, name, turn) => {
    render(<KeyCaps keys={keys} />);
    const caps = screen.getByRole("img", { name });
    expect([...caps.querySelectorAll(".kc")].pop()?.getAttribute("data-turn")).toBe(turn);
  });
});

describe("ShortcutsSettings", () => {
  const press = (init: KeyboardEventInit) => fireEvent.keyDown(window, init);

  it("records new keys for a row, asks before taking another command's keys, and replaces", async () => {
    render(<ShortcutsSettings askConfirm={async () => true} />);
    fireEvent.click(screen.getByRole("button", { name: "New list: no keys. Add keys" }));
    expect(screen.getByText("Press new keys")).toBeTruthy();
    // No command runs while a row records.
    expect(matchShortcut(new KeyboardEvent("keydown", { key: "n", code: "KeyN", ctrlKey: true }))).toBeNull();
    press({ key: "Control", code: "ControlLeft", ctrlKey: true });
    expect(screen.getByRole("img", { name: "Ctrl" })).toBeTruthy();
    press({ key: "d", code: "KeyD", ctrlKey: true });
    expect(screen.getByRole("alert").textContent).toContain("Ctrl + D is used by Duplicate track.");
    fireEvent.click(screen.getByRole("button", { name: "Replace" }));
    expect(stored()).toEqual({ "new-list": "⌘D", duplicate: null });
    expect(screen.getByRole("button", { name: "Duplicate track: no keys. Add keys" })).toBeTruthy();
  });

  it("refuses a bare key with Try again, and Escape stops recording with the focus back on the row", () => {
    render(<ShortcutsSettings askConfirm={async () => true} />);
    fireEvent.click(screen.getByRole("button", { name: "Export: no keys. Add keys" }));
    press({ key: "q", code: "KeyQ" });
    expect(screen.getByRole("alert").textContent).toContain("Add Ctrl or Alt.");
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(screen.getByText("Press new keys")).toBeTruthy();
    press({ key: "Escape", code: "Escape" });
    expect(screen.queryByText("Press new keys")).toBeNull();
    expect(stored()).toBeNull();
  });

  it("puts back a row's default and resets all after the question", async () => {
    bindShortcut("find", "⌘K");
    bindShortcut("undo", null);
    let asked = "";
    render(<ShortcutsSettings askConfirm={async (q) => ((asked = q.title), true)} />);
    const back = screen.getByRole("button", { name: "Put back the default keys for Search tracks" });
    expect(back.getAttribute("title")).toBe("Back to Ctrl + F");
    fireEvent.click(back);
    expect(keysOf("find")).toBe("⌘F");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Reset all" })));
    expect(asked).toBe("Reset all shortcuts?");
    expect(stored()).toEqual({});
    expect(screen.queryByRole("button", { name: "Reset all" })).toBeNull();
  });

  it("stops recording on a press outside the row and when the tab goes", () => {
    const { unmount } = render(<ShortcutsSettings askConfirm={async () => true} />);
    fireEvent.click(screen.getByRole("button", { name: "Undo: Ctrl + Z. Change" }));
    expect(screen.getByRole("button", { name: "Remove" })).toBeTruthy();
    fireEvent.mouseDown(document.body);
    expect(screen.queryByText("Press new keys")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Undo: Ctrl + Z. Change" }));
    unmount();
    expect(matchShortcut(new KeyboardEvent("keydown", { key: "z", code: "KeyZ", ctrlKey: true }))).toBe("undo");
  });
});
