// The first-run setup, the empty-catalogue screen and the ways in they share.
// Other features import this folder only through this file.
export * from "./startDoors";
export * from "./SetupView";
export * from "./StartHere";
