// The named commands that keys start, their default keys, the user's stored changes
// (kt.shortcuts, per computer) and the translation of a key press into a command.
//
// Key notation: modifier symbols in the order ⌃ ⌥ ⇧ ⌘, then one key name. In the Windows
// form "⌘" is Ctrl, "⌥" Alt and "⇧" Shift. The shortcut editor of the settings writes the
// stored changes; this module reads them and matches presses against them.

import { isWindows } from "../../lib/platform";
import { translate } from "../texts";

export type CommandGroup = "Go to" | "Window" | "Tracks" | "In progress" | "Catalog" | "Player";

export interface Command {
  id: string;
  label: string;
  keys: string | null;
  group: CommandGroup;
  // Also works while the focus is in a text field.
  typing: boolean;
}

const table: [string, string, string | null, CommandGroup, boolean][] = [
  ["new-track", "Add track", "⌘N", "Go to", true],
  ["find", "Search tracks", "⌘F", "Go to", true],
  ["settings", "Settings", "⌘,", "Go to", true],
  ["in-progress", "In progress", "⌘1", "Go to", true],
  ["full-catalog", "Full catalog", "⌘2", "Go to", true],
  ["insights", "Insights", "⌘3", "Go to", true],
  ["duplicates", "Duplicate names", null, "Go to", true],
  ["sidebar-tab", "Sidebar — open and put away", "Tab", "Window", false],
  ["panel-tab", "Track panel — open and put away", "⇧Tab", "Window", false],
  ["sidebar", "Collapse sidebar", "⌘\\", "Window", true],
  ["panel", "Details panel", "⌘.", "Window", true],
  ["columns", "Columns", null, "Window", true],
  ["focus-window", "Focus window", null, "Window", true],
  ["fill-window", "Fill window", null, "Window", true],
  ["zoom-in", "Interface bigger", "⌘=", "Window", true],
  ["zoom-out", "Interface smaller", "⌘-", "Window", true],
  ["zoom-reset", "Interface actual size", "⌘0", "Window", true],
  ["select-all", "Select all visible", "⌘A", "Tracks", false],
  ["duplicate", "Duplicate track", "⌘D", "Tracks", false],
  ["delete", "Delete track", "⌘⌫", "Tracks", false],
  ["stage-next", "Move to next stage", "⇧⌘→", "In progress", false],
  ["stage-prev", "Move to previous stage", "⇧⌘←", "In progress", false],
  ["card-up", "Move up", "⇧⌘↑", "In progress", false],
  ["card-down", "Move down", "⇧⌘↓", "In progress", false],
  ["undo", "Undo", "⌘Z", "Tracks", true],
  ["redo", "Redo", "⇧⌘Z", "Tracks", true],
  ["new-list", "New list", null, "Catalog", true],
  ["import", "Import spreadsheet", null, "Catalog", true],
  ["add-folder", "Add tracks from folder", null, "Catalog", true],
  ["export", "Export", null, "Catalog", true],
  ["backup", "Back up now", null, "Catalog", true],
  ["play-pause", "Play and pause", "Space", "Player", false],
  ["seek-back", "Back 5 seconds", "←", "Player", false],
  ["seek-forward", "Forward 5 seconds", "→", "Player", false],
  ["next-version", "Next version", "⌥↓", "Player", false],
  ["prev-version", "Previous version", "⌥↑", "Player", false],
  ["next-track", "Next track", "⌘↓", "Player", false],
  ["prev-track", "Previous track", "⌘↑", "Player", false],
  ["hide-player", "Hide and show the player", "⌥⌘P", "Player", true],
];

export const commands: readonly Command[] = table.map(([id, label, keys, group, typing]) => ({
  id,
  label: translate(label),
  keys,
  group,
  typing,
}));

const byId = new Map(commands.map((c) => [c.id, c]));

const STORE_KEY = "kt.shortcuts";

