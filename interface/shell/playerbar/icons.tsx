// The bar's own drawings (the shared set has play, pause, close and the chevrons).

const line = { fill: "none", stroke: "currentColor", strokeWidth: 1.5, strokeLinecap: "round", strokeLinejoin: "round" } as const;

const drawings = {
  prev: <path d="M4 3.5v9M12.5 3.5v9L6 8z" {...line} />,
  next: <path d="M12 3.5v9M3.5 3.5v9L10 8z" {...line} />,
  loop: <path d="M3 7V6a2 2 0 0 1 2-2h7l-2-2M13 9v1a2 2 0 0 1-2 2H4l2 2" {...line} />,
  sound: <path d="M2.5 6h2.5l3.5-3v10L5 10H2.5zM11 5.5a3.5 3.5 0 0 1 0 5M12.8 3.8a6 6 0 0 1 0 8.4" {...line} />,
  muted: <path d="M2.5 6h2.5l3.5-3v10L5 10H2.5zM11 6l3.5 4M14.5 6L11 10" {...line} />,
  loading: <circle cx="8" cy="8" r="4" fill="currentColor" />,
};

export function BarIcon({ name, size = 16 }: { name: keyof typeof drawings; size?: number }) {
  return (
    <svg className="icon" viewBox="0 0 16 16" width={size} height={size} aria-hidden="true" focusable="false" data-icon={name}>
      {drawings[name]}
    </svg>
  );
}
