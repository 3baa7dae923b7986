// The waveform: a slider over the current file's overview, drawn on a canvas aligned to
// device pixels. Bar heights are computed again only when the peaks, the bar count or the
// rounded length change; a position change draws again only when a pixel of the drawing
// changes, and renders the slider only when its spoken values change.

import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent, type PointerEvent } from "react";
import { formatClock, formatSpokenLength, seekKeysOn } from "../../files/player";
import { translate } from "../texts";
import { currentItemOf, usePlayer, usePlayerFollow, usePlayerSlice } from "./usePlayer";
import { waveformBars } from "./waveformBars";

const BAR_PITCH = 4;

function useDevicePixelRatio(): number {
  const [ratio, setRatio] = useState(() => window.devicePixelRatio || 1);
  useEffect(() => {
    if (typeof window.matchMedia !== "function") return;
    const query = window.matchMedia(`(resolution: ${ratio}dppx)`);
    const onChange = () => setRatio(window.devicePixelRatio || 1);
    query.addEventListener?.("change", onChange);
    return () => query.removeEventListener?.("change", onChange);
  }, [ratio]);
  return ratio;
}

interface Drawing {
  bars: readonly number[];
  played: number;
  hover: number | null;
  off: boolean;
  length: number;
}

interface Surface {
  ctx: CanvasRenderingContext2D;
  W: number;
  H: number;
  ratio: number;
  colours: { played: string; ahead: string; rest: string; off: string; head: string };
}

// Sizes the canvas to its box snapped inward to whole device pixels and reads the colours;
// done when the size or the pixel ratio changes, not on every frame.
function prepare(canvas: HTMLCanvasElement, box: HTMLElement, ratio: number): Surface | null {
  const r = box.getBoundingClientRect();
  const left = Math.ceil(r.left * ratio) / ratio;
  const top = Math.ceil(r.top * ratio) / ratio;
  const right = Math.floor(r.right * ratio) / ratio;
  const bottom = Math.floor(r.bottom * ratio) / ratio;
  const cssW = Math.max(0, right - left);
  const cssH = Math.max(0, bottom - top);
  canvas.style.left = `${left - r.left}px`;
  canvas.style.top = `${top - r.top}px`;
  canvas.style.width = `${cssW}px`;
  canvas.style.height = `${cssH}px`;
  const W = Math.round(cssW * ratio);
  const H = Math.round(cssH * ratio);
  if (canvas.width !== W) canvas.width = W;
  if (canvas.height !== H) canvas.height = H;
  let ctx: CanvasRenderingContext2D | null = null;
  try {
    ctx = canvas.getContext("2d");
  } catch {
    ctx = null;
  }
  if (!ctx || W === 0 || H === 0) return null;
  const style = getComputedStyle(canvas);
  const colour = (name: string) => style.getPropertyValue(name).trim() || "#888";
  return {
    ctx,
    W,
    H,
    ratio,
    colours: {
      played: colour("--ply-played"),
      ahead: colour("--ply-wave-ahead"),
      rest: colour("--ply-wave-rest"),
      off: colour("--ply-wave-off"),
      head: colour("--ply-head"),
    },
  };
}

function paint({ ctx, W, H, ratio, colours }: Surface, d: Drawing): void {
  const bw = Math.max(1, Math.round(2 * ratio));
  const lw = bw;
  ctx.clearRect(0, 0, W, H);
  const n = d.bars.length;
  if (n > 0) {
    for (let i = 0; i < n; i++) {
      const x = n === 1 ? 0 : Math.round((i * (W - bw)) / (n - 1));
      let h = Math.max(lw, Math.round(d.bars[i] * (H - 4 * ratio)));
      if ((H - h) % 2 === 1) h += 1;
      const f = (i + 0.5) / n;
      ctx.fillStyle = d.off ? colours.off : f <= d.played ? colours.played : d.hover !== null && f <= d.hover ? colours.ahead : colours.rest;
      ctx.fillRect(x, (H - h) / 2, bw, h);
    }
  } else {
    const y = Math.round((H - lw) / 2);
    ctx.fillStyle = d.off ? colours.off : colours.rest;
    ctx.fillRect(0, y, W, lw);
    if (!d.off) {
      ctx.fillStyle = colours.played;
      ctx.fillRect(0, y, Math.round(W * d.played), lw);
    }
  }
  if (!d.off && d.length > 0) {
    const x = Math.min(Math.max(0, Math.round(W * d.played) - Math.round(ratio)), W - lw);
    ctx.fillStyle = colours.head;
    ctx.fillRect(x, 0, lw, H);
  }
}

