import { pathMoveCount, recordFolderMove, resetFolderMovesForTests, rewriteMovedPath } from "./folderMoves";

afterEach(() => {
  resetFolderMovesForTests();
  delete window.__TUNEWELL__;
});

describe("folder moves", () => {
  it("rewrites paths through the moves recorded after the first n, in order", () => {
    expect(pathMoveCount()).toBe(0);
    recordFolderMove("/music/a", "/music/b");
    recordFolderMove("/music/b", "/disk/c");
    expect(pathMoveCount()).toBe(2);
    expect(rewriteMovedPath("/music/a/x.wav", 0)).toBe("/disk/c/x.wav");
    expect(rewriteMovedPath("/music/a/x.wav", 1)).toBe("/music/a/x.wav");
    expect(rewriteMovedPath("/music/b", 1)).toBe("/disk/c");
    expect(rewriteMovedPath("/music/ab/x.wav", 0)).toBe("/music/ab/x.wav");
    expect(rewriteMovedPath("/Music/a/x.wav", 0)).toBe("/Music/a/x.wav");
    expect(rewriteMovedPath("not a path", 0)).toBe("not a path");
  });

  it("on Windows ignores letter case and the kind of separator", () => {
    window.__TUNEWELL__ = { platform: "windows" };
    recordFolderMove("C:\\Music\\Old", "D:\\New\\");
    expect(rewriteMovedPath("c:/music/old/Track/a.wav", 0)).toBe("D:\\New\\Track/a.wav");
    expect(rewriteMovedPath("C:\\MUSIC\\OLD", 0)).toBe("D:\\New\\");
    expect(rewriteMovedPath("C:\\Music\\Older", 0)).toBe("C:\\Music\\Older");
  });
});
