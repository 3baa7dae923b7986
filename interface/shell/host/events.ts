// Native events the host sends to every window ("volumes-changed", "place-index-progress",
// "spreadsheet-progress", ...). `listen` answers the function that stops listening.

import { onHostMessage } from "./transport";

export interface HostEvent<T> {
  event: string;
  payload: T;
}

export function listen<T = unknown>(event: string, handler: (event: HostEvent<T>) => void): () => void {
  return onHostMessage((message) => {
    if (message.kind !== "event" || message.event !== event) return;
    handler({ event: message.event, payload: message.payload as T });
  });
}
