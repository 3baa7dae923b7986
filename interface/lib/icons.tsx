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
  | "fill-window";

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
