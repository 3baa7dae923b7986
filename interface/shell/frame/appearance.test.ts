import { applyAppearance, reducedMotion, setZoom, statusSoundsOn, storedZoom, stepZoom } from "./appearance";
import { installZoomKeys } from "../startApp";
import { resetThrottleForTests } from "../shortcuts";

const root = document.documentElement;

function systemAsksReducedMotion(on: boolean): void {
  window.matchMedia = ((query: string) => ({
    matches: on && query.includes("prefers-reduced-motion"),
    media: query,
    addEventListener() {},
    removeEventListener() {},
  })) as unknown as typeof window.matchMedia;
}

beforeEach(() => {
  localStorage.clear();
  root.removeAttribute("style");
  root.removeAttribute("data-motion");
  root.removeAttribute("data-density");
  systemAsksReducedMotion(false);
});

describe("interface size", () => {
  it.each([
    ["abc", 100],
    ["200", 150],
    ["79", 80],
    ["104.6", 104],
    ["", 100],
  ])("a stored %j reads as %i", (stored, expected) => {
    localStorage.setItem("kt.zoom", stored);
    expect(storedZoom()).toBe(expected);
  });

  it("sets --app-zoom except at 100, stores rounded percents and tells the slider", () => {
    const heard: number[] = [];
    const onZoom = (e: Event) => heard.push((e as CustomEvent).detail);
    window.addEventListener("kt:zoomchange", onZoom);
    expect(setZoom(110)).toBe(110);
    expect(root.style.getPropertyValue("--app-zoom")).toBe("1.1");
    expect(setZoom(87.5)).toBe(88);
    expect(localStorage.getItem("kt.zoom")).toBe("88");
    expect(setZoom(100)).toBe(100);
    expect(root.style.getPropertyValue("--app-zoom")).toBe("");
    expect(stepZoom(-3)).toBe(80);
    window.removeEventListener("kt:zoomchange", onZoom);
    expect(heard).toEqual([110, 88, 100, 80]);
  });

  it("the zoom-in key repeated within 350 ms changes the size once", () => {
    installZoomKeys();
    resetThrottleForTests();
    const press = () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "=", code: "Equal", ctrlKey: true, cancelable: true }));
    press();
    press();
    press();
    expect(storedZoom()).toBe(110);
  });
});

describe("motion, density and sounds", () => {
  it("takes the system's request for reduced motion over the stored 0", () => {
    localStorage.setItem("kt.reduceMotion", "0");
    systemAsksReducedMotion(true);
    applyAppearance();
    expect(root.getAttribute("data-motion")).toBe("reduced");
    systemAsksReducedMotion(false);
    expect(reducedMotion()).toBe(false);
  });

  it("applies compact rows, drops the obsolete key and sets --dpr", () => {
    localStorage.setItem("kt.density", "compact");
    localStorage.setItem("kt.stageLook", "x");
    applyAppearance();
    expect(root.getAttribute("data-density")).toBe("compact");
    expect(localStorage.getItem("kt.stageLook")).toBeNull();
    expect(root.style.getPropertyValue("--dpr")).toBe(String(window.devicePixelRatio || 1));
  });

  it.each([
    [null, true],
    ["1", true],
    ["0", false],
    ["no", true],
  ])("status sounds with kt.statusSounds %j are on: %s", (stored, on) => {
    if (stored !== null) localStorage.setItem("kt.statusSounds", stored);
    expect(statusSoundsOn()).toBe(on);
  });
});
