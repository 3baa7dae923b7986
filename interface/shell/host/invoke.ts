// Calls a host command by name: `invoke("backup_now", { reason })`. Resolves with the JSON
// answer (null when the command has nothing to say); rejects with an Error whose message is
// the command's sentence, as the host wrote it.

import { transport } from "./transport";

export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const text = await transport().request(cmd, args);
  return JSON.parse(text) as T;
}
