// A stream of messages from a running command back to its caller. Create it with a handler
// and pass it as an ordinary argument: it travels as "__CHANNEL__:{id}". The host numbers its
// frames from 0; they reach the handler in that order whatever order they arrive in, and the
// channel is let go once the end frame's turn has come.

import { onHostMessage, type ChannelFrame } from "./transport";

const open = new Map<number, { receive(frame: ChannelFrame): void }>();
let nextId = 1;
let hearing = false;

function hearFrames(): void {
  if (hearing) return;
  hearing = true;
  onHostMessage((message) => {
    if (message.kind !== "channel") return;
    open.get(message.id)?.receive(message.frame);
  });
}

export class Channel<T = unknown> {
  readonly id: number;
  onmessage: (message: T) => void;
  #next = 0;
  #early = new Map<number, ChannelFrame>();
  #ended = false;

  constructor(onmessage?: (message: T) => void) {
    this.onmessage = onmessage ?? (() => {});
    this.id = nextId++;
    open.set(this.id, this);
    hearFrames();
  }

  toJSON(): string {
    return `__CHANNEL__:${this.id}`;
  }

  // Whether the end frame has been delivered (the channel is no longer heard).
  get ended(): boolean {
    return this.#ended;
  }

  // Takes one frame from the host; frames ahead of their turn wait for the missing ones.
  receive(frame: ChannelFrame): void {
    if (this.#ended || frame.index < this.#next) return;
    this.#early.set(frame.index, frame);
    for (let f = this.#early.get(this.#next); f; f = this.#early.get(this.#next)) {
      this.#early.delete(this.#next);
      this.#next += 1;
      if (f.end) {
        this.#ended = true;
        this.#early.clear();
        open.delete(this.id);
        return;
      }
      try {
        this.onmessage(f.message as T);
      } catch (error) {
        console.error("channel handler failed", error);
      }
    }
  }
}

// Whether a channel with this id is still heard (tests use this to see it let go).
export function isChannelOpen(id: number): boolean {
  return open.has(id);
}