// The stored changes: unknown ids and values that are neither text nor null are dropped.
export function storedShortcuts(): Record<string, string | null> {
  let parsed: unknown;
  try {
    parsed = JSON.parse(localStorage.getItem(STORE_KEY) ?? "{}");
  } catch {
    return {};
  }
  if (!parsed || typeof parsed !== "object" || Array.isArray(parsed)) return {};
  const out: Record<string, string | null> = {};
  for (const [id, value] of Object.entries(parsed as Record<string, unknown>)) {
    if (byId.has(id) && (typeof value === "string" || value === null)) out[id] = value;
  }
  return out;
}

let current: Map<string, string | null> | null = null;
let recording = false;
const listeners = new Set<() => void>();

const keysFrom = (stored: Record<string, string | null>) =>
  new Map(commands.map((c) => [c.id, c.id in stored ? stored[c.id] : c.keys]));

export function currentShortcuts(): Map<string, string | null> {
  if (!current) current = keysFrom(storedShortcuts());
  return current;
}

function notify(): void {
  for (const l of [...listeners]) l();
}

// Forgets the cached keys; the next read takes the stored changes again.
export function reloadShortcuts(): void {
  current = null;
  notify();
}

// Stores the changes and puts them in force. The keys in force are built from the object
// itself, not read back: when storage refuses the write, the new keys still hold until the
// window reloads.
function store(changes: Record<string, string | null>): void {
  try {
    localStorage.setItem(STORE_KEY, JSON.stringify(changes));
  } catch {
    /* kept for this run only */
  }
  current = keysFrom(changes);
  notify();
}

// Binds keys to a command (null unbinds it). Another command holding the same keys loses
// them; only differences from the defaults are kept.
export function bindShortcut(id: string, keys: string | null): void {
  if (!byId.has(id)) return;
  const changes = storedShortcuts();
  const now = currentShortcuts();
  if (keys !== null) {
    for (const c of commands) if (c.id !== id && now.get(c.id) === keys) changes[c.id] = null;
  }
  changes[id] = keys;
  for (const [other, value] of Object.entries(changes)) {
    if (byId.get(other)?.keys === value) delete changes[other];
  }
  store(changes);
}

export function resetShortcuts(): void {
  store({});
}

export function shortcutChanged(id: string): boolean {
  return currentShortcuts().get(id) !== (byId.get(id)?.keys ?? null);
}

export type ShortcutCheck =
  | { ok: true }
  | { ok: false; reason: "bare" | "reserved"; message: string }
  | { ok: false; reason: "taken"; other: string; message: string };

// Keys the system keeps for itself, with what they do there.
const RESERVED: Record<string, string> = {
  "⌘C": "copy",
  "⌘V": "paste",
  "⌘X": "cut",
  "⌥F4": "close the window",
  "⌥Tab": "switch windows",
};

// Keys that may stand alone: they type nothing into a field.
const BARE_ALLOWED = /^(Tab|Space|←|→|F([1-9]|1[0-2]))$/;

// Whether keys may be bound to a command, and why not.
export function checkShortcut(id: string, keys: string): ShortcutCheck {
  if (!hasCommandModifier(keys) && !BARE_ALLOWED.test(keys.replace(/^⇧/, ""))) {
    return { ok: false, reason: "bare", message: translate("Add Ctrl or Alt. A single key would type into fields.") };
  }
  const what = RESERVED[keys];
  if (what) {
    return {
      ok: false,
      reason: "reserved",
      message: translate("{keys} is {what}. Pick other keys.", { keys: shortcutLabel(keys), what: translate(what) }),
    };
  }
  const now = currentShortcuts();
  const other = commands.find((c) => c.id !== id && now.get(c.id) === keys);
  if (other) {
    return {
      ok: false,
      reason: "taken",
      other: other.id,
      message: translate("{keys} is used by {label}.", { keys: shortcutLabel(keys), label: other.label }),
    };
  }
  return { ok: true };
}

