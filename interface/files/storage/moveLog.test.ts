import { mapMovedPath, placeMoveCount, recordPlaceMove, resetPlaceMovesForTests } from "./moveLog";

afterEach(() => resetPlaceMovesForTests());

describe("the place-move log", () => {
  it("maps paths through the moves recorded from a position on, in order", () => {
    expect(placeMoveCount()).toBe(0);
    recordPlaceMove("/music/a", "/music/a");
    expect(placeMoveCount()).toBe(0);
    recordPlaceMove("/music/a", "/music/b");
    recordPlaceMove("/music/b", "/disk/c");
    expect(placeMoveCount()).toBe(2);
    const cases: [string, number, string][] = [
      ["/music/a/x.wav", 0, "/disk/c/x.wav"],
      ["/music/a/x.wav", 1, "/music/a/x.wav"],
      ["/music/b", 1, "/disk/c"],
      ["/music/ab/x.wav", 0, "/music/ab/x.wav"],
      // Keys ignore case on every system.
      ["/Music/A/x.wav", 0, "/disk/c/x.wav"],
      ["", 0, ""],
      ["not a path", 0, "not a path"],
    ];
    for (const [path, from, mapped] of cases) expect([path, from, mapMovedPath(path, from)]).toEqual([path, from, mapped]);
  });

  it("compares drive-letter prefixes without case and composes a move through a temporary path", () => {
    recordPlaceMove("D:\\Music", "<moving p1>");
    recordPlaceMove("<moving p1>", "E:\\Music");
    expect(mapMovedPath("d:\\music\\a.wav", 0)).toBe("E:\\Music\\a.wav");
    expect(mapMovedPath("D:\\Music\\Album\\b.wav", 0)).toBe("E:\\Music\\Album\\b.wav");
    expect(mapMovedPath("D:\\Music2\\b.wav", 0)).toBe("D:\\Music2\\b.wav");
  });
});
