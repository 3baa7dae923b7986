// The Platforms tab of the settings: its frame, the editor and the arrangement of platforms.
// Other features import this folder only through this file.
export * from "./PlatformsFrame";
export * from "./PlatformsSettings";
