// Pixel alignment at fractional display scaling (125 %, 150 %): floating surfaces and small
// controls are nudged onto whole device pixels so that their edges and text stay sharp.
//
// Box snapping shifts the boxes inside floating roots (dialogs, menus, popovers, panels) by
// a fraction of a pixel; width snapping rounds the width of a few small controls up to a
// whole device pixel. At a whole ratio of 2 or more box snapping undoes what it did and
// stays off.

const FLOATING =
  "[role=dialog], [role=menu], [role=listbox], .le-modal, .facet-popover, .cols-popover, .move-menu, " +
  ".spop, .cmenu, aside.panel, .sm-actions-grid, .ip-view";

const INTERACTIVE =
  "button, a[href], label, summary, [role^=menuitem], [role=option], [role=tab], [role=button], [role=row], [tabindex]";

const WIDTH_CONTROLS =
  ".facet-pop-wrap > .facet-trigger, .facet-pop-wrap > button, .catpick-chip, button.meta-inline, .relb-add, " +
  "button.chip.chip-sm, .cols-menu-wrap > .cols-btn, .cols-preset, .meta-list, .meta-numsign, .sk-actions, " +
  ".ins-controls, .ip-count, .ip-old";

const LAYOUT_PROPS =
  /^(transform|translate|scale|rotate|top|left|right|bottom|inset|margin|padding|width|height|grid|flex|font|all)/;
const TRANSFORM_PROPS = /^(transform|translate|scale|rotate|all)$/;
const TOLERANCE = 0.02;

const ratio = () => {
  const r = window.devicePixelRatio;
  return r && Number.isFinite(r) && r > 0 ? r : 1;
};

// Off at 2×, 3×…: every CSS pixel already lands on whole device pixels.
export function boxSnappingOff(r = ratio()): boolean {
  return r >= 2 && Number.isInteger(r);
}

// ---- box snapping ----

interface Shift {
  el: HTMLElement | SVGElement;
  kind: "position" | "margin";
  madeRelative: boolean;
  top: string;
  left: string;
}

interface RootState {
  shifts: Shift[];
  aligned: Element[];
}

const roots = new Map<Element, RootState>();

function isFloatingRoot(el: Element): boolean {
  return el.matches(FLOATING) && !el.parentElement?.closest(FLOATING);
}

function floatingRoots(scope: ParentNode = document): Element[] {
  return [...scope.querySelectorAll(FLOATING)].filter(isFloatingRoot);
}

function movingTransform(el: Element): boolean {
  const animations = typeof (el as HTMLElement).getAnimations === "function" ? (el as HTMLElement).getAnimations() : [];
  for (const a of animations) {
    if (a.playState !== "running") continue;
    const prop = (a as unknown as { transitionProperty?: string }).transitionProperty;
    if (prop !== undefined) {
      if (TRANSFORM_PROPS.test(prop)) return true;
      continue;
    }
    const effect = a.effect as KeyframeEffect | null;
    const frames = effect && typeof effect.getKeyframes === "function" ? effect.getKeyframes() : [];
    if (frames.some((f) => "transform" in f || "translate" in f || "scale" in f || "rotate" in f)) return true;
  }
  return false;
}

function visibleBox(style: CSSStyleDeclaration): boolean {
  const sides = ["Top", "Right", "Bottom", "Left"] as const;
  const border = sides.some((s) => {
    const width = parseFloat(style.getPropertyValue(`border-${s.toLowerCase()}-width`)) || 0;
    const kind = style.getPropertyValue(`border-${s.toLowerCase()}-style`);
    return width > 0 && kind !== "" && kind !== "none";
  });
  const bg = style.backgroundColor;
  const coloured = bg !== "" && bg !== "transparent" && !/rgba\([^)]*,\s*0\)$/.test(bg);
  const image = style.backgroundImage !== "" && style.backgroundImage !== "none";
  const shadow = style.boxShadow !== "" && style.boxShadow !== "none";
  return border || coloured || image || shadow;
}

function isCandidate(el: Element, style: CSSStyleDeclaration): boolean {
  const tag = el.tagName.toLowerCase();
  if (tag === "img" || tag === "svg" || tag === "input" || tag === "textarea" || tag === "select") return true;
  return visibleBox(style) || el.matches(INTERACTIVE);
}

function pureTranslation(transform: string): boolean {
  if (!transform || transform === "none") return true;
  const m = /^matrix\(([^)]+)\)$/.exec(transform);
  if (!m) return false;
  const [a, b, c, d] = m[1].split(",").map((n) => parseFloat(n));
  return a === 1 && b === 0 && c === 0 && d === 1;
}

