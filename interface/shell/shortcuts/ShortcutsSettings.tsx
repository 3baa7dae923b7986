// The Shortcuts tab of the settings window: every command by group with its keys, and the
// recorder that rebinds them. Only one row records at a time; while it does, every key
// press in the window belongs to it and no command runs (setRecording).

import { useCallback, useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore } from "react";
import type { AskConfirm } from "../main/confirm";
import { translate } from "../texts";
import { KeyCaps } from "./KeyCaps";
import {
  bindShortcut,
  checkShortcut,
  commands,
  currentShortcuts,
  keyCombination,
  onShortcutsChange,
  resetShortcuts,
  setRecording,
  shortcutChanged,
  shortcutLabel,
  type Command,
  type CommandGroup,
} from "./shortcuts";
import "./ShortcutsSettings.css";

export const GROUP_ORDER: readonly CommandGroup[] = ["Go to", "Window", "Tracks", "In progress", "Catalog", "Player"];

// A refusal shown under a row: a taken key offers to replace, the others to try again.
type Note = { id: string; keys: string; message: string; taken: boolean };

const heldWords = (e: KeyboardEvent) =>
  [e.ctrlKey && "Ctrl", e.altKey && "Alt", e.shiftKey && "Shift"].filter((w): w is string => Boolean(w));

const modifierOnly = (e: KeyboardEvent) =>
  /^(Shift|Control|Alt|Meta|OS|CapsLock|Fn)/.test(e.code ?? "") || ["Shift", "Control", "Alt", "Meta"].includes(e.key);

export interface ShortcutsSettingsProps {
  askConfirm: AskConfirm;
}

