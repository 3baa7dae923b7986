// The window-wide player keys. Their keys come from the shortcut list; Space and the arrows
// keep their own meaning where the focus needs them.

import { player as windowPlayer, type Player } from "../../files/player";
import { matchShortcut, throttleCommand } from "../shortcuts";

export const PLAYER_COMMANDS = [
  "play-pause",
  "seek-back",
  "seek-forward",
  "next-version",
  "prev-version",
  "next-track",
  "prev-track",
  "hide-player",
] as const;

const TRACK_HOLDER = ".track-row[data-track-id], .bv-card[data-track-id]";
const EDITABLE = '[contenteditable]:not([contenteditable="false"])';
const SPACE_OWNERS = [
  "button",
  "a",
  "input",
  "select",
  "textarea",
  "summary",
  EDITABLE,
  ...["button", "checkbox", "switch", "menuitem", "option", "tab", "radio"].map((r) => `[role="${r}"]`),
].join(", ");
const ARROW_OWNERS = [
  "input",
  "select",
  "textarea",
  EDITABLE,
  "[aria-expanded]",
  ...["slider", "menu", "menuitem", "listbox", "option", "tablist", "tab", "radiogroup", "tree", "treeitem", "grid"].map(
    (r) => `[role="${r}"]`,
  ),
].join(", ");

function elementOf(e: KeyboardEvent): Element | null {
  return e.target instanceof Element ? e.target : null;
}

function spaceOwned(el: Element | null): boolean {
  const owner = el?.closest(SPACE_OWNERS);
  return !!owner && !owner.matches(TRACK_HOLDER);
}

// Installs the key listener; answers its removal.
export function playerKeys(openTrackId: () => string | null, p: Player = windowPlayer): () => void {
  const onKey = (e: KeyboardEvent) => {
    if (e.defaultPrevented) return;
    const id = matchShortcut(e, PLAYER_COMMANDS);
    if (!id) return;
    const el = elementOf(e);
    const s = p.get();
    switch (id) {
      case "play-pause": {
        if (spaceOwned(el)) return;
        const rowTrack = el?.closest(TRACK_HOLDER)?.getAttribute("data-track-id") ?? null;
        if (rowTrack && rowTrack !== s.trackId) void p.playTrack(rowTrack);
        else if (!p.toggle()) {
          const target = rowTrack ?? openTrackId();
          if (!target) return;
          void p.playTrack(target);
        }
        break;
      }
      case "seek-back":
      case "seek-forward": {
        if (el?.closest(ARROW_OWNERS)) return;
        if (!s.trackId) return;
        const step = e.shiftKey ? 15 : 5;
        p.skip(id === "seek-back" ? -step : step);
        break;
      }
      case "next-version":
      case "prev-version":
        if (!s.trackId) return;
        p.stepVersion(id === "next-version" ? 1 : -1);
        break;
      case "next-track":
      case "prev-track":
        void p.stepTrack(id === "next-track" ? 1 : -1);
        break;
      case "hide-player":
        if (!s.shown) return;
        throttleCommand("hide-player", () => p.toggleHidden());
        break;
    }
    e.preventDefault();
  };
  window.addEventListener("keydown", onKey);
  return () => window.removeEventListener("keydown", onKey);
}
