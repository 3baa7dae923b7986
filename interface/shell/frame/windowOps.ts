// The host's window operations, for the calling window unless a label is given. They go
// through the host's "window" facility; the built-in
// configuration allow them to the main and side windows only.

import { invoke } from "../host";

const op = <T = null>(name: string, args: Record<string, unknown> = {}) => invoke<T>(`plugin:window|${name}`, args);

export const minimizeWindow = () => op("minimize");
export const toggleMaximizeWindow = () => op("toggle_maximize");
export const closeWindow = (label?: string) => op("close", label ? { label } : {});
export const isWindowMaximized = () => op<boolean>("is_maximized");
export const startDraggingWindow = () => op("start_dragging");
export const showWindow = (label?: string) => op("show", label ? { label } : {});
export const focusWindow = (label?: string) => op("set_focus", label ? { label } : {});
export const setAlwaysOnTop = (value: boolean, label?: string) =>
  op("set_always_on_top", label ? { value, label } : { value });
export const windowLabels = () => op<string[]>("get_all_windows");

// Sends an event to the one window labelled `target`.
export const emitTo = (target: string, event: string, payload?: unknown) =>
  invoke("plugin:event|emit_to", payload === undefined ? { target, event } : { target, event, payload });

// The label of this document's window, as the host told it.
export function windowLabel(): string {
  return window.__TUNEWELL__?.windowLabel ?? "main";
}
