// Where the drop slot of a board drag shows, and when.

export interface DropSlot {
  stageId: string;
  beforeId: string | null;
  height: number;
}

export interface FrameClock {
  request(run: () => void): number;
  cancel(id: number): void;
}

const browserFrames: FrameClock = {
  request: (run) => requestAnimationFrame(run),
  cancel: (id) => cancelAnimationFrame(id),
};

// Hands each wanted slot to `show`. A slot that changes column leaves the old column at once
// and enters the new one on the next frame: a change inside two columns at once makes the
// page lay out the whole board, one column at a time lays out that column only. Moves while
// the slot waits for its frame only change where it will show; back in the column it left,
// or with nothing wanted, it shows at once.
export function slotMover(show: (slot: DropSlot | null) => void, frames: FrameClock = browserFrames) {
  let wanted: DropSlot | null = null;
  let frame = 0;
  let left = "";
  const stop = () => {
    if (frame) frames.cancel(frame);
    frame = 0;
  };
  const put = (next: DropSlot | null) => {
    const was = wanted;
    wanted = next;
    if (frame) {
      if (next && next.stageId !== left) return;
      stop();
    } else if (next && was && next.stageId !== was.stageId) {
      left = was.stageId;
      show(null);
      frame = frames.request(() => {
        frame = 0;
        show(wanted);
      });
      return;
    }
    show(next);
  };
  return { put, stop };
}
