// The player's place in the main window: the body classes that make room for it, the tab
// that folds it, the progress line shown while folded, the bar itself and its 180 ms leave.
// It asks the player to look at its file again whenever disks change or the window gains
// focus.

import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { onDisksChanged } from "../../files/disk";
import type { PlayerState } from "../../files/player";
import { Icon } from "../../lib/icons";
import { reducedMotion } from "../frame";
import { translate } from "../texts";
import { PlayerBar, useShortcutHint, type PlayerBarProps } from "./PlayerBar";
import { FrozenState, usePlayer, usePlayerFollow, usePlayerSlice } from "./usePlayer";
import "./playerbar.css";

const LEAVE_MS = 180;

export function PlayerTab({ folded, leaving }: { folded: boolean; leaving: boolean }) {
  const p = usePlayer();
  const playing = usePlayerSlice((s) => s.playing);
  const hint = useShortcutHint("hide-player");
  const text = (folded ? translate("Show the player") : translate("Hide the player")) + hint;
  return (
    <button
      type="button"
      className={"ply-tab" + (folded ? " is-folded" : "") + (leaving ? " is-leaving" : "")}
      aria-label={text}
      title={text}
      tabIndex={leaving ? -1 : undefined}
      inert={leaving || undefined}
      onClick={() => p.toggleHidden()}
    >
      <Icon name={folded ? "chevron-up" : "chevron-down"} size={12} />
      {folded && (
        <span className={"ply-levels" + (playing ? " is-playing" : "")} aria-hidden="true">
          <i />
          <i />
          <i />
        </span>
      )}
    </button>
  );
}

// The played part is scaled, not sized, and only when it grows by a device pixel of the
// window's width: a file playing changes no layout and mostly nothing at all.
export function PlayerProgressLine() {
  const played = useRef<HTMLDivElement>(null);
  const shown = useRef(-1);
  usePlayerFollow((s) => {
    const el = played.current;
    if (!el) return;
    const fraction = s.duration > 0 ? Math.min(1, s.position / s.duration) : 0;
    const steps = Math.max(1, Math.ceil(window.innerWidth * (window.devicePixelRatio || 1)));
    const step = Math.round(fraction * steps);
    if (step === shown.current) return;
    shown.current = step;
    el.style.transform = `scaleX(${step / steps})`;
  });
  return (
    <div className="ply-line" aria-hidden="true">
      <div className="ply-line-played" ref={played} />
    </div>
  );
}

export function PlayerShell(props: Pick<PlayerBarProps, "onShowTrack" | "onFindFile">) {
  const p = usePlayer();
  const shown = usePlayerSlice((s) => s.shown);
  const hidden = usePlayerSlice((s) => s.hidden);
  const visible = shown && !hidden;
  const [leaving, setLeaving] = useState(false);
  const lastShown = useRef<PlayerState | null>(null);
  const wasVisible = useRef(visible);
  const [left, setLeft] = useState(0);

  useEffect(() => {
    document.body.classList.toggle("has-player", shown);
    document.body.classList.toggle("is-player-hidden", shown && hidden);
  }, [shown, hidden]);
  useEffect(
    () => () => {
      document.body.classList.remove("has-player", "is-player-hidden");
    },
    [],
  );

  useEffect(() => {
    const recheck = () => void p.recheck();
    const off = onDisksChanged(recheck);
    window.addEventListener("focus", recheck);
    return () => {
      off();
      window.removeEventListener("focus", recheck);
    };
  }, [p]);

  // Keeps what the bar showed while visible: leaving, it shows that and nothing newer.
  useEffect(() => {
    if (!visible) return;
    lastShown.current = p.get();
    return p.subscribe(() => {
      lastShown.current = p.get();
    });
  }, [visible, p]);

  useLayoutEffect(() => {
    if (wasVisible.current && !visible && !reducedMotion()) {
      setLeaving(true);
      const timer = setTimeout(() => setLeaving(false), LEAVE_MS);
      wasVisible.current = visible;
      return () => clearTimeout(timer);
    }
    if (visible) setLeaving(false);
    wasVisible.current = visible;
  }, [visible]);

  // The bar starts at the sidebar's edge.
  useLayoutEffect(() => {
    if (!shown && !leaving) return;
    const sidebar = document.querySelector<HTMLElement>(".sidebar");
    const measure = () => setLeft(sidebar ? sidebar.getBoundingClientRect().right : 0);
    measure();
    if (!sidebar || typeof ResizeObserver === "undefined") return;
    const watch = new ResizeObserver(measure);
    watch.observe(sidebar);
    return () => watch.disconnect();
  }, [shown, leaving]);

  if (!shown && !leaving) return null;
  const style = { left: `${left}px` };
  return (
    <div className="ply-shell" style={style}>
      <PlayerTab folded={shown && hidden} leaving={leaving && !shown} />
      {shown && hidden && <PlayerProgressLine />}
      {(visible || leaving) && (
        <FrozenState.Provider value={visible ? null : lastShown.current}>
          <PlayerBar {...props} leaving={!visible} />
        </FrozenState.Provider>
      )}
    </div>
  );
}
