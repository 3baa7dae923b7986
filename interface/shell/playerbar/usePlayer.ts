// The bar's road to the player: which player it shows (the window's own, or one a test
// hands in) and subscriptions to the slice of its state each element shows. While the bar
// is leaving it shows the last state it had, frozen.

import { createContext, useContext, useSyncExternalStore } from "react";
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
