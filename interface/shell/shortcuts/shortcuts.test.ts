import { matchShortcut, reloadShortcuts, shortcutLabel, storedShortcuts } from "./shortcuts";

function key(init: KeyboardEventInit & { target?: Element }): KeyboardEvent {
  const e = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
  (init.target ?? document.body).dispatchEvent(e);
  return e;
}

let field: HTMLInputElement;
beforeEach(() => {
  localStorage.clear();
  reloadShortcuts();
  document.body.innerHTML = "";
  field = document.createElement("input");
  document.body.appendChild(field);
});

describe("matchShortcut", () => {
  it.each([
    ["Ctrl+Z in a text field", { key: "z", code: "KeyZ", ctrlKey: true }, true, "undo"],
    ["Ctrl+A in a text field", { key: "a", code: "KeyA", ctrlKey: true }, true, null],
    ["Space in a text field", { key: " ", code: "Space" }, true, null],
    ["Tab in a text field", { key: "Tab", code: "Tab" }, true, null],
    ["Ctrl+Shift+= outside", { key: "+", code: "Equal", ctrlKey: true, shiftKey: true }, false, "zoom-in"],
    ["Ctrl with the keypad plus", { key: "+", code: "NumpadAdd", ctrlKey: true }, false, "zoom-in"],
    ["Ctrl+Z on a Russian layout", { key: "я", code: "KeyZ", ctrlKey: true }, false, "undo"],
    ["Ctrl+Y", { key: "y", code: "KeyY", ctrlKey: true }, false, "redo"],
    ["Ctrl+Shift+Z", { key: "Z", code: "KeyZ", ctrlKey: true, shiftKey: true }, false, "redo"],
  ])("%s gives %s", (_name, init, inField, expected) => {
    if (inField) field.focus();
    const e = key({ ...init, target: inField ? field : document.body });
    expect(matchShortcut(e)).toBe(expected);
  });

  it("keeps bare keys from commands while a dialog is open, but not Ctrl keys", () => {
    const dialog = document.createElement("div");
    dialog.setAttribute("role", "alertdialog");
    const button = document.createElement("button");
    dialog.appendChild(button);
    document.body.appendChild(dialog);
    button.focus();
    expect(matchShortcut(key({ key: " ", code: "Space", target: button }))).toBeNull();
    expect(matchShortcut(key({ key: "n", code: "KeyN", ctrlKey: true, target: button }))).toBe("new-track");
  });

  it("answers redo for Ctrl+Y only while redo keeps its default keys", () => {
    localStorage.setItem("kt.shortcuts", JSON.stringify({ redo: "⌘R" }));
    reloadShortcuts();
    expect(matchShortcut(key({ key: "y", code: "KeyY", ctrlKey: true }))).toBeNull();
    expect(matchShortcut(key({ key: "r", code: "KeyR", ctrlKey: true }))).toBe("redo");
  });

  it("matches only among the allowed commands", () => {
    const e = key({ key: "z", code: "KeyZ", ctrlKey: true });
    expect(matchShortcut(e, ["zoom-in"])).toBeNull();
  });
});

describe("stored shortcuts", () => {
  it.each([
    ['{"zoom-in": 5, "nonsense": "⌘K"}', {}],
    ["[1, 2]", {}],
    ["not json", {}],
    ['{"undo": null, "find": "⌘K"}', { undo: null, find: "⌘K" }],
  ])("%s reads as %j", (stored, expected) => {
    localStorage.setItem("kt.shortcuts", stored);
    expect(storedShortcuts()).toEqual(expected);
  });

  it("labels keys in the Windows words", () => {
    expect(shortcutLabel("⇧⌘Z")).toBe("Ctrl + Shift + Z");
    expect(shortcutLabel("⌘=")).toBe("Ctrl + +");
    expect(shortcutLabel("⌘⌫")).toBe("Ctrl + Backspace");
  });
});
