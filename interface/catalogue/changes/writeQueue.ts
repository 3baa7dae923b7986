// The change queue: catalogue changes that must not interleave run one after another, one
// queue per main window. Each change gets a time limit; a change that passes it fails its
// caller with QueueTimeoutError while it runs on unobserved, and the queue moves on. A
// failed or timed-out change never stops the changes behind it.

import { translate } from "../../shell/texts";

export const QUEUE_LIMIT_MS = 60_000;

export class QueueTimeoutError extends Error {
  constructor() {
    super(translate("The change took too long and was stopped. Try again."));
    this.name = "QueueTimeoutError";
  }
}

export interface WriteQueue {
  run<T>(task: () => T | Promise<T>): Promise<T>;
  // Settles once everything queued so far has settled.
  idle(): Promise<void>;
  // Changes queued or running.
  readonly pending: number;
}

export function makeWriteQueue(limit: number = QUEUE_LIMIT_MS): WriteQueue {
  let tail: Promise<void> = Promise.resolve();
  let pending = 0;
  return {
    run<T>(task: () => T | Promise<T>): Promise<T> {
      pending += 1;
      const result = tail.then(
        () =>
          new Promise<T>((resolve, reject) => {
            const timer = setTimeout(() => reject(new QueueTimeoutError()), limit);
            Promise.resolve()
              .then(task)
              .then(
                (value) => {
                  clearTimeout(timer);
                  resolve(value);
                },
                (error: unknown) => {
                  clearTimeout(timer);
                  reject(error);
                },
              );
          }),
      );
      const settled = result.then(
        () => undefined,
        () => undefined,
      );
      tail = settled;
      void settled.then(() => {
        pending -= 1;
      });
      return result;
    },
    idle() {
      return tail;
    },
    get pending() {
      return pending;
    },
  };
}
