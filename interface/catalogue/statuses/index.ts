// Statuses of a track on a platform: reading and writing them, and the patch a status
// write sends to the main window.
// Other features import this folder only through this file.
export * from "./statusPatch";
export * from "./statuses";
