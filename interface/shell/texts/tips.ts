// Hover tips: one shared tip element replaces the web view's native tooltips. An element's
// `title` moves into `data-tip` while the pointer is on it (so no native tooltip shows)
// and comes back when the pointer leaves. Views that place a tip themselves (status dots,
// column heads) call showTip / hideTip; a pointer press holds every tip until shortly
// after it ends.

const EDGE = 8;
const TITLEBAR = 38;
const RELEASE_MS = 450;

export interface TipOptions {
  align?: "end";
  side?: "below";
}

export interface TipRect {
  left: number;
  top: number;
  right: number;
  bottom: number;
  width: number;
  height: number;
}

let tip: HTMLDivElement | null = null;
let held = false;
let releaseTimer: ReturnType<typeof setTimeout> | null = null;
let suppressed = false;
// The element whose tip shows, and whether its title was moved into data-tip by us.
let owner: HTMLElement | null = null;
let ownerTitleMoved = false;

function tipElement(): HTMLDivElement {
  if (!tip || !tip.isConnected) {
    tip = document.createElement("div");
    tip.className = "hover-tip";
    tip.setAttribute("aria-hidden", "true");
    document.body.appendChild(tip);
  }
  return tip;
}

// Where the tip goes for an anchor rectangle and a tip size, in whole pixels (top left).
export function placeTip(
  anchor: TipRect,
  size: { width: number; height: number },
  view: { width: number; height: number },
  options: TipOptions = {},
): { x: number; y: number; below: boolean } {
  const half = size.width / 2;
  let centre = options.align === "end" ? anchor.right - half : anchor.left + anchor.width / 2;
  const min = EDGE + half;
  const max = view.width - EDGE - half;
  if (min <= max) centre = Math.min(max, Math.max(min, centre));
  const aboveTop = anchor.top - EDGE - size.height;
  const roomBelow = anchor.bottom + EDGE + size.height <= view.height - EDGE;
  const below = (options.side === "below" && roomBelow) || aboveTop < TITLEBAR;
  const y = below ? anchor.bottom + EDGE : aboveTop;
  return { x: Math.round(centre - half), y: Math.round(y), below };
}

export function showTip(rect: TipRect, text: string, options: TipOptions = {}): void {
  if (held || suppressed || !text) return;
  const el = tipElement();
  el.textContent = text;
  const box = el.getBoundingClientRect();
  const at = placeTip(rect, box, { width: window.innerWidth, height: window.innerHeight }, options);
  el.style.setProperty("--tip-x", `${at.x}px`);
  el.style.setProperty("--tip-y", `${at.y}px`);
  el.classList.toggle("below", at.below);
  el.classList.add("is-shown");
}

export function hideTip(): void {
  tip?.classList.remove("is-shown");
}

export function holdTips(): void {
  hideTip();
  held = true;
  if (releaseTimer !== null) clearTimeout(releaseTimer);
  releaseTimer = null;
}

export function releaseTips(delay = RELEASE_MS): void {
  if (releaseTimer !== null) clearTimeout(releaseTimer);
  releaseTimer = setTimeout(() => {
    releaseTimer = null;
    held = false;
  }, delay);
}

// The side window's fill mode never shows tips.
export function suppressTips(on: boolean): void {
  suppressed = on;
  if (on) hideTip();
}

function giveTitleBack(): void {
  if (owner && ownerTitleMoved) {
    const text = owner.getAttribute("data-tip");
    owner.removeAttribute("data-tip");
    if (text !== null) owner.setAttribute("title", text);
  }
  owner = null;
  ownerTitleMoved = false;
}

function anchorRect(el: HTMLElement): TipRect {
  const selector = el.getAttribute("data-tip-anchor");
  const anchor = (selector && (el.closest(selector) as HTMLElement | null)) || el;
  const r = anchor.getBoundingClientRect();
  let top = r.top;
  const clear = el.getAttribute("data-tip-clear");
  const row = clear ? (el.closest(clear) as HTMLElement | null) : null;
  if (row) top = Math.min(top, row.getBoundingClientRect().top);
  return { left: r.left, right: r.right, top, bottom: r.bottom, width: r.width, height: r.bottom - top };
}

function takeOwner(el: HTMLElement): void {
  if (el === owner) return;
  giveTitleBack();
  owner = el;
  const title = el.getAttribute("title");
  if (title !== null) {
    el.removeAttribute("title");
    el.setAttribute("data-tip", title);
    ownerTitleMoved = true;
  }
  const text = el.getAttribute("data-tip") ?? "";
  if (!text.trim()) {
    hideTip();
    return;
  }
  showTip(anchorRect(el), text, {
    align: el.getAttribute("data-tip-align") === "end" ? "end" : undefined,
    side: el.getAttribute("data-tip-side") === "below" ? "below" : undefined,
  });
}

let installed = false;

export function installHoverTips(): void {
  if (installed) return;
  installed = true;
  document.addEventListener(
    "pointerover",
    (e) => {
      const target = e.target instanceof Element ? e.target : null;
      const el = target?.closest("[title], [data-tip]") as HTMLElement | null;
      if (el) takeOwner(el);
      else if (owner) {
        giveTitleBack();
        hideTip();
      }
    },
    true,
  );
  document.addEventListener(
    "pointerout",
    (e) => {
      if (!owner || e.target !== owner) return;
      const to = e.relatedTarget;
      if (to instanceof Node && owner.contains(to)) return;
      hideTip();
      giveTitleBack();
    },
    true,
  );
  document.addEventListener("pointerdown", () => holdTips(), true);
  document.addEventListener("pointerup", () => releaseTips(), true);
  document.addEventListener("pointercancel", () => releaseTips(), true);
  const leave = () => {
    hideTip();
    giveTitleBack();
  };
  document.addEventListener("scroll", leave, true);
  window.addEventListener("blur", leave);
}

export function resetTipsForTests(): void {
  giveTitleBack();
  held = false;
  suppressed = false;
  if (releaseTimer !== null) clearTimeout(releaseTimer);
  releaseTimer = null;
  tip?.remove();
  tip = null;
}