function zoomOf(el: Element): number {
  let product = 1;
  for (let at: Element | null = el; at; at = at.parentElement) {
    const z = parseFloat(getComputedStyle(at).getPropertyValue("zoom"));
    if (Number.isFinite(z) && z > 0) product *= z;
  }
  return product;
}

const near = (v: number) => Math.abs(v - Math.round(v)) <= TOLERANCE;

function undoShifts(state: RootState): void {
  for (const s of state.shifts.reverse()) {
    const style = (s.el as HTMLElement).style;
    if (s.kind === "margin") {
      style.marginTop = s.top;
      style.marginLeft = s.left;
    } else {
      style.top = s.top;
      style.left = s.left;
      if (s.madeRelative) style.position = "";
    }
  }
  state.shifts = [];
  state.aligned = [];
}

function shiftBox(el: HTMLElement | SVGElement, style: CSSStyleDeclaration, dx: number, dy: number): Shift | null {
  const own = (el as HTMLElement).style;
  const pos = style.position;
  const zeroOrAuto = (v: string) => v === "auto" || v === "" || parseFloat(v) === 0;
  if (pos === "static" || (pos === "relative" && zeroOrAuto(style.top) && zeroOrAuto(style.left))) {
    const shift: Shift = { el, kind: "position", madeRelative: pos === "static", top: own.top, left: own.left };
    if (pos === "static") own.position = "relative";
    own.top = `${dy}px`;
    own.left = `${dx}px`;
    return shift;
  }
  if ((pos === "absolute" || pos === "fixed") && parseFloat(style.marginTop) === 0 && parseFloat(style.marginLeft) === 0) {
    const shift: Shift = { el, kind: "margin", madeRelative: false, top: own.marginTop, left: own.marginLeft };
    own.marginTop = `${dy}px`;
    own.marginLeft = `${dx}px`;
    return shift;
  }
  return null;
}

function alignElement(el: Element, state: RootState, r: number): void {
  if (movingTransform(el)) return;
  const isHtml = el instanceof HTMLElement;
  const isSvgRoot = el instanceof SVGSVGElement;
  const style = getComputedStyle(el);
  if (style.display === "none" || (isHtml && (el as HTMLElement).hidden)) return;
  if ((isHtml || isSvgRoot) && style.display !== "contents" && isCandidate(el, style)) {
    const rect = el.getBoundingClientRect();
    const layered = el.classList.contains("lcd-layer");
    if ((layered || pureTranslation(style.transform)) && rect.width >= 4 && rect.height >= 4) {
      const x = rect.left * r;
      const y = rect.top * r;
      if (near(x) && near(y)) {
        state.aligned.push(el);
      } else {
        const zoom = zoomOf(el);
        const dx = (Math.round(x) - x) / r / zoom;
        const dy = (Math.round(y) - y) / r / zoom;
        const shift = shiftBox(el as HTMLElement, style, dx, dy);
        if (shift) {
          state.shifts.push(shift);
          state.aligned.push(el);
        }
      }
    }
  }
  if (isSvgRoot || (!isHtml && el !== document.documentElement)) return;
  for (const child of el.children) alignElement(child, state, r);
}

let rootObserver: ResizeObserver | null = null;

export function alignRoot(root: Element): void {
  let state = roots.get(root);
  if (!state) {
    state = { shifts: [], aligned: [] };
    roots.set(root, state);
    if (!rootObserver && typeof ResizeObserver === "function") {
      rootObserver = new ResizeObserver((entries) => entries.forEach((e) => verifyRoot(e.target)));
    }
    rootObserver?.observe(root);
  }
  undoShifts(state);
  if (boxSnappingOff() || root.querySelector(".ip-item.is-carried")) return;
  alignElement(root, state, ratio());
}

// Checks the aligned boxes of a root again and re-aligns it when one has moved off the grid.
export function verifyRoot(root: Element): void {
  const state = roots.get(root);
  if (!state || boxSnappingOff()) return;
  const r = ratio();
  const off = state.aligned.some((el) => {
    if (!el.isConnected) return true;
    const rect = el.getBoundingClientRect();
    return !near(rect.left * r) || !near(rect.top * r);
  });
  if (off) alignRoot(root);
}

export function alignAll(): void {
  for (const [root, state] of roots) {
    if (!root.isConnected) {
      rootObserver?.unobserve(root);
      roots.delete(root);
      continue;
    }
    if (!isFloatingRoot(root)) {
      undoShifts(state);
      roots.delete(root);
    }
  }
  for (const root of floatingRoots()) alignRoot(root);
}

function rootOf(node: Node): Element | null {
  const el = node instanceof Element ? node : node.parentElement;
  let found: Element | null = null;
  for (let at = el; at; at = at.parentElement) if (at.matches(FLOATING)) found = at;
  return found;
}

