// The interface's small icons, drawn as SVG in the text colour. Icons are never font glyphs:
// a symbol the interface's font lacks falls back to whatever the system has, or to an
// empty box.

import type { ReactNode } from "react";

export type IconName =
  | "close"
  | "check"
  | "lines"
  | "play"
  | "pause"
  | "chevron-up"
  | "chevron-down"
  | "chevron-right"
  | "grip"
  | "eye"
  | "eye-off"
  | "focus-window"
  | "fill-window"
  | "plus"
  | "board"
  | "catalog"
  | "list"
  | "inbox"
  | "release"
  | "insights"
  | "settings"
  | "archive"
  | "calendar";

const line = { fill: "none", stroke: "currentColor", strokeWidth: 1.5, strokeLinecap: "round", strokeLinejoin: "round" } as const;

// Each drawing fills a 16 × 16 box.
const drawings: Record<IconName, ReactNode> = {
  close: <path d="M4 4l8 8M12 4l-8 8" {...line} />,
  check: <path d="M3.5 8.5l3 3 6-7" {...line} />,
  lines: <path d="M3 4.5h10M3 8h10M3 11.5h10" {...line} />,
  play: <path d="M5 3.2v9.6L12.8 8z" fill="currentColor" />,
  pause: <path d="M4.5 3.5h2.3v9H4.5zM9.2 3.5h2.3v9H9.2z" fill="currentColor" />,
  "chevron-up": <path d="M4 10l4-4 4 4" {...line} />,
  "chevron-down": <path d="M4 6l4 4 4-4" {...line} />,
  "chevron-right": <path d="M6 4l4 4-4 4" {...line} />,
  grip: (
    <g fill="currentColor">
      <circle cx="6" cy="4" r="1.1" />
      <circle cx="10" cy="4" r="1.1" />
      <circle cx="6" cy="8" r="1.1" />
      <circle cx="10" cy="8" r="1.1" />
      <circle cx="6" cy="12" r="1.1" />
      <circle cx="10" cy="12" r="1.1" />
    </g>
  ),
  eye: (
    <>
      <circle cx="8" cy="8" r="5.5" {...line} />
      <circle cx="8" cy="8" r="2.5" fill="currentColor" />
    </>
  ),
  "eye-off": <circle cx="8" cy="8" r="5.5" {...line} strokeDasharray="2 2" />,
  // A window with a small window in its lower corner: the side window beside the catalogue.
  "focus-window": (
    <>
      <rect x="2.5" y="2.5" width="11" height="11" rx="1.5" {...line} />
      <path d="M8 8h5.5v5.5H8z" fill="currentColor" />
    </>
  ),
  // Two sheets, one over the other: values copied into another program's form.
  "fill-window": (
    <>
      <rect x="5.5" y="2.5" width="8" height="9" rx="1.2" {...line} />
      <path d="M3.5 5.5v7a1 1 0 0 0 1 1h6" {...line} />
    </>
  ),
  plus: <path d="M8 3v10M3 8h10" {...line} />,
  // Three columns of cards.
  board: <path d="M3 3h2.5v10H3zM6.75 3h2.5v6h-2.5zM10.5 3H13v8h-2.5z" {...line} />,
  catalog: <path d="M3 3.5h10v9H3zM3 6.5h10M6 6.5v6" {...line} />,
  list: <path d="M5.5 4.5h7.5M5.5 8h7.5M5.5 11.5h7.5M3 4.5h.01M3 8h.01M3 11.5h.01" {...line} />,
  inbox: <path d="M2.5 9l1.8-5.5h7.4L13.5 9v3.5h-11zM2.5 9h3l1 1.5h3l1-1.5h3" {...line} />,
  release: (
    <>
      <circle cx="8" cy="8" r="5.5" {...line} />
      <circle cx="8" cy="8" r="1.5" {...line} />
    </>
  ),
  insights: <path d="M3 13V8M6.5 13V4M10 13V9.5M13.5 13V6" {...line} />,
  settings: (
    <>
      <circle cx="8" cy="8" r="2.2" {...line} />
      <path d="M8 2v2M8 12v2M2 8h2M12 8h2M3.8 3.8l1.4 1.4M10.8 10.8l1.4 1.4M3.8 12.2l1.4-1.4M10.8 5.2l1.4-1.4" {...line} />
    </>
  ),
  archive: <path d="M2.5 3.5h11v3h-11zM3.5 6.5v6h9v-6M6.5 9h3" {...line} />,
  calendar: <path d="M3 4h10v9H3zM3 7h10M5.5 2.5v3M10.5 2.5v3" {...line} />,
};

export function Icon({ name, size = 16, className }: { name: IconName; size?: number; className?: string }) {
  return (
    <svg
      className={className ? `icon ${className}` : "icon"}
      viewBox="0 0 16 16"
      width={size}
      height={size}
      aria-hidden="true"
      focusable="false"
      data-icon={name}
    >
      {drawings[name]}
    </svg>
  );
}
