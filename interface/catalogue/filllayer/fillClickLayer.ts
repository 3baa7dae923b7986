// Fill mode's click layer over a card: every value the card marks (data-fill) becomes a
// target that lights up under the pointer and pastes its text with one click; what holds
// nothing fades back; the card's own presses and clicks are held off, except inside
// pass-through controls and for buttons other than the primary one. It works on the card's
// elements and classes directly and follows the card as it re-renders.

import { useEffect, useRef, type RefObject } from "react";
import "./fillLayer.css";

export type FillPaste = (text: string) => Promise<boolean>;

export interface FillCollection {
  targets: Set<Element>;
  groups: Set<Element>;
  dimmed: Set<Element>;
  texts: Map<Element, string>;
}

const ENTRANCE_SPREAD_MS = 650;
const ENTRANCE_CLEAR_MS = 1100;
const FLASH_MS = 700;
const PASS = ".pzone-toggle, [data-fill-pass]";
const LAYER_CLASSES = ["fill-can", "fill-group", "fill-dim"] as const;

const blank = (text: string | null | undefined) => !text || !text.trim();

function directChild(row: Element, cls: string): Element | null {
  for (const child of Array.from(row.children)) if (child.classList.contains(cls)) return child;
  return null;
}

export function collectFillTargets(root: Element): FillCollection {
  const targets = new Set<Element>();
  const groups = new Set<Element>();
  const dimmed = new Set<Element>();
  const texts = new Map<Element, string>();

  for (const el of Array.from(root.querySelectorAll("[data-fill]"))) {
    const text = el.getAttribute("data-fill");
    if (blank(text)) continue;
    if (el.classList.contains("copybtn")) {
      let owner = el.parentElement;
      if (owner?.classList.contains("autotext-corner")) owner = owner.parentElement;
      if (!owner || owner === root) continue;
      targets.add(owner);
      texts.set(owner, text!);
    } else if (el.classList.contains("frow")) {
      groups.add(el);
      texts.set(el, text!);
    } else {
      targets.add(el);
      texts.set(el, text!);
    }
  }

  // Innermost only.
  for (const t of Array.from(targets)) {
    for (const other of targets) {
      if (other !== t && t.contains(other)) {
        targets.delete(t);
        if (!groups.has(t)) texts.delete(t);
        break;
      }
    }
  }

  const kept = new Set<Element>(Array.from(root.querySelectorAll("[data-fill-keep]")));

  for (const row of groups) {
    const holdsTarget = Array.from(targets).some((t) => t !== row && row.contains(t));
    if (!holdsTarget) {
      const box = directChild(row, "frow-value");
      const value = box ? (box.firstElementChild ?? box) : null;
      if (value) {
        targets.add(value);
        texts.set(value, texts.get(row)!);
      }
    }
    const label = directChild(row, "frow-label");
    if (label) kept.add(label);
  }

  // Fading: inside every element that holds something, the children that hold nothing.
  const holds = new Map<Element, boolean>();
  const walk = (el: Element): boolean => {
    let has = targets.has(el) || kept.has(el);
    for (const child of Array.from(el.children)) if (walk(child)) has = true;
    holds.set(el, has);
    return has;
  };
  walk(root);
  const fade = (el: Element) => {
    if (!holds.get(el)) return;
    for (const child of Array.from(el.children)) {
      if (holds.get(child)) fade(child);
      else if (!child.classList.contains("fill-aura")) dimmed.add(child);
    }
  };
  fade(root);

  return { targets, groups, dimmed, texts };
}

// The hit of an event: from its target up to (not including) the root, the first element
// with a text; a faded element on the way means nothing.
function hitOf(root: Element, start: EventTarget | null, texts: Map<Element, string>): { el: Element; text: string } | null {
  let el = start instanceof Element ? start : start instanceof Node ? start.parentElement : null;
  while (el && el !== root && root.contains(el)) {
    if (el.classList.contains("fill-dim")) return null;
    const text = texts.get(el);
    if (!blank(text)) return { el, text: text! };
    el = el.parentElement;
  }
  return null;
}

function setExactly(root: Element, cls: string, wanted: Set<Element>) {
  for (const el of Array.from(root.querySelectorAll(`.${cls}`))) if (!wanted.has(el)) el.classList.remove(cls);
  for (const el of wanted) el.classList.add(cls);
}

