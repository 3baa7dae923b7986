// The product's mark: coloured dots on a 100 × 100 grid, three by three above 32 px, two by
// two at 32 px and below, where the finer form would blur.

type Dot = "ok" | "accent" | "bad" | "ring";

const LARGE: Dot[][] = [
  ["ok", "ok", "ring"],
  ["accent", "ok", "ok"],
  ["ok", "ring", "bad"],
];
const SMALL: Dot[][] = [
  ["ok", "accent"],
  ["ok", "ring"],
];
const FILL: Record<Exclude<Dot, "ring">, string> = { ok: "var(--ok, #3ecf8e)", accent: "var(--accent, #f2b700)", bad: "var(--bad, #ff6b6b)" };

export function ProductMark({ size }: { size: number }) {
  const small = size <= 32;
  const grid = small ? SMALL : LARGE;
  const cell = 100 / grid.length;
  const radius = cell * (small ? 0.38 : 0.36);
  const stroke = small ? 4 : 3.2;
  return (
    <svg className="product-mark" width={size} height={size} viewBox="0 0 100 100" aria-hidden="true" focusable="false">
      {grid.flatMap((row, r) =>
        row.map((dot, c) => {
          const cx = cell * (c + 0.5);
          const cy = cell * (r + 0.5);
          return dot === "ring" ? (
            // The ring keeps the dots' outer size: its stroke lies inside the radius.
            <circle key={`${r}-${c}`} cx={cx} cy={cy} r={radius - stroke / 2} fill="none" stroke="rgba(255,255,255,0.34)" strokeWidth={stroke} />
          ) : (
            <circle key={`${r}-${c}`} cx={cx} cy={cy} r={radius} fill={FILL[dot]} />
          );
        }),
      )}
    </svg>
  );
}
