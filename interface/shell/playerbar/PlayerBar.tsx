// The bar along the bottom of the main window: transport, title, the waveform (or why the
// file cannot play), the version picker, loop, volume and close. Each part subscribes only
// to the slice of the player's state it shows.

import { useLayoutEffect, useRef, useState, useSyncExternalStore, type CSSProperties } from "react";
import { formatClock } from "../../files/player";
import { Icon } from "../../lib/icons";
import { keysLabelOf, onShortcutsChange } from "../shortcuts";
import { translate } from "../texts";
import { BarIcon } from "./icons";
import { PlayerProblemNote } from "./ProblemNote";
import { currentItemOf, usePlayer, usePlayerSlice } from "./usePlayer";
import { VersionPicker } from "./VersionPicker";
import { WaveformSlider } from "./WaveformSlider";

// An id inside a double-quoted attribute selector.
const quoted = (id: string) => id.replace(/["\\]/g, "\\$&");

export interface PlayerBarProps {
  onShowTrack(trackId: string): void;
  onFindFile(trackId: string): void;
  leaving?: boolean;
}

// A blank and the command's keys in parentheses, or nothing when it has none.
export function shortcutHint(command: string): string {
  const keys = keysLabelOf(command);
  return keys ? ` (${keys})` : "";
}

// The hint, following the user's changes of the keys.
export function useShortcutHint(command: string): string {
  return useSyncExternalStore(onShortcutsChange, () => shortcutHint(command));
}

function StepButton({ dir }: { dir: 1 | -1 }) {
  const p = usePlayer();
  // The neighbour follows the loaded track and the queue.
  usePlayerSlice((s) => s.trackId);
  const id = useSyncExternalStore(p.subscribeQueue, () => p.neighbour(dir));
  const name = id === null ? null : p.neighbourTitle(dir);
  const hint = useShortcutHint(dir < 0 ? "prev-track" : "next-track");
  const base = dir < 0 ? translate("Previous track") : translate("Next track");
  const tip =
    id === null
      ? dir < 0
        ? translate("No track above")
        : translate("No track below")
      : name
        ? dir < 0
          ? translate("Previous track: {name}", { name })
          : translate("Next track: {name}", { name })
        : base;
  return (
    <button
      type="button"
      className="ply-btn ply-step"
      aria-label={base + hint}
      aria-disabled={id === null || undefined}
      title={tip}
      onClick={() => void p.stepTrack(dir)}
    >
      <BarIcon name={dir < 0 ? "prev" : "next"} />
    </button>
  );
}

function PlayButton() {
  const p = usePlayer();
  const playing = usePlayerSlice((s) => s.playing);
  const loading = usePlayerSlice((s) => s.loading);
  const title = usePlayerSlice((s) => s.title);
  const label = usePlayerSlice((s) => currentItemOf(s)?.label ?? null);
  const loaded = usePlayerSlice((s) => s.trackId !== null);
  const moved = usePlayerSlice((s) => s.problem?.kind === "moved");
  const off = !loaded || moved;
  const hint = useShortcutHint("play-pause");
  const version = label ? `, ${label}` : "";
  const aria = playing ? translate("Pause {title}{version}", { title, version }) : translate("Play {title}{version}", { title, version });
  const tip = moved
    ? translate("Find the file to play")
    : (playing ? translate("Pause") : translate("Play")) + hint;
  return (
    <button
      type="button"
      className={"ply-btn ply-play" + (off ? " is-off" : "") + (loading ? " is-loading" : "")}
      aria-label={aria}
      aria-disabled={off || undefined}
      title={tip}
      onClick={() => !off && p.toggle()}
    >
      {loading ? <BarIcon name="loading" /> : <Icon name={playing ? "pause" : "play"} />}
    </button>
  );
}

function TitleButton({ narrow, onShowTrack }: { narrow: boolean; onShowTrack(id: string): void }) {
  const trackId = usePlayerSlice((s) => s.trackId);
  const title = usePlayerSlice((s) => s.title);
  const ref = useRef<HTMLSpanElement>(null);
  const [cut, setCut] = useState(false);
  useLayoutEffect(() => {
    const el = ref.current;
    setCut(!!el && el.scrollWidth > el.clientWidth);
  }, [title, narrow]);
  if (!trackId) return <span className="ply-title is-empty">{translate("Nothing to play")}</span>;
  return (
    <button
      type="button"
      className="ply-title"
      title={cut ? translate("{title}\nClick to show this track.", { title }) : translate("Show this track")}
      onClick={() => onShowTrack(trackId)}
    >
      <span ref={ref} className="ply-title-text">
        {title}
      </span>
    </button>
  );
}

function Clock() {
  const position = usePlayerSlice((s) => Math.floor(s.position));
  return <span className="ply-clock">{formatClock(position)}</span>;
}

function EndTime() {
  const duration = usePlayerSlice((s) => s.duration);
  const secs = usePlayerSlice((s) => currentItemOf(s)?.secs ?? null);
  const text = duration ? formatClock(duration) : secs ? formatClock(secs) : "–:––";
  return <span className="ply-clock is-end">{text}</span>;
}

function Slot({ onFindFile }: { onFindFile(id: string): void }) {
  const problem = usePlayerSlice((s) => s.problem);
  if (problem) return <div className="ply-slot"><PlayerProblemNote problem={problem} onFindFile={onFindFile} /></div>;
  return (
    <div className="ply-slot">
      <Clock />
      <WaveformSlider />
      <EndTime />
    </div>
  );
}

function LoopButton() {
  const p = usePlayer();
  const loop = usePlayerSlice((s) => s.loop);
  const disabled = usePlayerSlice((s) => s.problem?.kind === "drive" || s.problem?.kind === "moved");
  return (
    <button
      type="button"
      className={"ply-btn ply-loop" + (loop ? " is-on" : "")}
      aria-label={translate("Loop")}
      aria-pressed={loop}
      aria-disabled={disabled || undefined}
      title={loop ? translate("Loop is on") : translate("Loop")}
      onClick={() => !disabled && p.toggleLoop()}
    >
      <BarIcon name="loop" />
    </button>
  );
}

function Volume({ narrow }: { narrow: boolean }) {
  const p = usePlayer();
  const volume = usePlayerSlice((s) => s.volume);
  const muted = usePlayerSlice((s) => s.muted);
  const n = Math.round(volume * 100);
  const muteText = muted ? translate("Sound on") : translate("Mute");
  return (
    <div className="ply-volume">
      <button
        type="button"
        className="ply-btn ply-mute"
        aria-label={muteText}
        aria-pressed={muted}
        title={muteText}
        onClick={() => p.toggleMute()}
      >
        <BarIcon name={muted || volume === 0 ? "muted" : "sound"} />
      </button>
      {!narrow && (
        <input
          type="range"
          className={"ply-volume-slider" + (muted ? " is-muted" : "")}
          min={0}
          max={100}
          step={1}
          value={n}
          aria-label={translate("Volume")}
          aria-valuetext={muted ? translate("{n} percent, muted", { n }) : translate("{n} percent", { n })}
          style={{ "--ply-volume": `${n}%` } as CSSProperties}
          onChange={(e) => p.setVolume(Number(e.currentTarget.value) / 100)}
        />
      )}
    </div>
  );
}

function CloseButton() {
  const p = usePlayer();
  const text = translate("Stop and close the player");
  return (
    <button
      type="button"
      className="ply-btn ply-close"
      aria-label={text}
      title={text}
      onClick={() => {
        const trackId = p.get().trackId;
        p.close();
        const row = trackId ? document.querySelector<HTMLElement>(`.track-row[data-track-id="${quoted(trackId)}"]`) : null;
        const target = row ?? document.querySelector<HTMLElement>("main.main");
        if (target && !target.hasAttribute("tabindex") && target.tagName === "MAIN") target.tabIndex = -1;
        target?.focus({ preventScroll: true });
      }}
    >
      <Icon name="close" />
    </button>
  );
}

export function PlayerBar({ onShowTrack, onFindFile, leaving }: PlayerBarProps) {
  const ref = useRef<HTMLDivElement>(null);
  const [narrow, setNarrow] = useState(false);
  const hasItem = usePlayerSlice((s) => currentItemOf(s) !== null);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const measure = () => setNarrow(el.getBoundingClientRect().width < 1000);
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const watch = new ResizeObserver(measure);
    watch.observe(el);
    return () => watch.disconnect();
  }, []);
  return (
    <div
      ref={ref}
      role="region"
      aria-label={translate("Player")}
      className={"ply-bar" + (narrow ? " is-narrow" : "") + (leaving ? " is-leaving" : "")}
      inert={leaving || undefined}
    >
      {!narrow && <StepButton dir={-1} />}
      <PlayButton />
      {!narrow && <StepButton dir={1} />}
      <TitleButton narrow={narrow} onShowTrack={onShowTrack} />
      <Slot onFindFile={onFindFile} />
      {hasItem && <VersionPicker narrow={narrow} />}
      <LoopButton />
      <Volume narrow={narrow} />
      <CloseButton />
    </div>
  );
}
