import { slotMover, type DropSlot, type FrameClock } from "./slotMover";

// Frames run only when the test says so.
function manualFrames() {
  let next = 1;
  const waiting = new Map<number, () => void>();
  const clock: FrameClock = {
    request: (run) => {
      waiting.set(next, run);
      return next++;
    },
    cancel: (id) => void waiting.delete(id),
  };
  const tick = () => {
    const runs = [...waiting.values()];
    waiting.clear();
    runs.forEach((run) => run());
  };
  return { clock, tick, pending: () => waiting.size };
}

const at = (stageId: string, beforeId: string | null = null): DropSlot => ({ stageId, beforeId, height: 56 });

describe("slotMover", () => {
  it("moves within a column at once and into another column only on the next frame", () => {
    const frames = manualFrames();
    const shown: (DropSlot | null)[] = [];
    const { put } = slotMover((s) => shown.push(s), frames.clock);
    put(at("a"));
    put(at("a", "t1"));
    expect(shown).toEqual([at("a"), at("a", "t1")]);
    put(at("b", "t2"));
    expect(shown.at(-1)).toBeNull();
    frames.tick();
    expect(shown.at(-1)).toEqual(at("b", "t2"));
    expect(shown).toHaveLength(4);
  });

  it("shows where the pointer went last while waiting for the frame", () => {
    const frames = manualFrames();
    const shown: (DropSlot | null)[] = [];
    const { put } = slotMover((s) => shown.push(s), frames.clock);
    put(at("a"));
    put(at("b", "t1"));
    put(at("b", "t2"));
    put(at("b", "t3"));
    frames.tick();
    expect(shown).toEqual([at("a"), null, at("b", "t3")]);
  });

  it.each([
    ["the drag ends", null, [null]],
    ["the pointer goes back to the first column", at("a", "t4"), [at("a", "t4")]],
  ])("a slot waiting for its frame is dropped when %s", (_, then, after) => {
    const frames = manualFrames();
    const shown: (DropSlot | null)[] = [];
    const { put } = slotMover((s) => shown.push(s), frames.clock);
    put(at("a"));
    put(at("b"));
    put(then);
    frames.tick();
    frames.tick();
    expect(shown).toEqual([at("a"), null, ...after]);
  });

  it("a slot waiting for its frame goes on to a third column with the same frame", () => {
    const frames = manualFrames();
    const shown: (DropSlot | null)[] = [];
    const { put } = slotMover((s) => shown.push(s), frames.clock);
    put(at("a"));
    put(at("b"));
    put(at("c", "t5"));
    expect(frames.pending()).toBe(1);
    frames.tick();
    expect(shown).toEqual([at("a"), null, at("c", "t5")]);
  });

  it("shows nothing more once stopped", () => {
    const frames = manualFrames();
    const shown: (DropSlot | null)[] = [];
    const mover = slotMover((s) => shown.push(s), frames.clock);
    mover.put(at("a"));
    mover.put(at("b"));
    mover.stop();
    expect(frames.pending()).toBe(0);
    frames.tick();
    expect(shown).toEqual([at("a"), null]);
  });
});
