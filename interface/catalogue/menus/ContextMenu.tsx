// The one menu of the interface: a provider mounted once in the main window, opened with a
// spec at a pointer event. A menu is a stack of panels, the root at the pointer and each open
// submenu beside its item. The menu catches its own keys while open, closes on presses,
// scrolls and wheels outside it, on resize and when the window loses focus, and gives focus
// back to where it was.

import { createContext, useCallback, useContext, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { translate } from "../../shell/texts";
import { statusLabels, type Status } from "../statuses";
import { placeRoot, placeSub, type Placed } from "./menuPlacement";
import { SearchPicker, type SearchPickerProps } from "./SearchPicker";
import "./menus.css";

export interface MenuEntry {
  id: string;
  label: string;
  // A second, quieter label.
  sub?: string;
  // A key symbol text.
  hint?: string;
  // The item's tip; for a disabled item also its description.
  note?: string;
  dot?: Status;
  swatch?: { shape?: "tray" | "dot"; color: string };
  checked?: boolean;
  disabled?: boolean;
  danger?: boolean;
  items?: MenuItem[];
  onSelect?: () => void;
}

export type MenuItem = "sep" | MenuEntry;

export interface MenuSpec {
  title?: string;
  items: MenuItem[];
  onClose?: () => void;
  alignEnd?: boolean;
}

export interface MenuPoint {
  clientX: number;
  clientY: number;
  preventDefault?: () => void;
  stopPropagation?: () => void;
}

export type OpenMenu = (event: MenuPoint, spec: MenuSpec) => void;

export const HOVER_MS = 110;

interface Panel {
  items: MenuItem[];
  // The item rectangle a submenu opens beside; none for the root.
  beside: { left: number; right: number; top: number } | null;
  active: number;
  place: Placed | null;
}

interface Open {
  spec: MenuSpec;
  x: number;
  y: number;
  panels: Panel[];
  focusBack: Element | null;
}

const isEntry = (i: MenuItem): i is MenuEntry => i !== "sep";
const enabled = (i: MenuItem) => isEntry(i) && !i.disabled;

function step(items: readonly MenuItem[], from: number, dir: 1 | -1): number {
  const n = items.length;
  for (let k = 1; k <= n; k++) {
    const i = (((from + dir * k) % n) + n) % n;
    if (enabled(items[i])) return i;
  }
  return -1;
}
const first = (items: readonly MenuItem[]) => step(items, -1, 1);
const last = (items: readonly MenuItem[]) => step(items, items.length, -1);

const MenuContext = createContext<OpenMenu>(() => {});
let mountedOpen: OpenMenu | null = null;

// For callers outside React (the table's seams): opens the mounted menu, if any.
export const openContextMenu: OpenMenu = (event, spec) => mountedOpen?.(event, spec);

// The one open pick list, drawn by the provider; opening another replaces it.
export type PickerRequest = Omit<SearchPickerProps, "close"> & { onClose?: () => void };
let mountedPicker: ((request: PickerRequest | null) => void) | null = null;
export function openSearchPicker(request: PickerRequest): void {
  mountedPicker?.(request);
}

export function useContextMenu(): OpenMenu {
  return useContext(MenuContext);
}

export function ContextMenuProvider({ children }: { children: ReactNode }) {
  const [menu, setMenu] = useState<Open | null>(null);
  const menuRef = useRef<Open | null>(null);
  menuRef.current = menu;
  const root = useRef<HTMLDivElement>(null);
  const panelEls = useRef<(HTMLDivElement | null)[]>([]);
  const hoverTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const cancelHover = () => {
    if (hoverTimer.current !== null) clearTimeout(hoverTimer.current);
    hoverTimer.current = null;
  };

  const close = useCallback(() => {
    cancelHover();
    const was = menuRef.current;
    if (!was) return;
    menuRef.current = null;
    setMenu(null);
    const focusInside = root.current?.contains(document.activeElement) ?? false;
    if (focusInside && was.focusBack instanceof HTMLElement) was.focusBack.focus();
    was.spec.onClose?.();
  }, []);

  const open = useCallback<OpenMenu>(
    (event, spec) => {
      event.preventDefault?.();
      event.stopPropagation?.();
      if (menuRef.current) close();
      if (spec.items.length === 0) return;
      const next: Open = {
        spec,
        x: event.clientX,
        y: event.clientY,
        panels: [{ items: spec.items, beside: null, active: -1, place: null }],
        focusBack: document.activeElement,
      };
      menuRef.current = next;
      setMenu(next);
    },
    [close],
  );

  const [picker, setPicker] = useState<PickerRequest | null>(null);
  const pickerRef = useRef<PickerRequest | null>(null);
  pickerRef.current = picker;
  const closePicker = useCallback(() => {
    const was = pickerRef.current;
    pickerRef.current = null;
    setPicker(null);
    was?.onClose?.();
  }, []);
  useEffect(() => {
    mountedPicker = setPicker;
    return () => {
      if (mountedPicker === setPicker) mountedPicker = null;
    };
  }, []);

  useEffect(() => {
    mountedOpen = open;
    return () => {
      if (mountedOpen === open) mountedOpen = null;
    };
  }, [open]);

  const update = (change: (panels: Panel[]) => Panel[]) => {
    setMenu((m) => {
      if (!m) return m;
      const next = { ...m, panels: change(m.panels) };
      menuRef.current = next;
      return next;
    });
  };

  const itemRect = (depth: number, index: number) => {
    const el = panelEls.current[depth]?.querySelector<HTMLElement>(`[data-index="${index}"]`);
    const r = el?.getBoundingClientRect();
    return r ? { left: r.left, right: r.right, top: r.top } : { left: 0, right: 0, top: 0 };
  };

  const openSub = (depth: number, index: number, activateFirst: boolean) => {
    update((panels) => {
      const item = panels[depth]?.items[index];
      if (!item || !isEntry(item) || !item.items || item.disabled) return panels;
      // Already open beside this item: keep it (and its placement).
      if (panels[depth].active === index && panels[depth + 1]?.items === item.items) {
        return activateFirst ? panels.map((p, d) => (d === depth + 1 && p.active < 0 ? { ...p, active: first(p.items) } : p)) : panels;
      }
      const kept = panels.slice(0, depth + 1).map((p, d) => (d === depth ? { ...p, active: index } : p));
      return [...kept, { items: item.items, beside: itemRect(depth, index), active: activateFirst ? first(item.items) : -1, place: null }];
    });
  };

  const activate = (depth: number, index: number) => {
    const item = menuRef.current?.panels[depth]?.items[index];
    if (!item || !isEntry(item) || item.disabled) return;
    if (item.items) return openSub(depth, index, true);
    close();
    item.onSelect?.();
  };

  const hover = (depth: number, index: number) => {
    update((panels) => panels.map((p, d) => (d === depth ? { ...p, active: index } : p)));
    cancelHover();
    hoverTimer.current = setTimeout(() => {
      hoverTimer.current = null;
      const item = menuRef.current?.panels[depth]?.items[index];
      if (item && isEntry(item) && item.items && !item.disabled) openSub(depth, index, false);
      else update((panels) => panels.slice(0, depth + 1));
    }, HOVER_MS);
  };

  // Placement: each panel is measured once drawn and stays invisible until placed.
  useLayoutEffect(() => {
    if (!menu) return;
    const win = { width: window.innerWidth, height: window.innerHeight };
    let changed = false;
    const panels = menu.panels.map((p, d) => {
      if (p.place) return p;
      const el = panelEls.current[d];
      if (!el) return p;
      const size = { width: el.offsetWidth, height: el.scrollHeight };
      changed = true;
      const place = p.beside ? placeSub(p.beside, size, win) : placeRoot(menu.x, menu.y, size, win, menu.spec.alignEnd);
      return { ...p, place };
    });
    if (changed) {
      const next = { ...menu, panels };
      menuRef.current = next;
      setMenu(next);
    }
  }, [menu]);

  // Focus moves into the menu when it opens, so its keys and focus return work.
  const opened = menu !== null;
  const openedSpec = menu?.spec;
  useEffect(() => {
    if (openedSpec) panelEls.current[0]?.focus({ preventScroll: true });
  }, [openedSpec]);

  useLayoutEffect(() => {
    if (!opened) return;
    const inside = (t: EventTarget | null) => t instanceof Node && (root.current?.contains(t) ?? false);
    const onPress = (e: Event) => {
      if (!inside(e.target)) close();
    };
    const onKey = (e: KeyboardEvent) => {
      const m = menuRef.current;
      if (!m) return;
      const depth = m.panels.length - 1;
      const panel = m.panels[depth];
      const setActive = (i: number) => update((ps) => ps.map((p, d) => (d === depth ? { ...p, active: i } : p)));
      let handled = true;
      switch (e.key) {
        case "ArrowDown":
          setActive(panel.active < 0 ? first(panel.items) : step(panel.items, panel.active, 1));
          break;
        case "ArrowUp":
          setActive(panel.active < 0 ? last(panel.items) : step(panel.items, panel.active, -1));
          break;
        case "Home":
          setActive(first(panel.items));
          break;
        case "End":
          setActive(last(panel.items));
          break;
        case "ArrowRight":
          if (panel.active >= 0) openSub(depth, panel.active, true);
          break;
        case "ArrowLeft":
          if (depth > 0) update((ps) => ps.slice(0, depth));
          break;
        case "Escape":
          if (depth > 0) update((ps) => ps.slice(0, depth));
          else close();
          break;
        case "Enter":
        case " ":
          if (panel.active >= 0) activate(depth, panel.active);
          break;
        case "Tab":
          close();
          break;
        default:
          handled = false;
      }
      if (handled) {
        e.preventDefault();
        e.stopPropagation();
      }
    };
    const onLeave = () => close();
    document.addEventListener("pointerdown", onPress, true);
    document.addEventListener("scroll", onPress, true);
    document.addEventListener("wheel", onPress, true);
    document.addEventListener("keydown", onKey, true);
    window.addEventListener("resize", onLeave);
    window.addEventListener("blur", onLeave);
    return () => {
      document.removeEventListener("pointerdown", onPress, true);
      document.removeEventListener("scroll", onPress, true);
      document.removeEventListener("wheel", onPress, true);
      document.removeEventListener("keydown", onKey, true);
      window.removeEventListener("resize", onLeave);
      window.removeEventListener("blur", onLeave);
    };
    // The handlers read the menu through its ref; they need binding only once per opening.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [opened, close]);

  useEffect(() => () => cancelHover(), []);

  return (
    <MenuContext.Provider value={open}>
      {children}
      {picker && (
        <SearchPicker
          key={picker.label}
          {...picker}
          close={closePicker}
          pick={(id) => {
            closePicker();
            picker.pick(id);
          }}
          create={
            picker.create &&
            ((name) => {
              closePicker();
              picker.create?.(name);
            })
          }
        />
      )}
      {menu && (
        <div className="ctx-layer" ref={root}>
          {menu.panels.map((panel, depth) => {
            const leading = panel.items.some((i) => isEntry(i) && (i.dot || i.checked !== undefined || i.swatch));
            const swatches = panel.items.some((i) => isEntry(i) && i.swatch);
            return (
              <div
                key={depth}
                ref={(el) => void (panelEls.current[depth] = el)}
                className="ctx-menu"
                role="menu"
                tabIndex={-1}
                aria-label={depth === 0 ? menu.spec.title || translate("Actions") : undefined}
                style={{
                  left: panel.place?.left ?? 0,
                  top: panel.place?.top ?? 0,
                  maxHeight: panel.place?.maxHeight,
                  visibility: panel.place ? "visible" : "hidden",
                }}
                onPointerEnter={cancelHover}
              >
                {depth === 0 && menu.spec.title && <div className="ctx-title">{menu.spec.title}</div>}
                {panel.items.map((item, index) =>
                  item === "sep" ? (
                    <div key={`sep${index}`} className="ctx-sep" role="separator" />
                  ) : (
                    <div
                      key={item.id}
                      data-index={index}
                      role={item.checked !== undefined ? "menuitemcheckbox" : "menuitem"}
                      aria-checked={item.checked !== undefined ? item.checked : undefined}
                      aria-disabled={item.disabled || undefined}
                      aria-haspopup={item.items ? "menu" : undefined}
                      aria-expanded={item.items ? menu.panels[depth + 1] !== undefined && panel.active === index : undefined}
                      aria-description={item.disabled && item.note ? item.note : undefined}
                      title={item.note}
                      className={[
                        "ctx-item",
                        panel.active === index ? "is-active" : "",
                        item.disabled ? "is-disabled" : "",
                        item.danger ? "is-danger" : "",
                      ]
                        .filter(Boolean)
                        .join(" ")}
                      onPointerMove={() => panel.active !== index && hover(depth, index)}
                      onClick={(e) => {
                        e.stopPropagation();
                        activate(depth, index);
                      }}
                    >
                      {leading && (
                        <span className="ctx-lead" aria-hidden="true">
                          {item.dot ? (
                            <span className={`ctx-dot ${statusLabels[item.dot].className}`} />
                          ) : item.swatch ? (
                            <span className={`ctx-swatch is-${item.swatch.shape ?? "dot"}`} style={{ background: item.swatch.color }} />
                          ) : item.checked && !swatches ? (
                            "✓"
                          ) : null}
                        </span>
                      )}
                      <span className="ctx-label">{item.label}</span>
                      {item.sub && <span className="ctx-sub">{item.sub}</span>}
                      {item.hint && <span className="ctx-hint">{item.hint}</span>}
                      {item.checked && swatches && <span className="ctx-tick">✓</span>}
                      {item.items && <span className="ctx-more" aria-hidden="true">›</span>}
                    </div>
                  ),
                )}
              </div>
            );
          })}
        </div>
      )}
    </MenuContext.Provider>
  );
}
