// The two menus of focus mode: the list menu in the header and the platform menu above the
// rows, and the platform toggle rows the platform menu and the start panel share.

import { useRef } from "react";
import { useDismiss } from "../../lib/useDismiss";
import type { List } from "../../catalogue/lists";
import { UNFILED } from "../../catalogue/lists";
import { platformHead, type Platform } from "../../catalogue/platforms";
import { translate } from "../../shell/texts";
import { ALL_TRACKS, type OfferedLists } from "./focusModel";

export function PlatformToggles({ platforms, chosen, onToggle }: { platforms: readonly Platform[]; chosen: readonly string[]; onToggle(id: string): void }) {
  return (
    <ul className="focus-toggles">
      {platforms.map((p) => (
        <li key={p.id}>
          <label className="focus-toggle">
            <input type="checkbox" checked={chosen.includes(p.id)} onChange={() => onToggle(p.id)} />
            <span className="focus-toggle-name">{p.name}</span>
            <span className="focus-toggle-head">{platformHead(p)}</span>
          </label>
        </li>
      ))}
    </ul>
  );
}

interface ListMenuProps {
  current: string;
  name: string;
  offered: OfferedLists;
  open: boolean;
  onOpen(open: boolean): void;
  onPick(value: string): void;
}

export function ListMenu({ current, name, offered, open, onOpen, onPick }: ListMenuProps) {
  const box = useRef<HTMLDivElement>(null);
  useDismiss(open, box, () => onOpen(false));
  const item = (value: string, label: string) => (
    <button key={value} type="button" role="menuitemradio" aria-checked={current === value} className="focus-menu-item" onClick={() => onPick(value)}>
      <span className="focus-tick" aria-hidden="true">
        {current === value ? "✓" : ""}
      </span>
      {label}
    </button>
  );
  return (
    <div className="focus-listmenu" ref={box}>
      <button
        type="button"
        className="focus-listbutton"
        aria-haspopup="menu"
        aria-expanded={open}
        aria-label={translate("List: {name}. Change list", { name })}
        onClick={() => onOpen(!open)}
      >
        <span className="focus-listname">{name}</span>
        <svg viewBox="0 0 10 10" width="10" height="10" aria-hidden="true" focusable="false">
          <path d="M2 4l3 3 3-3" fill="none" stroke="currentColor" strokeWidth="1.4" />
        </svg>
      </button>
      {open && (
        <div className="focus-menu" role="menu">
          {item(ALL_TRACKS, translate("All tracks"))}
          {offered.lists.map((l: List) => item(l.id, l.name))}
          {offered.unfiled && item(UNFILED, translate("Unfiled"))}
        </div>
      )}
    </div>
  );
}

interface PlatformMenuProps {
  listPlatforms: readonly Platform[];
  chosen: readonly Platform[];
  open: boolean;
  onOpen(open: boolean): void;
  onToggle(id: string): void;
  onClear(): void;
}

export function PlatformMenu({ listPlatforms, chosen, open, onOpen, onToggle, onClear }: PlatformMenuProps) {
  const box = useRef<HTMLDivElement>(null);
  useDismiss(open, box, () => onOpen(false));
  return (
    <div className="focus-platformmenu" ref={box}>
      <button
        type="button"
        className="focus-platformbutton"
        aria-haspopup="menu"
        aria-expanded={open}
        aria-label={translate("Change the platforms shown")}
        title={translate("Change the platforms shown")}
        onClick={() => onOpen(!open)}
      >
        {chosen.map((p) => p.name).join(", ")}
      </button>
      {open && (
        <div className="focus-menu" role="menu">
          <PlatformToggles platforms={listPlatforms} chosen={chosen.map((p) => p.id)} onToggle={onToggle} />
          <button type="button" className="focus-menu-foot" onClick={onClear}>
            {translate("Clear")}
          </button>
        </div>
      )}
    </div>
  );
}
