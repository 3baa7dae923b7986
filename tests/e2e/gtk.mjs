// The system's own windows (GTK's file choosers) are answered through X11 with xdotool, as a
// user's keys would be.

import { execFileSync } from "node:child_process";

export function xdotool(args, timeoutMs = 60000) {
  return execFileSync("xdotool", args, { encoding: "utf8", timeout: timeoutMs }).trim();
}
