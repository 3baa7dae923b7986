// The player's records: the files it steps through, the snapshot it publishes, and the
// outside services and engine it is built on (both handed in, so tests drive it without audio).

export interface PlayerItem {
  id: string;
  path: string;
  label: string;
  secs: number | null;
  kind: "version" | "stem";
}

export type PlayerProblem = { kind: "drive"; drive: string } | { kind: "moved" } | { kind: "failed"; file: string };

export type Presence = "here" | "drive" | "moved";

export interface PlayerState {
  readonly shown: boolean;
  readonly hidden: boolean;
  readonly trackId: string | null;
  readonly title: string;
  readonly items: readonly PlayerItem[];
  readonly index: number;
  readonly playing: boolean;
  readonly loading: boolean;
  readonly position: number;
  readonly duration: number;
  readonly volume: number;
  readonly muted: boolean;
  readonly loop: boolean;
  readonly problem: PlayerProblem | null;
  readonly peaks: Uint8Array | null;
}

export interface VolumeSetting {
  volume: number;
  muted: boolean;
}

export interface PlayerServices {
  presence(path: string): Promise<Presence>;
  source(path: string): Promise<string | null>;
  peaks(path: string): Promise<Uint8Array | null>;
  loadVolume(): VolumeSetting;
  saveVolume(setting: VolumeSetting): void;
}

export interface LoadOptions {
  gapless: boolean;
  loop: boolean;
  at: number;
  gain: number;
}

export interface EngineCallbacks {
  onEnded(): void;
  onError(): void;
  onState(playing: boolean): void;
}

export type EngineMode = "ring" | "html" | null;

export interface PlayerEngine {
  readonly mode: EngineMode;
  load(url: string, options: LoadOptions): Promise<void>;
  play(): Promise<void>;
  pause(): void;
  seek(secs: number): void;
  setGain(gain: number): void;
  setLoop(loop: boolean): void;
  position(): number;
  duration(): number | null;
  paused(): boolean;
  holdsFile(): boolean;
  stop(): void;
  close(): void;
}

export type EngineFactory = (callbacks: EngineCallbacks) => PlayerEngine;

// The main window's connection: loading a track's playable files and its short notice.
export interface PlayerConnection {
  load(trackId: string): Promise<{ title: string; versions: PlayerItem[] } | null>;
  toast(text: string): void;
}
