// The playing pointer of the table: what it costs the table on every commit.
import { renderHook } from "@testing-library/react";
import { usePlayingPointer } from "./useTablePlayer";
import { fakeTrack } from "../../testing/tableFixtures";
import type { Track } from "../store";

describe("usePlayingPointer", () => {
  it("a commit that changes nothing it shows asks the table for no further render", () => {
    const scroller = { current: document.createElement("div") };
    const tracks = [fakeTrack("a", { listId: "l1" }), fakeTrack("b", { listId: "l1" })];
    let renders = 0;
    const { rerender, result } = renderHook(
      ({ rows, start }: { rows: readonly Track[]; start: number }) => {
        renders++;
        return usePlayingPointer(rows, null, scroller, { start }, { measuredPitch: () => 64 });
      },
      { initialProps: { rows: tracks, start: 0 } },
    );
    // Each scroll frame is one such commit: the window moves, nothing is playing.
    for (const start of [1, 2, 3]) {
      renders = 0;
      rerender({ rows: tracks, start });
      expect(renders).toBe(1);
    }
    expect(result.current.nowChip).toBeNull();
    expect(result.current.nowIndex).toBe(-1);
  });
});
