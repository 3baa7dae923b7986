// A row's status dots as one strip: the faces are painted by the cell itself (one
// background layer per platform, StatusStrip.css), and the pointer, the keys and the clicks
// are handled once here for all of them. Each platform keeps a bare box of its own that
// paints nothing but carries the dot's name, focus, hover tip and paint-target data, so the
// dots read and behave as buttons while a scrolled-in row styles and lays out a handful of
// elements instead of a drawing per dot.

import { memo, useEffect, useLayoutEffect, useRef, type CSSProperties } from "react";
import { translate } from "../../shell/texts";
import type { Platform } from "../platforms";
import { statusLabels, type Status } from "../statuses";
import type { Track } from "../store";
import { DotPress, type DotPressCalls } from "./dotPress";
import { dotLefts } from "./tableLayout";
import type { RowActions } from "./TrackRow";
import "./StatusDot.css";
import "./StatusStrip.css";

// The face's box inside a dot's 26 px box.
const FACE_PX = 16;
const FACE_INSET_PX = 5;

export interface StatusStripProps {
  track: Track;
  platforms: readonly Platform[];
  groupStarts: ReadonlySet<string>;
  // The armed paint status while painting, else none.
  painting: Status | null;
  // Platform id of this row's open picker.
  pickerOn: string | null;
  className: string;
  style: CSSProperties;
  actions: Pick<RowActions, "quickToggle" | "openPicker" | "dragPick">;
}

// Where the faces sit, the same for every row of a platform list.
const placeCache = new WeakMap<readonly Platform[], WeakMap<ReadonlySet<string>, string>>();
export function facePlaces(platforms: readonly Platform[], groupStarts: ReadonlySet<string>): string {
  let byGroups = placeCache.get(platforms);
  if (!byGroups) placeCache.set(platforms, (byGroups = new WeakMap()));
  let places = byGroups.get(groupStarts);
  if (places === undefined) {
    places = dotLefts(
      platforms.map((p) => p.id),
      groupStarts,
    )
      .map((left) => `${left + FACE_INSET_PX}px 50%`)
      .join(", ");
    byGroups.set(groupStarts, places);
  }
  return places;
}

export const statusOf = (track: Track, platformId: string): Status => track.statusByPlatform[platformId] ?? "not_marked";

function StatusStripView({ track, platforms, groupStarts, painting, pickerOn, className, style, actions }: StatusStripProps) {
  const strip = useRef<HTMLDivElement>(null);
  const live = useRef({ track, platforms, actions });
  live.current = { track, platforms, actions };
  const calls = useRef<DotPressCalls>({
    onQuickToggle: (dot) => {
      const { track: t, platforms: ps, actions: a } = live.current;
      const p = ps.find((x) => x.id === dot.dataset.col);
      if (p) a.quickToggle(t, p);
    },
    onOpenPicker: (dot, rect) => {
      const { track: t, platforms: ps, actions: a } = live.current;
      const p = ps.find((x) => x.id === dot.dataset.col);
      if (p) a.openPicker(t, p, rect);
    },
    onDragPick: (status) => live.current.actions.dragPick(status),
  });
  const pressRef = useRef<DotPress | null>(null);
  pressRef.current ??= new DotPress(() => calls.current);
  const press = pressRef.current;
  useEffect(() => () => press.dispose(), [press]);

  // A dot whose status changes while its track stays in this row shows a landing ring,
  // replayed on each further change; a row that takes another track shows none.
  const shown = useRef<{ trackId: string; statuses: Map<string, Status> } | null>(null);
  useLayoutEffect(() => {
    const el = strip.current;
    const before = shown.current;
    const now = new Map(platforms.map((p) => [p.id, statusOf(track, p.id)]));
    shown.current = { trackId: track.id, statuses: now };
    if (!el) return;
    for (const dot of el.children) {
      if (!(dot instanceof HTMLElement)) continue;
      const col = dot.dataset.col ?? "";
      const was = before?.trackId === track.id ? before.statuses.get(col) : undefined;
      if (was === undefined || was === now.get(col)) {
        if (before?.trackId !== track.id) dot.classList.remove("is-landed");
        continue;
      }
      dot.classList.remove("is-landed");
      // Reading a layout value restarts the animation when the class comes back.
      void dot.offsetWidth;
      dot.classList.add("is-landed");
    }
  });

  const faces = platforms.map((p) => `var(--pdot-${statusOf(track, p.id)})`).join(", ");
  const stripStyle = {
    ...style,
    "--dots": faces,
    "--dots-at": facePlaces(platforms, groupStarts),
    "--dots-size": `${FACE_PX}px ${FACE_PX}px`,
  } as CSSProperties;

  const dotOf = (target: EventTarget | null): HTMLElement | null => {
    const dot = target instanceof Element ? target.closest<HTMLElement>(".pdot") : null;
    return dot && dot.parentElement === strip.current ? dot : null;
  };
  // While the brush is armed the table's paint strokes own the dots.
  const handlers = painting
    ? {}
    : {
        onPointerDown: (e: React.PointerEvent) => {
          const dot = dotOf(e.target);
          if (dot) press.down(e, dot);
        },
        onPointerMove: (e: React.PointerEvent) => press.move(e),
        onPointerUp: (e: React.PointerEvent) => press.up(e),
        onPointerCancel: () => press.cancel(),
        onContextMenu: (e: React.MouseEvent) => {
          const dot = dotOf(e.target);
          if (dot) press.contextMenu(e, dot);
        },
        onKeyDown: (e: React.KeyboardEvent) => {
          const dot = dotOf(e.target);
          if (dot) press.keyDown(e, dot);
        },
        onClick: (e: React.MouseEvent) => {
          const dot = dotOf(e.target);
          if (dot) press.click(e, dot);
        },
      };

  return (
    <div ref={strip} className={`${className} pstrip`} style={stripStyle} {...handlers}>
      {platforms.map((p) => {
        const status = statusOf(track, p.id);
        const gap = groupStarts.has(p.id) ? " group-start" : "";
        const cross = status === "rejected" ? "✕" : null;
        if (painting) {
          const label = translate("{platform}: paint {status}", { platform: p.name, status: statusLabels[painting].label });
          return (
            <button
              key={p.id}
              type="button"
              className={`pdot pdot-${status} paint-target${gap}`}
              data-col={p.id}
              data-track-id={track.id}
              data-platform-id={p.id}
              aria-label={label}
              title={label}
            >
              {cross}
            </button>
          );
        }
        const label = `${p.name}: ${statusLabels[status].label}`;
        return (
          <button
            key={p.id}
            type="button"
            className={`pdot pdot-${status}${gap}`}
            title={label}
            aria-label={label}
            aria-haspopup="menu"
            aria-expanded={pickerOn === p.id ? true : undefined}
            data-col={p.id}
          >
            {cross}
          </button>
        );
      })}
    </div>
  );
}

export const StatusStrip = memo(StatusStripView);
