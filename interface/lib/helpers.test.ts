import { afterEach, describe, expect, it } from "vitest";
import { keyLabel, lastPathPart, shortenPath, splitPath, snapRect } from "./helpers";

afterEach(() => {
  delete window.__TUNEWELL__;
});

describe("keyLabel", () => {
  it.each([
    ["⇧⌘Z", "Shift+Ctrl+Z"],
    ["⌘ +", "Ctrl+Plus"],
    ["⌘\u2212", "Ctrl+Minus"],
    ["⌘ K", "Ctrl+K"],
    ["⌫ ↵", "Backspace Enter"],
  ])("%s → %s outside the Mac", (glyphs, text) => {
    window.__TUNEWELL__ = { platform: "linux" };
    expect(keyLabel(glyphs)).toBe(text);
  });

  it("leaves glyphs alone on a Mac", () => {
    window.__TUNEWELL__ = { platform: "mac" };
    expect(keyLabel("⇧⌘Z")).toBe("⇧⌘Z");
  });
});

describe("paths", () => {
  it("splits at either separator on every system", () => {
    window.__TUNEWELL__ = { platform: "linux" };
    expect(splitPath("/music/a\\b")).toEqual(["", "music", "a", "b"]);
    expect(lastPathPart("/music/a\\b\\")).toBe("b");
    window.__TUNEWELL__ = { platform: "windows" };
    expect(splitPath("C:\\music/a")).toEqual(["C:", "music", "a"]);
  });

  it("shortens long paths around an ellipsis", () => {
    window.__TUNEWELL__ = { platform: "linux" };
    const long = "/home/musician/Music/Backups/2026/December/week-51/catalogue";
    expect(shortenPath(long)).toBe("/home/…/week-51/catalogue");
    expect(shortenPath("/short/path")).toBe("/short/path");
    expect(lastPathPart("/music/album/")).toBe("album");
    expect(lastPathPart("/")).toBe("/");
  });

  it("snaps both edges of a box to device pixels", () => {
    expect(snapRect({ x: 0.4, y: 0.6, w: 10.2, h: 1 })).toEqual({ left: 0, top: 1, width: 11, height: 1 });
  });
});
