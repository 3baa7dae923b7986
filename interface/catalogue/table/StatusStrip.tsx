// A row's status dots as one strip: the faces are painted by the cell itself (one
// background layer per platform, StatusStrip.css), and the pointer, the keys and the clicks
// are handled once here for all of them. Each platform keeps a bare box of its own that
// paints nothing but carries the dot's name, focus, hover tip and paint-target data, so the
// dots read and behave as buttons while a row that scrolls in restyles a few plain boxes
// instead of building a drawing per dot.

import { memo, useEffect, useLayoutEffect, useRef, type CSSProperties } from "react";
import { translate } from "../../shell/texts";
import type { Platform } from "../platforms";
import { statusLabels, type Status } from "../statuses";
import type { Track } from "../store";
import { DotPress, type DotPressCalls } from "./dotPress";
import { dotLefts, PLATFORM_DOT_PX } from "./tableLayout";
import { cssEscape } from "./tableGestures";
import type { RowActions } from "./TrackRow";
import "./StatusDot.css";
import "./StatusStrip.css";

// The face's box inside a dot's 26 px box, and the box of the rejected face's cross (the
// drawing's cross spans 8 of 26 units).
const FACE_PX = 16;
const FACE_INSET_PX = 5;
const CROSS_PX = 5;
const CROSS_INSET_PX = FACE_INSET_PX + (FACE_PX - CROSS_PX) / 2;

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

// Where the dots' boxes start, the same for every row of a platform list.
const leftsCache = new WeakMap<readonly Platform[], WeakMap<ReadonlySet<string>, number[]>>();
function dotLeftsOf(platforms: readonly Platform[], groupStarts: ReadonlySet<string>): number[] {
  let byGroups = leftsCache.get(platforms);
  if (!byGroups) leftsCache.set(platforms, (byGroups = new WeakMap()));
  let lefts = byGroups.get(groupStarts);
  if (!lefts) {
    lefts = dotLefts(
      platforms.map((p) => p.id),
      groupStarts,
    );
    byGroups.set(groupStarts, lefts);
  }
  return lefts;
}

// The strip's background layers for a row: one per face, and for a rejected face its cross
// as two strokes above it. Answers the three lists the style sheet places them with.
export function faceLayers(statuses: readonly Status[], lefts: readonly number[]): { images: string; places: string; sizes: string } {
  const images: string[] = [];
  const places: string[] = [];
  const sizes: string[] = [];
  statuses.forEach((status, i) => {
    if (status === "rejected") {
      images.push("var(--pdot-cross-a)", "var(--pdot-cross-b)");
      const at = `${lefts[i] + CROSS_INSET_PX}px 50%`;
      places.push(at, at);
      sizes.push(`${CROSS_PX}px ${CROSS_PX}px`, `${CROSS_PX}px ${CROSS_PX}px`);
    }
    images.push(`var(--pdot-${status}-fill)`);
    places.push(`${lefts[i] + FACE_INSET_PX}px 50%`);
    sizes.push(`${FACE_PX}px ${FACE_PX}px`);
  });
  return { images: images.join(", "), places: places.join(", "), sizes: sizes.join(", ") };
}

