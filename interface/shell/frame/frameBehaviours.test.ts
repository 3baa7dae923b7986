// Hover tips, the context-menu block and pixel alignment, on a real document (jsdom). Box
// geometry is given to the elements, since jsdom lays nothing out.
import { takesTextMenu, installContextMenuBlock } from "./behaviours";
import { alignRoot } from "./pixelSnap";
import { installHoverTips, placeTip, resetTipsForTests } from "../texts";

function rect(left: number, top: number, width = 120, height = 40): DOMRect {
  return { left, top, width, height, right: left + width, bottom: top + height, x: left, y: top, toJSON() {} } as DOMRect;
}

describe("tip placement", () => {
  const view = { width: 800, height: 600 };
  const size = { width: 100, height: 30 };
  it.each([
    ["centred above", rect(300, 200), {}, { x: 310, y: 162, below: false }],
    ["right edge with align end", rect(300, 200), { align: "end" as const }, { x: 320, y: 162, below: false }],
    ["kept 8 px from the left edge", rect(0, 200, 20), {}, { x: 8, y: 162, below: false }],
    ["below when asked and there is room", rect(300, 200), { side: "below" as const }, { x: 310, y: 248, below: true }],
    ["below when above would reach the title bar", rect(300, 50), {}, { x: 310, y: 98, below: true }],
  ])("%s", (_name, anchor, options, expected) => {
    expect(placeTip(anchor, size, view, options)).toEqual(expected);
  });
});

describe("hover tips", () => {
  beforeAll(() => installHoverTips());
  afterEach(() => resetTipsForTests());

  it("moves a title into data-tip while the pointer is on it and puts it back after", () => {
    document.body.innerHTML = '<button id="b" title="Open settings"><span id="inner">x</span></button><p id="p">y</p>';
    const b = document.getElementById("b")!;
    document.getElementById("inner")!.dispatchEvent(new Event("pointerover", { bubbles: true }));
    expect(b.hasAttribute("title")).toBe(false);
    expect(b.getAttribute("data-tip")).toBe("Open settings");
    expect(document.querySelector(".hover-tip")?.textContent).toBe("Open settings");
    b.dispatchEvent(new MouseEvent("pointerout", { bubbles: true, relatedTarget: document.getElementById("p") }));
    expect(b.getAttribute("title")).toBe("Open settings");
    expect(b.hasAttribute("data-tip")).toBe(false);
    expect(document.querySelector(".hover-tip")?.classList.contains("is-shown")).toBe(false);
  });

  it("holds tips while the pointer is pressed", () => {
    vi.useFakeTimers();
    document.body.innerHTML = '<button id="b" title="Tip">x</button>';
    const b = document.getElementById("b")!;
    document.dispatchEvent(new Event("pointerdown"));
    b.dispatchEvent(new Event("pointerover", { bubbles: true }));
    expect(document.querySelector(".hover-tip.is-shown")).toBeNull();
    vi.useRealTimers();
  });
});

describe("context menu", () => {
  beforeAll(() => installContextMenuBlock());
  it.each([
    ['<input type="checkbox">', false],
    ['<input type="radio">', false],
    ['<input type="text">', true],
    ["<input>", true],
    ["<textarea></textarea>", true],
    ['<div contenteditable="true"></div>', true],
    ["<button>b</button>", false],
  ])("%s keeps the web view's menu: %s", (html, kept) => {
    document.body.innerHTML = html;
    const el = document.body.firstElementChild!;
    if (el instanceof HTMLElement && el.hasAttribute("contenteditable")) Object.defineProperty(el, "isContentEditable", { value: true });
    expect(takesTextMenu(el)).toBe(kept);
    const e = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
    el.dispatchEvent(e);
    expect(e.defaultPrevented).toBe(!kept);
  });
});

describe("box snapping", () => {
  const originalRatio = window.devicePixelRatio;
  afterEach(() => Object.defineProperty(window, "devicePixelRatio", { value: originalRatio, configurable: true }));

  // A dialog whose left edge sits at `left` until it is shifted by its top/left style.
  function dialogAt(left: number): HTMLElement {
    document.body.innerHTML = '<div role="dialog" style="border: 1px solid red"></div>';
    const el = document.body.firstElementChild as HTMLElement;
    el.getBoundingClientRect = () => rect(left + (parseFloat(el.style.left) || 0), 48 + (parseFloat(el.style.top) || 0));
    return el;
  }

  it("shifts a dialog at 100.4 px onto a whole device pixel at a ratio of 1.25", () => {
    Object.defineProperty(window, "devicePixelRatio", { value: 1.25, configurable: true });
    const el = dialogAt(100.4);
    alignRoot(el);
    expect(el.style.position).toBe("relative");
    const left = el.getBoundingClientRect().left * 1.25;
    expect(Math.abs(left - Math.round(left))).toBeLessThan(0.02);
    expect(el.style.top).toBe("0px");
  });

  it("shifts nothing at a ratio of 2", () => {
    Object.defineProperty(window, "devicePixelRatio", { value: 2, configurable: true });
    const el = dialogAt(100.4);
    alignRoot(el);
    expect([el.style.position, el.style.left, el.style.top]).toEqual(["", "", ""]);
  });
});
