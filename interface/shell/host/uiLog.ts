// The interface's lines in the program log, through the `ui_log` command. At most 50 per
// page load, and a line equal to the last one sent is dropped, so a misbehaving page cannot
// fill the log. Never throws and never waits: logging must not add a failure of its own.

import { invoke } from "./invoke";

const kLinesPerPage = 50;
let sent = 0;
let lastSent = "";

export function uiLog(level: string, message: string): void {
  try {
    if (message === lastSent) return;
    if (sent >= kLinesPerPage) return;
    lastSent = message;
    sent += 1;
    invoke("ui_log", { level, message }).catch(() => {});
  } catch {
    // nothing to report to: this is the reporting path
  }
}
