import { makeWriteQueue, QueueTimeoutError } from "./writeQueue";

afterEach(() => vi.useRealTimers());

const never = () => new Promise<never>(() => {});

describe("the change queue", () => {
  it("runs changes one after another, in order, whatever the one before did", async () => {
    const q = makeWriteQueue();
    const log: string[] = [];
    let release!: () => void;
    const gate = new Promise<void>((r) => (release = r));
    const first = q.run(() => gate.then(() => log.push("first")));
    const failing = q.run(() => {
      log.push("second");
      throw new Error("broken");
    });
    const third = q.run(async () => {
      log.push("third");
      return 3;
    });
    expect(q.pending).toBe(3);
    await new Promise((r) => setTimeout(r, 10));
    expect(log).toEqual([]);
    release();
    await expect(failing).rejects.toThrow("broken");
    expect(await third).toBe(3);
    await first;
    expect(log).toEqual(["first", "second", "third"]);
    await q.idle();
    expect(q.pending).toBe(0);
  });

  it("fails a change that passes 60 s with its sentence and starts the next one at once", async () => {
    vi.useFakeTimers();
    const q = makeWriteQueue();
    let lateResult: string | null = null;
    const slow = q.run(() =>
      new Promise<string>((r) => setTimeout(() => r("late"), 90_000)).then((v) => (lateResult = v)),
    );
    let nextStarted = false;
    const next = q.run(async () => {
      nextStarted = true;
      return "next";
    });
    const failure = slow.catch((e: unknown) => e);
    await vi.advanceTimersByTimeAsync(59_999);
    expect(nextStarted).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    const error = await failure;
    expect(error).toBeInstanceOf(QueueTimeoutError);
    expect((error as Error).name).toBe("QueueTimeoutError");
    expect((error as Error).message).toBe("The change took too long and was stopped. Try again.");
    expect(await next).toBe("next");
    expect(nextStarted).toBe(true);
    // The slow change itself runs on, unobserved.
    await vi.advanceTimersByTimeAsync(30_000);
    expect(lateResult).toBe("late");
  });

  it("counts the limit from when a change starts, not from when it was queued", async () => {
    vi.useFakeTimers();
    const q = makeWriteQueue(1000);
    const first = q.run(() => new Promise((r) => setTimeout(r, 900)));
    const second = q.run(() => new Promise((r) => setTimeout(() => r("done"), 900)));
    await vi.advanceTimersByTimeAsync(1800);
    await first;
    expect(await second).toBe("done");
    const stuck = q.run(never).catch((e: unknown) => e);
    await vi.advanceTimersByTimeAsync(1000);
    expect(await stuck).toBeInstanceOf(QueueTimeoutError);
    expect(q.pending).toBe(0);
  });
});
