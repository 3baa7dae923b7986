import { Channel, isChannelOpen } from "./channel";

const dispatch = (id: number, frame: { index: number; message?: unknown; end?: boolean }) =>
  window.__TUNEWELL_HOST__!.dispatch({ kind: "channel", id, frame });

describe("Channel", () => {
  it("travels as __CHANNEL__:{id}, each channel with its own id", () => {
    const a = new Channel();
    const b = new Channel();
    expect(a.id).not.toBe(b.id);
    expect(JSON.stringify({ onEvent: a })).toBe(`{"onEvent":"__CHANNEL__:${a.id}"}`);
  });

  it("delivers messages in index order, holding back early ones, and lets go after the end", () => {
    const heard: unknown[] = [];
    const ch = new Channel<{ done: number }>((m) => heard.push(m.done));
    dispatch(ch.id, { index: 2, message: { done: 30 } });
    dispatch(ch.id, { index: 1, message: { done: 20 } });
    expect(heard).toEqual([]);
    dispatch(ch.id, { index: 4, end: true });
    dispatch(ch.id, { index: 0, message: { done: 10 } });
    expect(heard).toEqual([10, 20, 30]);
    expect(isChannelOpen(ch.id)).toBe(true); // frame 3 has not come yet
    dispatch(ch.id, { index: 3, message: { done: 40 } });
    expect(heard).toEqual([10, 20, 30, 40]);
    expect(ch.ended).toBe(true);
    expect(isChannelOpen(ch.id)).toBe(false);
    dispatch(ch.id, { index: 5, message: { done: 50 } });
    expect(heard).toEqual([10, 20, 30, 40]);
  });

  it("ignores a repeated frame and frames of other channels", () => {
    const heard: unknown[] = [];
    const ch = new Channel((m) => heard.push(m));
    const other = new Channel((m) => heard.push(`other ${m}`));
    dispatch(ch.id, { index: 0, message: "a" });
    dispatch(ch.id, { index: 0, message: "a again" });
    dispatch(other.id, { index: 0, message: "b" });
    dispatch(ch.id, { index: 1, message: "c" });
    expect(heard).toEqual(["a", "other b", "c"]);
  });

  it("goes on in order when the handler throws", () => {
    const heard: unknown[] = [];
    const spy = vi.spyOn(console, "error").mockImplementation(() => {});
    const ch = new Channel((m) => {
      heard.push(m);
      if (m === 0) throw new Error("handler failed");
    });
    dispatch(ch.id, { index: 1, message: 1 });
    dispatch(ch.id, { index: 0, message: 0 });
    spy.mockRestore();
    expect(heard).toEqual([0, 1]);
  });
});
