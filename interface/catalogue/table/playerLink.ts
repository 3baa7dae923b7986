// What the catalogue table needs of the player: its state, its changes, playing a row's
// track and the queue of shown rows. The player registers itself here when it starts; until
// then the table shows no play buttons and no "Playing" pointer, since there is nothing to
// play with.

export interface PlayerView {
  trackId: string | null;
  title: string;
  playing: boolean;
}

export interface TablePlayer {
  get(): PlayerView;
  subscribe(listener: () => void): () => void;
  playTrack(trackId: string): boolean | Promise<boolean>;
  setQueue(ids: readonly string[], playable: (id: string) => boolean, titleOf: (id: string) => string | null): void;
}

let player: TablePlayer | null = null;
const watchers = new Set<() => void>();

export function connectTablePlayer(next: TablePlayer | null): void {
  player = next;
  for (const w of [...watchers]) w();
}

export function tablePlayer(): TablePlayer | null {
  return player;
}

// Called when a player connects or disconnects.
export function onTablePlayerChange(listener: () => void): () => void {
  watchers.add(listener);
  return () => {
    watchers.delete(listener);
  };
}
