// The main window's side of the player: its connection while a catalogue is open (loading
// a track's playable versions, the short notice), the table's play buttons and queue, the
// player keys, a deleted loaded track, and the bar with its ways back to a track.

import { useCallback, useEffect, useRef } from "react";
import { connectTablePlayer } from "../../catalogue/table";
import { loadPlayableTrack, player, type PlayerItem } from "../../files/player";
import { pathsMtime } from "../../files/disk";
import { setWorkPlayer, type WorkPlayer } from "../../catalogue/worksections";
import { setCardFilesSection } from "../../catalogue/card";
import { cardFindFiles as filesZoneFind, listenFoldedDrops, renderFilesZone } from "../../files/filespanel";
import { CardPlayButton, PlayerShell, playerKeys } from "../playerbar";
import type { Track } from "../../catalogue/store";
import type { MainState, MainStore } from "./mainStore";

// An id inside a double-quoted attribute selector.
const quoted = (id: string) => id.replace(/["\\]/g, "\\$&");

const SCROLL_DELAY_MS = 60;
const FIND_EVERY_MS = 50;
const FIND_TRIES = 40;

// The track card's find-missing flow, registered by the card once it offers one. Answers
// whether the card took the request.
let cardFindFiles: ((trackId: string) => boolean) | null = null;
export function setCardFindFiles(find: ((trackId: string) => boolean) | null): void {
  cardFindFiles = find;
}

function showTrack(store: MainStore, trackId: string): void {
  const { view } = store.getState();
  if (view !== "lib" && view !== "wip") store.setView("lib");
  store.selectTrack(trackId);
  setTimeout(() => {
    const holder = document.querySelector<HTMLElement>(
      `.track-row[data-track-id="${quoted(trackId)}"], .bv-card[data-track-id="${quoted(trackId)}"]`,
    );
    holder?.scrollIntoView?.({ block: "nearest" });
  }, SCROLL_DELAY_MS);
}

function findFile(store: MainStore, trackId: string): void {
  showTrack(store, trackId);
  let tries = 0;
  const look = () => {
    tries++;
    const open = store.getState().selectedTrackId === trackId;
    if (open && cardFindFiles?.(trackId)) return;
    if (tries < FIND_TRIES) setTimeout(look, FIND_EVERY_MS);
  };
  setTimeout(look, FIND_EVERY_MS);
}

export function usePlayerWiring(store: MainStore, state: MainState) {
  const db = state.db;
  useEffect(() => {
    if (!db) return;
    player.connect({ load: (id) => loadPlayableTrack(db, id), toast: store.toast });
    connectTablePlayer(player);
    // The fix notes play from a time. The items they hand back are the ones their loader
    // answered: the player's own.
    const work: WorkPlayer = {
      get: () => player.get(),
      subscribe: (listener) => player.subscribe(listener),
      playItemAt: (trackId, title, items, index, at) => player.playItemAt(trackId, title, items as unknown as readonly PlayerItem[], index, at),
    };
    setWorkPlayer({ player: work, loadTrack: (id) => loadPlayableTrack(db, id), pathsMtime: (paths) => pathsMtime(paths).catch(() => paths.map(() => null)) });
    return () => {
      player.connect(null);
      connectTablePlayer(null);
      setWorkPlayer(null);
    };
  }, [db, store]);

  // A loaded track that left the catalogue (deleted, or its list deleted) empties the player.
  useEffect(() => {
    const id = player.get().trackId;
    if (id !== null && state.hydrated && !state.tracks.some((t) => t.id === id)) player.forget([id]);
  }, [state.tracks, state.hydrated]);

  useEffect(() => playerKeys(() => store.getState().selectedTrackId), [store]);

  // The card's Files zone, and its find-missing flow for the bar's "Find file…".
  useEffect(() => {
    setCardFilesSection(renderFilesZone);
    setCardFindFiles(filesZoneFind);
    const stopDrops = listenFoldedDrops();
    return () => {
      stopDrops();
      setCardFilesSection(null);
      setCardFindFiles(null);
    };
  }, []);

  // The board's queue: its cards in the order on screen.
  const tracks = useRef(state.tracks);
  tracks.current = state.tracks;
  const boardQueue = useCallback((ids: readonly string[]) => {
    const byId = new Map(tracks.current.map((t) => [t.id, t]));
    player.setQueue(
      ids,
      (id) => !!byId.get(id)?.playable,
      (id) => byId.get(id)?.title ?? null,
    );
  }, []);

  const cardExtra = useCallback(
    (t: Track) => (t.playable ? { play: <CardPlayButton trackId={t.id} title={t.title} /> } : {}),
    [],
  );

  const onShowTrack = useCallback((id: string) => showTrack(store, id), [store]);
  const onFindFile = useCallback((id: string) => findFile(store, id), [store]);
  return { bar: <PlayerShell onShowTrack={onShowTrack} onFindFile={onFindFile} />, boardQueue, cardExtra };
}
