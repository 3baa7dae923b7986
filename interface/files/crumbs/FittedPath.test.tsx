import { render, screen } from "@testing-library/react";

import { FittedPath, fittedTexts } from "./FittedPath";

const path = "/media/anna/Studio/Music/Album/Track/mix.wav";
const studio = { id: "p", path: "/media/anna/Studio/Music", volumeUuid: "AB12CD34", volumeName: "Studio", volumeRoot: "/media/anna/Studio" };

// jsdom lays nothing out: a box of `width` characters, each character one pixel wide.
function boxOf(width: number) {
  const spies = [
    vi.spyOn(HTMLElement.prototype, "scrollWidth", "get").mockImplementation(function (this: HTMLElement) {
      return (this.textContent ?? "").length;
    }),
    vi.spyOn(HTMLElement.prototype, "clientWidth", "get").mockReturnValue(width),
  ];
  return () => spies.forEach((s) => s.mockRestore());
}

describe("FittedPath", () => {
  it("lists the forms from the whole crumbs to the last crumb, keeping the drive when asked", () => {
    expect(fittedTexts(path, null, [studio], false)).toEqual([
      "Studio › Music › Album › Track › mix.wav",
      "… › Music › Album › Track › mix.wav",
      "… › Album › Track › mix.wav",
      "… › Track › mix.wav",
      "… › mix.wav",
    ]);
    expect(fittedTexts(path, null, [studio], true).slice(-2)).toEqual(["Studio › … › Track › mix.wav", "Studio › … › mix.wav"]);
    expect(fittedTexts(path, "/media/anna/Studio/Music/Album/Other", [studio], true)).toEqual(["… › Track › mix.wav", "… › mix.wav"]);
    expect(fittedTexts("/media/anna/Studio/Music", "/media/anna/Studio/Music", [studio], false)).toEqual(["… › Music"]);
  });

  it("cuts from the left until the text fits, with the whole crumbs as tooltip", () => {
    const restore = boxOf(30);
    try {
      render(<FittedPath path={path} places={[studio]} />);
      const shown = screen.getByTestId("fitted-path");
      expect(shown.textContent?.trim()).toBe("… › Album › Track › mix.wav");
      expect(shown.getAttribute("title")).toBe("Studio › Music › Album › Track › mix.wav");
    } finally {
      restore();
    }
  });

  it("stops at the last crumb when nothing fits", () => {
    const restore = boxOf(3);
    try {
      render(<FittedPath path={path} places={[studio]} keepDrive />);
      expect(screen.getByTestId("fitted-path").textContent?.trim()).toBe("Studio › … › mix.wav");
    } finally {
      restore();
    }
  });
});
