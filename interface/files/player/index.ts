// The player: the store that plays one file of a track at a time (`player`), its engines
// and services, the helpers its views share, and a track's playable versions.
// Other features import this folder only through this file.
export * from "./types";
export * from "./helpers";
export { createPlayer, defaultFrames, type FrameClock, type Player } from "./store";
export { createEngine, ElementPlayback, RingPlayback } from "./engine";
export { mediaAddress, playerServices } from "./services";
export { displayLabel, displayLabels, loadPlayableTrack, orderByDurations, playableStems, playableVersions } from "./versions";
export { player, seekKeys } from "./player";
