// The main window's one player, on the real services and the web view's audio.

import { createEngine } from "./engine";
import { seekKeysOn } from "./helpers";
import { playerServices } from "./services";
import { createPlayer } from "./store";

export const player = createPlayer(playerServices, createEngine);

// The key handling of every seek surface, on the player.
export function seekKeys(key: string, duration: number | null | undefined): boolean {
  return seekKeysOn(player, key, duration);
}