export function commandById(id: string): Command | undefined {
  return byId.get(id);
}

export function onShortcutsChange(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

export function setRecording(on: boolean): void {
  recording = on;
  notify();
}

export function isRecording(): boolean {
  return recording;
}

export function keysOf(id: string): string | null {
  return currentShortcuts().get(id) ?? null;
}

// ---- key names ----

const CODE_NAMES: Record<string, string> = {
  Equal: "=",
  Minus: "-",
  Comma: ",",
  Period: ".",
  Slash: "/",
  Backslash: "\\",
  BracketLeft: "[",
  BracketRight: "]",
  Semicolon: ";",
  Quote: "'",
  Backquote: "`",
  Backspace: "⌫",
  Delete: "⌦",
  Enter: "↵",
  NumpadEnter: "↵",
  Tab: "Tab",
  Space: "Space",
  Escape: "Esc",
  ArrowUp: "↑",
  ArrowDown: "↓",
  ArrowLeft: "←",
  ArrowRight: "→",
  Home: "Home",
  End: "End",
  PageUp: "Page Up",
  PageDown: "Page Down",
  NumpadAdd: "=",
  NumpadSubtract: "-",
};

const KEY_NAMES: Record<string, string> = {
  Backspace: "⌫",
  Delete: "⌦",
  Enter: "↵",
  Tab: "Tab",
  " ": "Space",
  Escape: "Esc",
  ArrowUp: "↑",
  ArrowDown: "↓",
  ArrowLeft: "←",
  ArrowRight: "→",
  Home: "Home",
  End: "End",
  PageUp: "Page Up",
  PageDown: "Page Down",
};

export function nameFromCode(code: string | undefined): string | null {
  if (!code) return null;
  let m = /^Key([A-Z])$/.exec(code);
  if (m) return m[1];
  m = /^(?:Digit|Numpad)([0-9])$/.exec(code);
  if (m) return m[1];
  if (/^F([1-9]|1[0-2])$/.test(code)) return code;
  return CODE_NAMES[code] ?? null;
}

export function nameFromKey(key: string | undefined): string | null {
  if (!key || key === "Dead" || key === "Unidentified") return null;
  if (key === "+") return "=";
  if (key === "_" || key === "−") return "-";
  if (KEY_NAMES[key]) return KEY_NAMES[key];
  if (/^F([1-9]|1[0-2])$/.test(key)) return key;
  if ([...key].length === 1) return key.toUpperCase();
  return null;
}

const MODIFIER_CODE = /^(Shift|Control|Alt|Meta|OS|CapsLock|Fn)/;

function modifierSymbols(e: KeyboardEvent, withShift = e.shiftKey): string {
  // Windows form: Ctrl is ⌘, Alt ⌥, Shift ⇧; the Windows key plays no part.
  const mac = !isWindows();
  return (
    (mac && e.ctrlKey ? "⌃" : "") +
    (e.altKey ? "⌥" : "") +
    (withShift ? "⇧" : "") +
    ((mac ? e.metaKey : e.ctrlKey) ? "⌘" : "")
  );
}

// The combination of a press as the shortcut editor records it; null for a modifier alone
// or a key that cannot be named.
export function keyCombination(e: KeyboardEvent): string | null {
  if (MODIFIER_CODE.test(e.code ?? "") || ["Shift", "Control", "Alt", "Meta"].includes(e.key)) return null;
  const name = nameFromCode(e.code) ?? nameFromKey(e.key);
  return name ? modifierSymbols(e) + name : null;
}

function candidates(e: KeyboardEvent): string[] {
  const names: string[] = [];
  const fromCode = nameFromCode(e.code);
  const fromKey = nameFromKey(e.key);
  if (fromCode) names.push(fromCode);
  if (fromKey && fromKey !== fromCode) names.push(fromKey);
  const out = names.map((n) => modifierSymbols(e) + n);
  // Ctrl with the plus key needs Shift on many layouts; it still means ⌘=.
  if (e.shiftKey && names.includes("=")) out.push(modifierSymbols(e, false) + "=");
  return out;
}

// A text area, editable content, or an input that takes typing.
export function isTypingTarget(el: EventTarget | Element | null): boolean {
  if (!(el instanceof HTMLElement)) return false;
  if (el instanceof HTMLTextAreaElement || el.isContentEditable) return true;
  const editable = el.getAttribute("contenteditable");
  if (editable === "" || editable === "true" || editable === "plaintext-only") return true;
  if (el instanceof HTMLInputElement) {
    return !["checkbox", "radio", "range", "button", "submit"].includes(el.type);
  }
  return false;
}

function popupOpen(): boolean {
  return document.querySelector('[role="dialog"], [role="alertdialog"], [role="menu"]') !== null;
}

const hasCommandModifier = (keys: string) => /[⌘⌃⌥]/.test(keys);

function focusOf(e: KeyboardEvent): EventTarget | null {
  return e.target instanceof Element && e.target !== document.body ? e.target : document.activeElement;
}

export function matchShortcut(e: KeyboardEvent, allowed?: readonly string[]): string | null {
  if (recording) return null;
  const keys = currentShortcuts();
  const ids = allowed ?? commands.map((c) => c.id);
  const typing = isTypingTarget(focusOf(e));
  for (const combo of candidates(e)) {
    for (const id of ids) {
      if (keys.get(id) !== combo) continue;
      if (!hasCommandModifier(combo) && (typing || popupOpen())) return null;
      if (typing && !byId.get(id)?.typing) return null;
      return id;
    }
  }
  // Ctrl+Y is redo too, while redo keeps its own default keys.
  const redo = byId.get("redo")!;
  if (
    keys.get("redo") === redo.keys &&
    ids.includes("redo") &&
    e.ctrlKey &&
    !e.shiftKey &&
    !e.altKey &&
    (e.code === "KeyY" || e.key.toLowerCase() === "y")
  ) {
    return "redo";
  }
  return null;
}

// The first of `ids` whose keys equal one of the press's combinations; no typing or
// dialog rules.
export function matchAmong(e: KeyboardEvent, ids: readonly string[]): string | null {
  if (recording) return null;
  const keys = currentShortcuts();
  for (const combo of candidates(e)) {
    for (const id of ids) if (keys.get(id) === combo) return id;
  }
  return null;
}

// ---- repeat guard ----

const THROTTLE_MS = 350;
const lastRun = new Map<string, number>();

// Runs the action unless the same command ran less than 350 ms ago. Ignored attempts do
// not extend the interval.
export function throttleCommand(id: string, action: () => void): boolean {
  const now = performance.now();
  const last = lastRun.get(id);
  if (last !== undefined && now - last < THROTTLE_MS) return false;
  lastRun.set(id, now);
  action();
  return true;
}

export function resetThrottleForTests(): void {
  lastRun.clear();
}

// ---- labels ----

const KEY_WORDS: Record<string, string> = { "=": "+", "-": "−", "⌫": "Backspace", "⌦": "Delete", "↵": "Enter" };

export function shortcutParts(keys: string): string[] {
  const mods = new Set<string>();
  let i = 0;
  const chars = [...keys];
  while (i < chars.length - 1 && "⌃⌥⇧⌘".includes(chars[i])) {
    mods.add(chars[i] === "⌘" || chars[i] === "⌃" ? "Ctrl" : chars[i] === "⌥" ? "Alt" : "Shift");
    i++;
  }
  const key = chars.slice(i).join("");
  const words = ["Ctrl", "Alt", "Shift"].filter((w) => mods.has(w));
  return [...words, KEY_WORDS[key] ?? key];
}

export function shortcutLabel(keys: string): string {
  return shortcutParts(keys).join(" + ");
}

export function keysLabelOf(id: string): string | null {
  const keys = keysOf(id);
  return keys ? shortcutLabel(keys) : null;
}
