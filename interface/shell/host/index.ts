// The host transport: commands, channels, the database bridge, events and the interface log.
// Other features import this folder only through this file.
export * from "./channel";
export * from "./database";
export * from "./events";
export * from "./invoke";
export * from "./transport";
export * from "./uiLog";