// The style rules of a highlighted platform column `col`: every other dot fades unless
// hovered or focused. The strips' painted faces fade through a mask open over that column;
// a hovered or focused dot of another column draws its face again at full strength.
export function highlightRules(col: string, platforms: readonly Platform[], groupStarts: ReadonlySet<string>): string {
  const at = platforms.findIndex((p) => p.id === col);
  const left = at < 0 ? 0 : dotLefts(platforms.map((p) => p.id), groupStarts)[at];
  const right = at < 0 ? 0 : left + PLATFORM_DOT_PX;
  const faded = "rgba(0,0,0,.28)";
  const mask = `linear-gradient(to right, ${faded} ${left}px, #000 ${left}px, #000 ${right}px, ${faded} ${right}px)`;
  const other = `:not([data-col="${cssEscape(col)}"])`;
  return (
    `.lib.has-hi-col .pdot[data-col]${other}:not(:hover):not(:focus-visible){opacity:.28}` +
    `.lib.has-hi-col .pstrip::before{-webkit-mask-image:${mask};mask-image:${mask}}` +
    `.lib.has-hi-col .pstrip>.pdot${other}:is(:hover,:focus-visible){opacity:1;background:var(--pdot-face) center/16px 16px no-repeat}`
  );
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

  // The dots' boxes are drawn once per platform list; what changes with the track (status
  // class, name, tip, paint data, the "✕") is written here, only where it differs. A dot
  // whose status changes while its track stays in this row shows a landing ring, replayed
  // on each further change; a row that takes another track shows none.
  const shown = useRef<{ trackId: string; statuses: Map<string, Status> } | null>(null);
  useLayoutEffect(() => {
    const el = strip.current;
    const before = shown.current;
    const now = new Map(platforms.map((p) => [p.id, statusOf(track, p.id)]));
    shown.current = { trackId: track.id, statuses: now };
    if (!el) return;
    const sameTrack = before?.trackId === track.id;
    platforms.forEach((p, i) => {
      const dot = el.children[i] as HTMLElement | undefined;
      if (!dot) return;
      const status = now.get(p.id)!;
      const gap = groupStarts.has(p.id) ? " group-start" : "";
      const face = painting ? `pdot pdot-${status} paint-target${gap}` : `pdot pdot-${status}${gap}`;
      const label = painting
        ? translate("{platform}: paint {status}", { platform: p.name, status: statusLabels[painting].label })
        : `${p.name}: ${statusLabels[status].label}`;
      const was = written.get(dot);
      if (was !== face) {
        // Only the face's own classes change: a flash, a landing or a hover mark stays on.
        written.set(dot, face);
        if (was) dot.classList.remove(...was.split(" ").filter(Boolean));
        dot.classList.add(...face.split(" ").filter(Boolean));
      }
      if (dot.getAttribute("aria-label") !== label) {
        dot.setAttribute("aria-label", label);
        dot.title = label;
      }
      setOrRemove(dot, "aria-expanded", !painting && pickerOn === p.id ? "true" : null);
      setOrRemove(dot, "data-track-id", painting ? track.id : null);
      const cross = status === "rejected" ? "✕" : "";
      if (dot.textContent !== cross) dot.textContent = cross;
      const previous = sameTrack ? before!.statuses.get(p.id) : undefined;
      if (previous === undefined || previous === status) {
        if (!sameTrack) dot.classList.remove("is-landed");
        return;
      }
      dot.classList.remove("is-landed");
      // Reading a layout value restarts the animation when the class comes back.
      void dot.offsetWidth;
      dot.classList.add("is-landed");
    });
  });

  const layers = faceLayers(
    platforms.map((p) => statusOf(track, p.id)),
    dotLeftsOf(platforms, groupStarts),
  );
  const stripStyle = { ...style, "--dots": layers.images, "--dots-at": layers.places, "--dots-size": layers.sizes } as CSSProperties;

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
          if (!dot) return;
          // A dot is a button: Enter and Space click it.
          if (e.key === "Enter" || e.key === " ") {
            e.preventDefault();
            press.click(e, dot);
          } else press.keyDown(e, dot);
        },
        onClick: (e: React.MouseEvent) => {
          const dot = dotOf(e.target);
          if (dot) press.click(e, dot);
        },
      };

  return (
    <div ref={strip} className={`${className} pstrip`} style={stripStyle} {...handlers}>
      <DotBoxes platforms={platforms} painting={painting !== null} />
    </div>
  );
}

// The class each dot box was last given here (hover and effect classes come and go on top).
const written = new WeakMap<Element, string>();

function setOrRemove(el: Element, name: string, value: string | null): void {
  if (value === null) {
    if (el.hasAttribute(name)) el.removeAttribute(name);
  } else if (el.getAttribute(name) !== value) el.setAttribute(name, value);
}

// One box per platform, each a button to assistive technology and the keyboard.
const DotBoxes = memo(function DotBoxes({ platforms, painting }: { platforms: readonly Platform[]; painting: boolean }) {
  return (
    <>
      {platforms.map((p) => (
        <span
          key={p.id}
          role="button"
          tabIndex={0}
          aria-haspopup={painting ? undefined : "menu"}
          data-col={p.id}
          data-platform-id={painting ? p.id : undefined}
        />
      ))}
    </>
  );
});

export const StatusStrip = memo(StatusStripView);
