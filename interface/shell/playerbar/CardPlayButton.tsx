// A board card's play button: plays the card's track, or pauses it while it plays.

import { Icon } from "../../lib/icons";
import { translate } from "../texts";
import { usePlayer, usePlayerSlice } from "./usePlayer";

export function CardPlayButton({ trackId, title }: { trackId: string; title: string }) {
  const p = usePlayer();
  const playing = usePlayerSlice((s) => s.playing && s.trackId === trackId);
  return (
    <button
      type="button"
      className={"bv-play" + (playing ? " is-playing" : "")}
      aria-label={playing ? translate("Pause {title}", { title }) : translate("Play {title}", { title })}
      onPointerDown={(e) => e.stopPropagation()}
      onClick={(e) => {
        e.stopPropagation();
        void p.playTrack(trackId);
      }}
    >
      <Icon name={playing ? "pause" : "play"} size={12} />
    </button>
  );
}
