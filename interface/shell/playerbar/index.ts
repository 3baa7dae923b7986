// The player bar: the strip along the bottom of the main window that shows and drives the
// player, its fold tab and progress line, and the window-wide player keys.
// Other features import this folder only through this file.
export { PlayerShell, PlayerTab, PlayerProgressLine } from "./PlayerShell";
export { PlayerBar, shortcutHint } from "./PlayerBar";
export { WaveformSlider } from "./WaveformSlider";
export { VersionPicker } from "./VersionPicker";
export { PlayerProblemNote } from "./ProblemNote";
export { waveformBars } from "./waveformBars";
export { playerKeys, PLAYER_COMMANDS } from "./playerKeys";
export { PlayerContext } from "./usePlayer";
export { CardPlayButton } from "./CardPlayButton";