// Starts the layer on `root`; the answer ends it. `paste` is read at each click.
export function startFillLayer(root: HTMLElement, paste: () => FillPaste): () => void {
  let collection: FillCollection = { targets: new Set(), groups: new Set(), dimmed: new Set(), texts: new Map() };
  let hot: Element | null = null;
  let frame: number | null = null;
  const flashTimers = new Set<ReturnType<typeof setTimeout>>();

  const apply = (entrance: boolean) => {
    collection = collectFillTargets(root);
    if (entrance) {
      const box = root.getBoundingClientRect();
      const height = Math.max(1, box.height);
      for (const set of [collection.targets, collection.groups, collection.dimmed]) {
        for (const el of set) {
          const t = Math.min(1, Math.max(0, (el.getBoundingClientRect().top - box.top) / height));
          (el as HTMLElement).style?.setProperty("--fill-d", `${Math.round(t * ENTRANCE_SPREAD_MS)}ms`);
        }
      }
    }
    setExactly(root, "fill-can", collection.targets);
    setExactly(root, "fill-group", collection.groups);
    setExactly(root, "fill-dim", collection.dimmed);
  };

  const setHot = (next: Element | null) => {
    if (next === hot) return;
    hot?.classList.remove("fill-hot");
    for (const el of Array.from(root.querySelectorAll(".fill-hot-part"))) el.classList.remove("fill-hot-part");
    hot = next;
    if (!next) return;
    next.classList.add("fill-hot");
    if (collection.groups.has(next)) {
      for (const t of collection.targets) if (t !== next && next.contains(t)) t.classList.add("fill-hot-part");
    }
  };

  root.classList.add("fill-on");
  apply(true);
  const clearEntrance = setTimeout(() => {
    for (const el of Array.from(root.querySelectorAll<HTMLElement>("*"))) {
      if (el.style?.getPropertyValue("--fill-d")) el.style.removeProperty("--fill-d");
    }
  }, ENTRANCE_CLEAR_MS);

  const observer = new MutationObserver(() => {
    if (frame !== null) cancelAnimationFrame(frame);
    frame = requestAnimationFrame(() => {
      frame = null;
      apply(false);
    });
  });
  observer.observe(root, { subtree: true, childList: true, attributes: true, attributeFilter: ["data-fill"] });

  const leftAlone = (e: Event) => {
    const target = e.target;
    const el = target instanceof Element ? target : target instanceof Node ? target.parentElement : null;
    if (el?.closest(PASS)) return true;
    return "button" in e && (e as MouseEvent).button !== 0;
  };

  const onMove = (e: PointerEvent) => setHot(hitOf(root, e.target, collection.texts)?.el ?? null);
  const onLeave = () => setHot(null);
  const onPress = (e: Event) => {
    if (leftAlone(e)) return;
    e.preventDefault();
    e.stopPropagation();
    if (e.type === "pointerdown") hitOf(root, e.target, collection.texts)?.el.classList.add("fill-press");
  };
  const onClick = (e: MouseEvent) => {
    if (leftAlone(e)) return;
    e.preventDefault();
    e.stopPropagation();
    const hit = hitOf(root, e.target, collection.texts);
    for (const el of Array.from(root.querySelectorAll(".fill-press"))) if (el !== hit?.el) el.classList.remove("fill-press");
    if (!hit) return;
    void paste()(hit.text).then(
      (ok) => {
        hit.el.classList.remove("fill-press");
        if (!ok) return;
        hit.el.classList.remove("fill-flash");
        void (hit.el as HTMLElement).offsetWidth;
        hit.el.classList.add("fill-flash");
        const timer = setTimeout(() => {
          flashTimers.delete(timer);
          hit.el.classList.remove("fill-flash");
        }, FLASH_MS);
        flashTimers.add(timer);
      },
      () => hit.el.classList.remove("fill-press"),
    );
  };
  const pressTypes = ["pointerdown", "mousedown", "mouseup", "dblclick"] as const;

  root.addEventListener("pointermove", onMove);
  root.addEventListener("pointerleave", onLeave);
  window.addEventListener("blur", onLeave);
  for (const type of pressTypes) root.addEventListener(type, onPress, true);
  root.addEventListener("click", onClick, true);

  const focused = document.activeElement;
  if (focused instanceof HTMLElement && focused !== root && root.contains(focused)) focused.blur();

  return () => {
    observer.disconnect();
    if (frame !== null) cancelAnimationFrame(frame);
    clearTimeout(clearEntrance);
    setHot(null);
    root.classList.remove("fill-on");
    for (const cls of LAYER_CLASSES) {
      for (const el of Array.from(root.querySelectorAll<HTMLElement>(`.${cls}`))) {
        el.classList.remove(cls);
        el.style?.removeProperty("--fill-d");
      }
    }
    root.removeEventListener("pointermove", onMove);
    root.removeEventListener("pointerleave", onLeave);
    window.removeEventListener("blur", onLeave);
    for (const type of pressTypes) root.removeEventListener(type, onPress, true);
    root.removeEventListener("click", onClick, true);
    for (const el of Array.from(root.querySelectorAll(".fill-press, .fill-flash"))) el.classList.remove("fill-press", "fill-flash");
    for (const timer of flashTimers) clearTimeout(timer);
  };
}

// The layer as a hook of the card: on while `on` and the root is there; the latest `paste`
// is always the one called, and a new one does not restart the layer.
export function fillClickLayer(root: RefObject<HTMLElement | null>, on: boolean, paste: FillPaste): void {
  const latest = useRef(paste);
  latest.current = paste;
  const element = root.current;
  useEffect(() => {
    const el = root.current;
    if (!on || !el) return;
    return startFillLayer(el, () => latest.current);
  }, [on, root, element]);
}