// What of a drawing the played part decides: the column of the play head and the number
// of bars drawn as played. Equal keys draw equal pixels.
function playedKey(W: number, n: number, played: number): number {
  let bars = 0;
  while (bars < n && (bars + 0.5) / n <= played) bars++;
  return Math.round(W * played) * (n + 1) + bars;
}

export function WaveformSlider() {
  const p = usePlayer();
  const valueNow = usePlayerSlice((s) => Math.round(s.position));
  const spokenNow = usePlayerSlice((s) => formatSpokenLength(s.position));
  const duration = usePlayerSlice((s) => s.duration);
  const secs = usePlayerSlice((s) => currentItemOf(s)?.secs ?? null);
  const peaks = usePlayerSlice((s) => s.peaks);
  const off = usePlayerSlice((s) => s.problem !== null || s.trackId === null);
  const length = duration || secs || 0;
  const boxRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [width, setWidth] = useState(0);
  const [hover, setHover] = useState<number | null>(null);
  const dragging = useRef(false);
  const ratio = useDevicePixelRatio();

  useLayoutEffect(() => {
    const box = boxRef.current;
    if (!box) return;
    setWidth(box.getBoundingClientRect().width);
    if (typeof ResizeObserver === "undefined") return;
    const watch = new ResizeObserver(() => setWidth(box.getBoundingClientRect().width));
    watch.observe(box);
    return () => watch.disconnect();
  }, []);

  const count = Math.floor(width / BAR_PITCH);
  const wholeLength = Math.round(length);
  const bars = useMemo(() => waveformBars(peaks, count, wholeLength), [peaks, count, wholeLength]);

  const surface = useRef<Surface | null>(null);
  useLayoutEffect(() => {
    const canvas = canvasRef.current;
    const box = boxRef.current;
    surface.current = canvas && box ? prepare(canvas, box, ratio) : null;
  }, [width, ratio]);
  // The position is followed outside rendering; the other inputs draw afresh.
  const position = useRef(0);
  const drawn = useRef(-1);
  const draw = useCallback(
    (fresh: boolean) => {
      const s = surface.current;
      if (!s) return;
      const played = length > 0 ? Math.min(1, position.current / length) : 0;
      const key = playedKey(s.W, bars.length, played);
      if (!fresh && key === drawn.current) return;
      drawn.current = key;
      paint(s, { bars, played, hover: off ? null : hover, off, length });
    },
    [bars, hover, off, length],
  );
  useLayoutEffect(() => draw(true), [draw, width, ratio]);
  usePlayerFollow((state) => {
    position.current = state.position;
    draw(false);
  });

  const fractionAt = (e: PointerEvent) => {
    const r = boxRef.current!.getBoundingClientRect();
    return r.width > 0 ? Math.min(1, Math.max(0, (e.clientX - r.left) / r.width)) : 0;
  };
  const onMove = (e: PointerEvent) => {
    if (off) return;
    const f = fractionAt(e);
    setHover(f);
    if (dragging.current) p.seek(f * length);
  };
  const onDown = (e: PointerEvent) => {
    if (off || length <= 0 || e.button !== 0) return;
    dragging.current = true;
    try {
      e.currentTarget.setPointerCapture?.(e.pointerId);
    } catch {
      // capture is a nicety
    }
    const f = fractionAt(e);
    setHover(f);
    p.seek(f * length);
  };
  const onUp = () => {
    dragging.current = false;
  };
  const onKey = (e: KeyboardEvent) => {
    if (off) return;
    if (seekKeysOn(p, e.key, length)) {
      e.preventDefault();
      e.stopPropagation();
    }
  };
  const spoken = length > 0 ? translate("{a} of {b}", { a: spokenNow, b: formatSpokenLength(length) }) : spokenNow;

  return (
    <div
      ref={boxRef}
      className={"ply-wave" + (off ? " is-off" : "")}
      role="slider"
      aria-label={translate("Position")}
      aria-valuemin={0}
      aria-valuemax={Math.round(length)}
      aria-valuenow={valueNow}
      aria-valuetext={spoken}
      aria-disabled={off || undefined}
      tabIndex={off ? -1 : 0}
      onPointerMove={onMove}
      onPointerDown={onDown}
      onPointerUp={onUp}
      onPointerCancel={onUp}
      onPointerLeave={() => !dragging.current && setHover(null)}
      onKeyDown={onKey}
    >
      <canvas ref={canvasRef} className="ply-wave-canvas" aria-hidden="true" />
      {hover !== null && !off && (
        <>
          <span className="ply-wave-ghost" style={{ left: `${hover * 100}%` }} aria-hidden="true" />
          <span className="ply-wave-bubble" style={{ left: `${hover * 100}%` }} aria-hidden="true">
            {formatClock(hover * length)}
          </span>
        </>
      )}
    </div>
  );
}
