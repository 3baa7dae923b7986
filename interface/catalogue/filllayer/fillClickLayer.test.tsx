// The fill click layer on small hand-made cards: what becomes a target, a group, kept or
// faded; what a click pastes; what passes through to the card; and a clean end.
import { act, fireEvent } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { collectFillTargets, startFillLayer } from "./fillClickLayer";

function card(html: string): HTMLElement {
  const root = document.createElement("aside");
  root.innerHTML = html;
  document.body.appendChild(root);
  return root;
}
const q = (root: Element, sel: string) => root.querySelector(sel)!;
const ids = (set: Iterable<Element>) => [...set].map((e) => e.id || e.className).sort();

afterEach(() => {
  document.body.innerHTML = "";
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("collectFillTargets", () => {
  it.each<[string, string, { targets: string[]; groups?: string[]; dimmed?: string[]; texts?: Record<string, string> }]>([
    [
      "a field row with plain text: the value box pastes the row's text, the label is kept",
      `<div id="row" class="frow" data-fill="Midnight"><span id="lab" class="frow-label">Title</span><div id="val" class="frow-value">Midnight</div></div><p id="other">x</p>`,
      { targets: ["val"], groups: ["row"], dimmed: ["other"], texts: { val: "Midnight", row: "Midnight" } },
    ],
    [
      "a field row's value box with a child element: that child is the target",
      `<div id="row" class="frow" data-fill="A"><span class="frow-label">L</span><div class="frow-value"><b id="inner">A</b><i id="extra">?</i></div></div>`,
      { targets: ["inner"], groups: ["row"], dimmed: ["extra"] },
    ],
    [
      "a row holding marked values: they are the targets, the row stays a group",
      `<div id="row" class="frow" data-fill="a, b"><span id="lab" class="frow-label">Tags</span><div class="frow-value"><span id="a" data-fill="a">a</span><span id="b" data-fill="b">b</span></div></div>`,
      { targets: ["a", "b"], groups: ["row"], texts: { a: "a", b: "b", row: "a, b" } },
    ],
    [
      "a copy button in a text field's corner: the field is the target, with the button's text",
      `<div id="field"><textarea id="box"></textarea><span class="autotext-corner"><button class="copybtn" data-fill="Long text">c</button></span></div>`,
      { targets: ["field"], texts: { field: "Long text" } },
    ],
    [
      "a copy button directly in the root: skipped",
      `<button class="copybtn" data-fill="x">c</button>`,
      { targets: [] },
    ],
    [
      "a marked element inside another: only the inner one",
      `<div id="outer" data-fill="outer"><span id="inner" data-fill="inner">i</span></div>`,
      { targets: ["inner"], texts: { inner: "inner" } },
    ],
    [
      "blank marks mark nothing, and a card that holds nothing fades nothing",
      `<p id="a" data-fill="  ">x</p><p id="b" data-fill="">y</p>`,
      { targets: [], dimmed: [] },
    ],
    [
      "kept and aura elements are never faded",
      `<p id="t" data-fill="t">t</p><h3 id="k" data-fill-keep>head</h3><div id="aura" class="fill-aura"></div><p id="d">d</p>`,
      { targets: ["t"], dimmed: ["d"] },
    ],
  ])("%s", (_name, html, want) => {
    const root = card(html);
    const got = collectFillTargets(root);
    expect(ids(got.targets)).toEqual([...want.targets].sort());
    expect(ids(got.groups)).toEqual([...(want.groups ?? [])].sort());
    if (want.dimmed) expect(ids(got.dimmed)).toEqual([...want.dimmed].sort());
    for (const [id, text] of Object.entries(want.texts ?? {})) expect(got.texts.get(q(root, `#${id}`))).toBe(text);
  });
});

function layer(html: string, answer: boolean | Promise<boolean> = true) {
  const root = card(html);
  const paste = vi.fn(async (_text: string) => answer);
  const end = startFillLayer(root, () => paste);
  return { root, paste, end };
}

describe("fillClickLayer", () => {
  const ROW = `<div id="row" class="frow" data-fill="a b"><span id="lab" class="frow-label">L</span><div id="vals" class="frow-value"><span id="a" data-fill="a">a</span> <span id="b" data-fill="b">b</span><em id="sep">+</em></div></div><p id="faded">x</p>`;

  it("pastes a target's text, flashes it after a successful paste and takes the flash off later", async () => {
    vi.useFakeTimers();
    const { root, paste } = layer(ROW);
    const a = q(root, "#a");
    fireEvent.pointerDown(a);
    expect(a.classList.contains("fill-press")).toBe(true);
    fireEvent.click(a);
    expect(paste).toHaveBeenCalledWith("a");
    await act(async () => {});
    expect(a.classList.contains("fill-press")).toBe(false);
    expect(a.classList.contains("fill-flash")).toBe(true);
    act(() => vi.advanceTimersByTime(700));
    expect(a.classList.contains("fill-flash")).toBe(false);
  });

  it("a click on the row away from its values pastes the row's text; pointing lights every value", () => {
    const { root, paste } = layer(ROW);
    fireEvent.pointerMove(q(root, "#lab"));
    expect(q(root, "#row").classList.contains("fill-hot")).toBe(true);
    expect(ids(root.querySelectorAll(".fill-hot-part"))).toEqual(["a", "b"]);
    fireEvent.click(q(root, "#lab"));
    expect(paste).toHaveBeenCalledWith("a b");
    fireEvent.pointerLeave(root);
    expect(root.querySelectorAll(".fill-hot, .fill-hot-part")).toHaveLength(0);
  });

  it("a click on a faded element pastes nothing, and the card doesn't see it", () => {
    const { root, paste } = layer(ROW);
    const seen = vi.fn();
    q(root, "#sep").addEventListener("click", seen);
    expect(q(root, "#sep").classList.contains("fill-dim")).toBe(true);
    fireEvent.click(q(root, "#sep"));
    expect(paste).not.toHaveBeenCalled();
    expect(seen).not.toHaveBeenCalled();
  });

  it.each([
    ["a right-click", (el: Element) => fireEvent.contextMenu(el, { button: 2 }), "contextmenu"],
    ["a secondary-button press", (el: Element) => fireEvent.mouseDown(el, { button: 2 }), "mousedown"],
    ["a click inside a pass-through control", null, "click"],
  ] as const)("%s reaches the card", (_name, fire, type) => {
    const { root, paste } = layer(`${ROW}<button id="pass" data-fill-pass><span id="in">Edit</span></button>`);
    const target = fire ? q(root, "#a") : q(root, "#in");
    const seen = vi.fn();
    target.addEventListener(type, seen);
    if (fire) fire(target);
    else fireEvent.click(target);
    expect(seen).toHaveBeenCalled();
    expect(paste).not.toHaveBeenCalled();
  });

  it("a paste that fails takes the pressed look away without a flash", async () => {
    const { root } = layer(ROW, false);
    const b = q(root, "#b");
    fireEvent.pointerDown(b);
    fireEvent.click(b);
    await act(async () => {});
    expect(b.classList.contains("fill-press")).toBe(false);
    expect(b.classList.contains("fill-flash")).toBe(false);
  });

  it("a value the card renders later becomes a target on the next frame, without an entrance delay", () => {
    const frames: FrameRequestCallback[] = [];
    vi.stubGlobal("requestAnimationFrame", (cb: FrameRequestCallback) => frames.push(cb));
    vi.stubGlobal("cancelAnimationFrame", () => {});
    const { root } = layer(ROW);
    return Promise.resolve().then(async () => {
      const late = document.createElement("span");
      late.id = "late";
      late.setAttribute("data-fill", "late");
      q(root, "#faded").after(late);
      await Promise.resolve();
      expect(late.classList.contains("fill-can")).toBe(false);
      frames.splice(0).forEach((f) => f(0));
      expect(late.classList.contains("fill-can")).toBe(true);
      expect(late.style.getPropertyValue("--fill-d")).toBe("");
    });
  });

  it("takes the focus from an input inside the card", () => {
    const root = card(`<input id="box" /><p data-fill="v">v</p>`);
    (q(root, "#box") as HTMLInputElement).focus();
    expect(document.activeElement?.id).toBe("box");
    startFillLayer(root, () => async () => true);
    expect(document.activeElement?.id).not.toBe("box");
  });

  it("sets entrance delays and removes them after 1,100 ms", () => {
    vi.useFakeTimers();
    const { root } = layer(ROW);
    expect(q(root, "#a").getAttribute("style")).toContain("--fill-d");
    act(() => vi.advanceTimersByTime(1100));
    expect(root.querySelectorAll("[style*='--fill-d']")).toHaveLength(0);
  });

  it("ending leaves the card as it was", () => {
    const { root, end } = layer(ROW);
    const before = card(ROW).innerHTML;
    fireEvent.pointerMove(q(root, "#a"));
    fireEvent.pointerDown(q(root, "#b"));
    end();
    expect(root.className).toBe("");
    expect(root.innerHTML.replace(/ class=""/g, "").replace(/ style=""/g, "")).toBe(before);
    const seen = vi.fn();
    q(root, "#a").addEventListener("click", seen);
    fireEvent.click(q(root, "#a"));
    expect(seen).toHaveBeenCalled();
  });
});