export function ShortcutsSettings({ askConfirm }: ShortcutsSettingsProps) {
  const keys = useSyncExternalStore(onShortcutsChange, currentShortcuts);
  const [recordingId, setRecordingId] = useState<string | null>(null);
  const [held, setHeld] = useState<string[]>([]);
  const [note, setNote] = useState<Note | null>(null);
  const rows = useRef(new Map<string, HTMLElement>());
  const buttons = useRef(new Map<string, HTMLButtonElement>());

  const stop = useCallback((refocus?: string) => {
    setRecordingId(null);
    setHeld([]);
    setRecording(false);
    if (refocus) requestAnimationFrame(() => buttons.current.get(refocus)?.focus());
  }, []);

  const start = useCallback((id: string) => {
    setNote(null);
    setHeld([]);
    setRecordingId(id);
    setRecording(true);
  }, []);

  // Leaving the tab ends any recording.
  useEffect(() => () => setRecording(false), []);

  const apply = useCallback((id: string, next: string | null) => {
    setNote(null);
    if (next === null) return bindShortcut(id, null);
    if (currentShortcuts().get(id) === next) return;
    const check = checkShortcut(id, next);
    if (check.ok) return bindShortcut(id, next);
    setNote({ id, keys: next, message: check.message, taken: check.reason === "taken" });
  }, []);

  useLayoutEffect(() => {
    if (!recordingId) return;
    const onKey = (e: KeyboardEvent) => {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (e.type === "keyup") {
        if (modifierOnly(e)) setHeld(heldWords(e));
        return;
      }
      if (e.key === "Escape" && !e.ctrlKey && !e.altKey && !e.shiftKey && !e.metaKey) return stop(recordingId);
      if (modifierOnly(e)) return setHeld(heldWords(e));
      const combo = keyCombination(e);
      if (!combo) return; // a dead or unnamed key can't be recorded
      stop();
      apply(recordingId, combo);
    };
    const onPress = (e: PointerEvent | MouseEvent) => {
      const row = rows.current.get(recordingId);
      if (row && e.target instanceof Node && row.contains(e.target)) return;
      stop();
    };
    window.addEventListener("keydown", onKey, true);
    window.addEventListener("keyup", onKey, true);
    window.addEventListener("mousedown", onPress, true);
    return () => {
      window.removeEventListener("keydown", onKey, true);
      window.removeEventListener("keyup", onKey, true);
      window.removeEventListener("mousedown", onPress, true);
    };
  }, [recordingId, stop, apply]);

  const anyChanged = commands.some((c) => shortcutChanged(c.id));
  const resetAll = async () => {
    const yes = await askConfirm({
      title: translate("Reset all shortcuts?"),
      message: translate("Every key you changed goes back to the standard one."),
      confirmLabel: translate("Reset all"),
      cancelLabel: translate("Cancel"),
      danger: false,
    });
    if (yes) {
      setNote(null);
      resetShortcuts();
    }
  };

  const row = (c: Command) => {
    const now = keys.get(c.id) ?? null;
    const recordingHere = recordingId === c.id;
    const rowNote = note?.id === c.id ? note : null;
    return (
      <div
        key={c.id}
        className={`sk-row${recordingHere ? " is-recording" : ""}`}
        data-command={c.id}
        ref={(el) => {
          if (el) rows.current.set(c.id, el);
          else rows.current.delete(c.id);
        }}
      >
        <span className="sk-label">{c.label}</span>
        <span className="sk-actions">
          {shortcutChanged(c.id) && !recordingHere && (
            <button
              type="button"
              className="sk-reset"
              aria-label={translate("Put back the default keys for {label}", { label: c.label })}
              title={c.keys ? translate("Back to {keys}", { keys: shortcutLabel(c.keys) }) : translate("Back to no keys")}
              onClick={() => apply(c.id, c.keys)}
            >
              <svg viewBox="0 0 16 16" width="13" height="13" aria-hidden="true">
                <path d="M3.5 8a4.5 4.5 0 1 0 1.4-3.3M3.5 2.5v2.6h2.6" fill="none" stroke="currentColor" strokeWidth="1.5" strokeLinecap="round" />
              </svg>
            </button>
          )}
          {recordingHere ? (
            <>
              <span className="sk-press" role="status">
                {held.length > 0 ? (
                  <>
                    <KeyCaps words={held} />
                    <span className="kc-plus">+</span>…
                  </>
                ) : (
                  translate("Press new keys")
                )}
              </span>
              {now && (
                <button type="button" className="sk-small" onClick={() => (stop(), apply(c.id, null))}>
                  {translate("Remove")}
                </button>
              )}
              <button type="button" className="sk-small" onClick={() => stop(c.id)}>
                {translate("Cancel")}
              </button>
            </>
          ) : (
            <button
              type="button"
              className="sk-keys"
              ref={(el) => {
                if (el) buttons.current.set(c.id, el);
                else buttons.current.delete(c.id);
              }}
              aria-label={
                now
                  ? translate("{label}: {keys}. Change", { label: c.label, keys: shortcutLabel(now) })
                  : translate("{label}: no keys. Add keys", { label: c.label })
              }
              onClick={() => start(c.id)}
            >
              {now ? <KeyCaps keys={now} /> : <span className="sk-add">{translate("Add keys")}</span>}
            </button>
          )}
        </span>
        {rowNote && (
          <div className="sk-note" role="alert">
            <span>{rowNote.message}</span>
            {rowNote.taken ? (
              <>
                <button type="button" className="sk-small" onClick={() => (setNote(null), bindShortcut(c.id, rowNote.keys))}>
                  {translate("Replace")}
                </button>
                <button type="button" className="sk-small" onClick={() => setNote(null)}>
                  {translate("Cancel")}
                </button>
              </>
            ) : (
              <button type="button" className="sk-small" onClick={() => start(c.id)}>
                {translate("Try again")}
              </button>
            )}
          </div>
        )}
      </div>
    );
  };

  return (
    <div className="shortcuts-settings">
      <div className="sk-intro">
        <p className="settings-hint">{translate("Click the keys to change them. Your keys are saved on this computer only.")}</p>
        {anyChanged && (
          <button type="button" className="sk-small" onClick={() => void resetAll()}>
            {translate("Reset all")}
          </button>
        )}
      </div>
      {GROUP_ORDER.map((group) => (
        <section key={group} className="sk-group" aria-label={translate(group)}>
          <h3 className="sk-group-title">{translate(group)}</h3>
          {commands.filter((c) => c.group === group).map(row)}
        </section>
      ))}
      <section className="sk-group" aria-label={translate("Always the same")}>
        <h3 className="sk-group-title">{translate("Always the same")}</h3>
        <div className="sk-row is-fixed">
          <span className="sk-label">{translate("Clear selection, close popups")}</span>
          <span className="sk-actions">
            <KeyCaps words={["Esc"]} />
          </span>
        </div>
        <p className="settings-hint">{translate("Copy, paste and cut stay with Windows.")}</p>
      </section>
    </div>
  );
}
