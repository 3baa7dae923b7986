import { dragIds, type TrackDragData } from "./MainDrag";

describe("what a track drag carries", () => {
  const drag = (trackId: string, ticked: string[]): TrackDragData => ({ kind: "track", trackId, getSelection: () => ticked, board: false });
  it.each([
    ["a ticked row drags every ticked row", drag("b", ["a", "b", "c"]), ["a", "b", "c"]],
    ["an unticked row drags only itself", drag("d", ["a", "b"]), ["d"]],
    ["a row with nothing ticked drags itself", drag("a", []), ["a"]],
  ])("%s", (_name, data, ids) => {
    expect(dragIds(data)).toEqual(ids);
  });
});
