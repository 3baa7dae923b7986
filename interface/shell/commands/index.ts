// The main window's command surface, its keydown listener, the frame state it drives
// (settings window, sidebar rail) and the edge grabs.
// Other features import this folder only through this file.
export * from "./appCommands";
export * from "./commandKeys";
export * from "./EdgeGrabs";
export * from "./entrySeams";
export * from "./frameState";
export * from "./importFinished";
export * from "./PerfHud";
export * from "./SidebarRailButton";
export * from "./useMainCommands";
