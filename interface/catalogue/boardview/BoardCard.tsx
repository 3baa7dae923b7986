// One card of the board: title, tempo and key with the untouched badge, to-do progress and
// the hit or next line. The board's columns are the drag source that carries the cards.

import { memo, useLayoutEffect, useRef, useState, type CSSProperties, type KeyboardEvent, type MouseEvent, type ReactNode } from "react";
import { translate, translatePlural } from "../../shell/texts";
import { HighlightText, type SearchHit } from "../search";
import type { CardDetail } from "../board";
import type { Track } from "../store";

// The gap between cards of a column (px).
export const CARD_GAP = 8;

export function metaText(track: Pick<Track, "bpm" | "musicalKey">): string {
  const bpm = track.bpm?.trim();
  const key = track.musicalKey?.trim();
  return [bpm ? `${bpm} BPM` : "", key ?? ""].filter(Boolean).join(" · ");
}

export function UntouchedBadge({ weeks }: { weeks: number }) {
  return (
    <span className="bv-badge" title={translatePlural(weeks, "Not edited for {n} week", "Not edited for {n} weeks")}>
      <svg viewBox="0 0 12 12" width="10" height="10" aria-hidden="true">
        <circle cx="6" cy="6" r="4.8" fill="none" stroke="currentColor" strokeWidth="1.3" />
        <path d="M6 3.4V6l1.8 1.2" fill="none" stroke="currentColor" strokeWidth="1.3" strokeLinecap="round" />
      </svg>
      {weeks} {translatePlural(weeks, "wk", "wk")}
    </span>
  );
}

export interface BoardCardProps {
  track: Track;
  query: string;
  hit: SearchHit | null;
  detail: CardDetail;
  weeks: number | null;
  colour?: CSSProperties;
  ticked: boolean;
  open: boolean;
  aimed: boolean;
  carried: boolean;
  // The player's button, when the player can play this track.
  play?: ReactNode;
  // The id of the drag instructions for screen readers.
  describedBy?: string;
  // Drawn with its title only, for a moment (the board's first frame draws only the
  // cards near the top of each column whole).
  titleOnly?: boolean;
  onClick(e: MouseEvent, id: string): void;
  onMenu(e: MouseEvent | null, id: string, el: HTMLElement): void;
  onKeyDown(e: KeyboardEvent<HTMLElement>, id: string): void;
}

export function CardBody({ track, query, hit, detail, weeks, play }: Pick<BoardCardProps, "track" | "query" | "hit" | "detail" | "weeks" | "play">) {
  const meta = metaText(track);
  const total = track.todoTotal;
  return (
    <>
      <div className={"bv-title" + (play && detail === "detailed" ? " bv-title-play" : "")}>
        <HighlightText text={track.title} query={query} />
      </div>
      {(meta || weeks !== null) && (
        <div className="bv-sub">
          {meta && <span className="bv-meta">{meta}</span>}
          {weeks !== null && <UntouchedBadge weeks={weeks} />}
        </div>
      )}
      {total > 0 && (
        <div className="bv-progress">
          <span className="bv-bar">
            <span className="bv-fill" style={{ width: `${Math.round((track.todoDone / total) * 100)}%` }} />
          </span>
          <span className="bv-done">
            {track.todoDone}/{total}
          </span>
        </div>
      )}
      {query && hit ? (
        <div className="bv-line">
          {hit.label}: {hit.before}
          <mark className="search-match">{hit.match}</mark>
          {hit.after}
        </div>
      ) : detail === "detailed" && total > 0 ? (
        <div className="bv-line">
          {track.nextTodo ? (
            <>
              <b>{translate("Next:")}</b> {track.nextTodo}
            </>
          ) : track.todoDone >= total ? (
            <b>{translate("All done")}</b>
          ) : null}
        </div>
      ) : null}
      {detail === "detailed" && play}
    </>
  );
}

export const BoardCard = memo(function BoardCard(props: BoardCardProps) {
  const { track, ticked, open, aimed, carried } = props;
  // A carried card collapses: its height and the column's gap come off below it.
  const node = useRef<HTMLDivElement | null>(null);
  const [collapse, setCollapse] = useState(0);
  useLayoutEffect(() => setCollapse(carried && node.current ? node.current.offsetHeight + CARD_GAP : 0), [carried]);
  return (
    <div
      ref={node}
      aria-roledescription={translate("track")}
      aria-describedby={props.describedBy}
      role="button"
      tabIndex={0}
      data-track-id={track.id}
      className={
        "bv-card" +
        (ticked ? " is-ticked" : "") +
        (open ? " is-open" : "") +
        (aimed ? " is-aimed" : "") +
        (carried ? " is-carried" : "") +
        (props.detail === "detailed" ? " is-detailed" : "") +
        (props.titleOnly ? " is-title-only" : "")
      }
      style={collapse ? { ...props.colour, marginBottom: -collapse } : props.colour}
      aria-pressed={ticked}
      onClick={(e) => props.onClick(e, track.id)}
      onContextMenu={(e) => {
        e.preventDefault();
        props.onMenu(e, track.id, e.currentTarget);
      }}
      onKeyDown={(e) => props.onKeyDown(e, track.id)}
    >
      {props.titleOnly ? <div className="bv-title">{track.title}</div> : <CardBody {...props} />}
    </div>
  );
});