const holdsFloating = (node: Node) => node instanceof Element && (node.matches(FLOATING) || node.querySelector(FLOATING) !== null);

// ---- width snapping ----

const waiting = new Set<HTMLElement>();
let widthFrame = 0;
let widthObserver: ResizeObserver | null = null;
const watchedControls = new WeakSet<HTMLElement>();

function snapWidth(el: HTMLElement, r: number): void {
  el.style.minWidth = "";
  const drawn = el.getBoundingClientRect().width;
  const css = el.offsetWidth;
  if (!drawn || !css) return;
  const zoom = drawn / css;
  const target = Math.ceil(drawn * r - TOLERANCE) / r;
  const added = target - drawn;
  if (added <= 0.001) return;
  const width = css + added / zoom;
  el.style.minWidth = el.matches(".catpick-chip") && el.closest(".ipc-stage") ? `min(${width}px, 100%)` : `${width}px`;
}

function flushWidths(): void {
  widthFrame = 0;
  const r = ratio();
  for (const el of waiting) if (el.isConnected) snapWidth(el, r);
  waiting.clear();
}

export function queueWidth(el: HTMLElement): void {
  if (!widthObserver && typeof ResizeObserver === "function") {
    widthObserver = new ResizeObserver((entries) => entries.forEach((e) => queueWidth(e.target as HTMLElement)));
  }
  if (widthObserver && !watchedControls.has(el)) {
    watchedControls.add(el);
    widthObserver.observe(el);
  }
  waiting.add(el);
  if (!widthFrame) widthFrame = requestAnimationFrame(flushWidths);
}

function queueWidthsIn(scope: ParentNode): void {
  if (scope instanceof HTMLElement && scope.matches(WIDTH_CONTROLS)) queueWidth(scope);
  scope.querySelectorAll<HTMLElement>(WIDTH_CONTROLS).forEach(queueWidth);
}

// ---- triggers ----

let installed = false;

export function installPixelSnapping(): void {
  if (installed) return;
  installed = true;
  let full = false;
  const toAlign = new Set<Element>();
  const toVerify = new Set<Element>();
  let frame = 0;
  const flush = () => {
    frame = 0;
    if (full) alignAll();
    else {
      toAlign.forEach((root) => root.isConnected && alignRoot(root));
      toVerify.forEach((root) => !toAlign.has(root) && root.isConnected && verifyRoot(root));
    }
    full = false;
    toAlign.clear();
    toVerify.clear();
  };
  const schedule = () => {
    if (!frame) frame = requestAnimationFrame(flush);
  };
  const fullPass = () => {
    full = true;
    schedule();
  };

  const observer = new MutationObserver((records) => {
    for (const rec of records) {
      const node = rec.target;
      if (node === document.body || node === document.documentElement) {
        if (rec.type === "attributes") fullPass();
      }
      if (rec.type === "childList") {
        const added = [...rec.addedNodes];
        const moved = [...added, ...rec.removedNodes];
        if (moved.some(holdsFloating)) fullPass();
        for (const n of added) if (n instanceof Element) queueWidthsIn(n);
      }
      const control = (node instanceof Element ? node : node.parentElement)?.closest(WIDTH_CONTROLS);
      if (control instanceof HTMLElement && rec.type !== "attributes") queueWidth(control);
      const root = rootOf(node);
      if (!root) continue;
      if ((rec.type === "attributes" && rec.attributeName !== "style") || (rec.type === "childList" && rec.addedNodes.length + rec.removedNodes.length > 0)) {
        toAlign.add(root);
      } else {
        toVerify.add(root);
      }
      schedule();
    }
  });
  observer.observe(document.body, {
    childList: true,
    subtree: true,
    characterData: true,
    attributes: true,
    attributeFilter: ["class", "hidden", "open", "aria-expanded", "style"],
  });
  observer.observe(document.documentElement, { attributes: true });

  const onMotionEnd = (e: Event) => {
    const prop = (e as TransitionEvent).propertyName;
    if (e.type === "transitionend" && !LAYOUT_PROPS.test(prop ?? "")) return;
    const root = e.target instanceof Node ? rootOf(e.target) : null;
    if (root) {
      toAlign.add(root);
      schedule();
    }
  };
  document.addEventListener("animationend", onMotionEnd, true);
  document.addEventListener("transitionend", onMotionEnd, true);
  window.addEventListener("resize", () => {
    fullPass();
    queueWidthsIn(document);
  });
  document.fonts?.ready.then(() => {
    fullPass();
    queueWidthsIn(document);
  });
  fullPass();
  queueWidthsIn(document);
}
