// Where the tour's frame and card go on a window of 1000 × 700.
import { clip, frameAround, placeCard, union, type Box, type Preference } from "./placement";

const win = { width: 1000, height: 700 };
const card = { width: 300, height: 150 };
const box = (left: number, top: number, right: number, bottom: number): Box => ({ left, top, right, bottom });

describe("the card beside the frame", () => {
  it.each([
    // A small frame in the middle: every side fits, the preference holds.
    ["below, left edges aligned", box(400, 200, 600, 260), "below", { left: 400, top: 272, side: "below" }],
    ["above, right edges aligned", box(400, 400, 600, 460), "above", { left: 300, top: 238, side: "above" }],
    ["right, tops aligned", box(200, 200, 400, 260), "right", { left: 412, top: 200, side: "right" }],
    ["left, tops aligned", box(500, 200, 700, 260), "left", { left: 188, top: 200, side: "left" }],
    ["centred in the frame", box(100, 100, 900, 600), "centre", { left: 350, top: 275, side: "centre" }],
    // No room below (the frame reaches the bottom): above is next for below.
    ["below falls back to above", box(400, 450, 600, 600), "below", { left: 300, top: 288, side: "above" }],
    // No room above or below: right comes next.
    ["below falls back to right", box(100, 100, 500, 600), "below", { left: 512, top: 100, side: "right" }],
    // No room above: below comes next for above.
    ["above falls back to below", box(400, 20, 600, 80), "above", { left: 400, top: 92, side: "below" }],
    // A wide frame leaves no room right or left: below comes next for right.
    ["right falls back to below", box(20, 100, 980, 300), "right", { left: 20, top: 312, side: "below" }],
    ["left falls back to right", box(200, 100, 500, 300), "left", { left: 512, top: 100, side: "right" }],
    // A frame over the whole window: the card sits inside its lower right corner.
    ["no side free", box(2, 2, 998, 698), "below", { left: 686, top: 536, side: "inside" }],
  ] as [string, Box, Preference, { left: number; top: number; side: string }][])("%s", (_, frame, prefer, spot) => {
    expect(placeCard(frame, card, prefer, win)).toEqual(spot);
  });

  it("keeps the card 12 px inside the window", () => {
    // Below a frame at the right edge: its left edge would push it out of the window.
    expect(placeCard(box(900, 100, 990, 140), card, "below", win)).toEqual({ left: 688, top: 152, side: "below" });
    // Right of a frame near the bottom: its top is pulled up.
    expect(placeCard(box(100, 600, 200, 640), card, "right", win)).toMatchObject({ left: 212, top: 538 });
  });
});

describe("the frame and the areas", () => {
  it("is 6 px larger than the area and stays 2 px inside the window", () => {
    expect(frameAround(box(100, 100, 200, 150), win)).toEqual(box(94, 94, 206, 156));
    expect(frameAround(box(0, 3, 999, 700), win)).toEqual(box(2, 2, 998, 698));
  });

  it("joins boxes and cuts them to the grid", () => {
    expect(union([box(10, 10, 20, 20), box(5, 15, 12, 40)])).toEqual(box(5, 10, 20, 40));
    expect(union([])).toBeNull();
    expect(clip(box(0, 0, 100, 100), box(50, 20, 300, 60))).toEqual(box(50, 20, 100, 60));
    expect(clip(box(0, 0, 40, 100), box(50, 20, 300, 60))).toBeNull();
  });
});
