// A host for the update tests: answers the update commands from a script, records every
// request, and sends channel messages to the install's caller.

import { deliverHostMessage, setTransport, type Transport } from "../../shell/host";

export type Answer = unknown | Error | (() => Promise<unknown>);

export interface FakeHost {
  calls: { cmd: string; args: Record<string, unknown> }[];
  answers: Map<string, Answer>;
  // The last update_install's channel: sends it a message.
  send(message: unknown): void;
  restore(): void;
}

export function fakeUpdateHost(inner?: Transport): FakeHost {
  let channelId: number | null = null;
  let index = 0;
  const host: FakeHost = {
    calls: [],
    answers: new Map(),
    send(message) {
      if (channelId === null) throw new Error("no install is running");
      deliverHostMessage({ kind: "channel", id: channelId, frame: { index: index++, message } });
    },
    restore: () => void setTransport(previous),
  };
  const previous = setTransport({
    async request(cmd, args) {
      host.calls.push({ cmd, args });
      if (cmd === "update_install") {
        const ch = args.onEvent as { id?: number } | string;
        channelId = typeof ch === "string" ? Number(ch.split(":")[1]) : (ch.id ?? null);
        index = 0;
      }
      if (!host.answers.has(cmd)) {
        if (inner) return inner.request(cmd, args);
        throw new Error(`Command ${cmd} not found`);
      }
      const a = host.answers.get(cmd);
      const value = typeof a === "function" ? await (a as () => Promise<unknown>)() : a;
      if (value instanceof Error) throw value;
      return JSON.stringify(value ?? null);
    },
  });
  return host;
}
