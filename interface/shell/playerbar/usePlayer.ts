// The bar's road to the player: which player it shows (the window's own, or one a test
// hands in) and subscriptions to the slice of its state each element shows. While the bar
// is leaving it shows the last state it had, frozen.

import { createContext, useContext, useLayoutEffect, useRef, useSyncExternalStore } from "react";
import { player as windowPlayer, type Player, type PlayerState } from "../../files/player";

export const PlayerContext = createContext<Player>(windowPlayer);
export const FrozenState = createContext<PlayerState | null>(null);

export function usePlayer(): Player {
  return useContext(PlayerContext);
}

// Selectors answer plain values or parts of the snapshot, so an unchanged slice leaves the
// element alone.
export function usePlayerSlice<T>(select: (s: PlayerState) => T): T {
  const p = usePlayer();
  const frozen = useContext(FrozenState);
  const live = useSyncExternalStore(p.subscribe, () => select(p.get()));
  return frozen ? select(frozen) : live;
}

export const currentItemOf = (s: PlayerState) => s.items[s.index] ?? null;

// Runs `follow` with the shown state at once and on every change of the player, without
// rendering the element again: for what moves on every frame while a file plays, which
// then touches only the elements that change.
export function usePlayerFollow(follow: (s: PlayerState) => void): void {
  const p = usePlayer();
  const frozen = useContext(FrozenState);
  const live = useRef(follow);
  live.current = follow;
  useLayoutEffect(() => {
    if (frozen) {
      live.current(frozen);
      return;
    }
    const run = () => live.current(p.get());
    run();
    return p.subscribe(run);
  }, [p, frozen]);
}
