// The wire between the interface and the host.
//
// In the web view a request goes to the script message handler "host" as JSON text
// {cmd, args}; the handler's promise resolves with the answer as JSON TEXT (parsed here, so
// the keys of select rows keep their column order) or rejects with the host's sentence as
// the Error's message. The host pushes native events and channel frames by calling
// window.__TUNEWELL_HOST__.dispatch(message).
//
// The transport can be swapped: the interface's tests plug in the stdio test host.

export interface Transport {
  // Sends one request. Resolves with the answer as JSON text; rejects with an Error whose
  // message is the host's sentence, unchanged.
  request(cmd: string, args: Record<string, unknown>): Promise<string>;
}

export interface ChannelFrame {
  index: number;
  message?: unknown;
  end?: boolean;
}

export type HostMessage =
  | { kind: "event"; event: string; payload: unknown }
  | { kind: "channel"; id: number; frame: ChannelFrame };

interface HostMessageHandler {
  postMessage(body: string): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { host?: HostMessageHandler } };
    __TUNEWELL_HOST__?: { dispatch(message: HostMessage): void };
  }
}

function asError(reason: unknown): Error {
  if (reason instanceof Error) return reason;
  return new Error(typeof reason === "string" ? reason : String(reason));
}

export class WebViewTransport implements Transport {
  async request(cmd: string, args: Record<string, unknown>): Promise<string> {
    const handler = window.webkit?.messageHandlers?.host;
    if (!handler) throw new Error("The host is not reachable from this page.");
    let answer: unknown;
    try {
      answer = await handler.postMessage(JSON.stringify({ cmd, args }));
    } catch (reason) {
      throw asError(reason);
    }
    // The host answers text; anything else (no answer at all) is taken as its JSON form.
    return typeof answer === "string" ? answer : JSON.stringify(answer ?? null);
  }
}

let current: Transport = new WebViewTransport();

export function transport(): Transport {
  return current;
}

// Puts `next` in place and answers the transport it replaces.
export function setTransport(next: Transport): Transport {
  const previous = current;
  current = next;
  return previous;
}

type Listener = (message: HostMessage) => void;
const listeners = new Set<Listener>();

// Hears every message the host pushes; answers the function that stops hearing.
export function onHostMessage(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

// Hands a pushed message to every listener. A listener that throws does not keep the
// message from the others.
export function deliverHostMessage(message: HostMessage): void {
  for (const listener of [...listeners]) {
    try {
      listener(message);
    } catch (error) {
      console.error("host message listener failed", error);
    }
  }
}

if (typeof window !== "undefined") {
  window.__TUNEWELL_HOST__ = { dispatch: deliverHostMessage };
}
