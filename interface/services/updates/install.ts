// The installation of the found update: a safety copy, the download with its progress, the
// signature check, and the program's restart. The command answers only with a failure.

import { Channel, invoke } from "../../shell/host";

export type InstallEvent = { kind: "progress"; done: number; total: number | null } | { kind: "installing" };

export function installUpdate(onEvent: (event: InstallEvent) => void): Promise<unknown> {
  const channel = new Channel<InstallEvent>(onEvent);
  return invoke("update_install", { onEvent: channel });
}
