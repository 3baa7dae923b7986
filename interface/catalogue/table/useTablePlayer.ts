// The table's link to the player: following the player's state, handing it the shown rows as
// its queue, and the pointer to the playing track (the chip in the title head when that row
// is scrolled out of view, and keeping a visible playing row in view when the next one starts).

import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import type { Track } from "../store";
import { onTablePlayerChange, tablePlayer, type PlayerView, type TablePlayer } from "./playerLink";
import { cssEscape } from "./tableGestures";
import type { VirtualRows } from "./useVirtualRows";

const EDGE_PX = 8;

export function useTablePlayer(
  rows: readonly Track[],
  tracksByIdRef: { readonly current: ReadonlyMap<string, Track> },
): { player: TablePlayer | null; playerView: PlayerView | null } {
  const [, setPlayerTick] = useState(0);
  useEffect(() => {
    // The player publishes its position on every frame while playing; the table shows only
    // which track plays, so it renders again only when that changes.
    let seen = "";
    const follow = () => {
      const v = tablePlayer()?.get();
      const now = v ? `${v.trackId}\u0000${v.playing}\u0000${v.title}` : "";
      if (now === seen) return;
      seen = now;
      setPlayerTick((n) => n + 1);
    };
    let off = tablePlayer()?.subscribe(follow);
    const unwatch = onTablePlayerChange(() => {
      off?.();
      off = tablePlayer()?.subscribe(follow);
      seen = "";
      follow();
      setPlayerTick((n) => n + 1);
    });
    return () => {
      off?.();
      unwatch();
    };
  }, []);
  const player = tablePlayer();
  const playerView = player?.get() ?? null;
  useEffect(() => {
    const p = tablePlayer();
    if (!p) return;
    const byId = tracksByIdRef.current;
    p.setQueue(
      rows.map((r) => r.id),
      (id) => !!byId.get(id)?.playable,
      (id) => byId.get(id)?.title ?? "",
    );
  }, [rows, player]);
  return { player, playerView };
}

export interface PlayingPointer {
  nowIndex: number;
  nowChip: "above" | "below" | null;
  chipRoom: "full" | "title" | "icon" | "none";
  headTitleRef: RefObject<HTMLDivElement | null>;
  sortRef: RefObject<HTMLButtonElement | null>;
}

export function usePlayingPointer(
  rows: readonly Track[],
  playerView: PlayerView | null,
  scrollerRef: RefObject<HTMLDivElement | null>,
  win: { start: number },
  virtual: Pick<VirtualRows, "measuredPitch">,
): PlayingPointer {
  const nowIndex = playerView?.trackId ? rows.findIndex((r) => r.id === playerView.trackId) : -1;
  const [nowChip, setNowChip] = useState<"above" | "below" | null>(null);
  const [chipRoom, setChipRoom] = useState<"full" | "title" | "icon" | "none">("full");
  const headTitleRef = useRef<HTMLDivElement>(null);
  const sortRef = useRef<HTMLButtonElement>(null);
  // Runs after every commit of the table, so it sets a state only when the value changes:
  // setting the value a state already holds still costs the whole table one more render
  // before React drops it, on every scroll frame. The effect sees this commit's state.
  useLayoutEffect(() => {
    const showChip = (next: typeof nowChip) => {
      if (next !== nowChip) setNowChip(next);
    };
    const list = scrollerRef.current;
    if (!list || nowIndex < 0) return showChip(null);
    // Room right of the sort button decides how much of the chip shows. The head takes the
    // interface size with the rows, so its own widths, the 12 px gap and the thresholds are
    // all in the head's unscaled pixels and grow with the size together.
    const cellWidth = headTitleRef.current?.clientWidth ?? 0;
    if (cellWidth > 0) {
      const free = cellWidth - (sortRef.current?.offsetWidth ?? 0) - 12;
      const room = free >= 170 ? "full" : free >= 60 ? "title" : free >= 26 ? "icon" : "none";
      if (room !== chipRoom) setChipRoom(room);
    }
    const row = list.querySelector<HTMLElement>(`.track-row[data-track-id="${cssEscape(rows[nowIndex].id)}"]`);
    if (!row) return showChip(nowIndex < win.start ? "above" : "below");
    const r = row.getBoundingClientRect();
    const v = list.getBoundingClientRect();
    if (r.bottom < v.top + EDGE_PX) showChip("above");
    else if (r.top > v.bottom - EDGE_PX) showChip("below");
    else showChip(null);
  });
  const lastPlayed = useRef<{ id: string | null; visible: boolean }>({ id: null, visible: false });
  useEffect(() => {
    const id = playerView?.trackId ?? null;
    const prev = lastPlayed.current;
    if (id && prev.id && id !== prev.id && prev.visible && nowChip) {
      const list = scrollerRef.current;
      const pitch = virtual.measuredPitch();
      if (list) {
        const top = nowIndex * pitch;
        if (nowChip === "above") list.scrollTop = top;
        else list.scrollTop = Math.max(0, top + pitch - list.clientHeight);
      }
    }
    lastPlayed.current = { id, visible: id !== null && nowChip === null };
  }, [playerView?.trackId, nowChip]);
  return { nowIndex, nowChip, chipRoom, headTitleRef, sortRef };
}
