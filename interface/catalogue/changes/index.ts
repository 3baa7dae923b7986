// Track changes, snapshots, the window's serial change queue and undo: the stack, its
// entries, the scheduler, and the undo card shown after a change.
// Other features import this folder only through this file.
// The undo card component (the card record of the same name stays inside undoScheduler).
export { UndoCard, UndoToast, useUndoState, type UndoToastProps } from "./UndoToast";
export * from "./fieldHistory";
export * from "./snapshots";
export * from "./trackChanges";
export * from "./undoEntries";
export * from "./undoScheduler";
export * from "./undoStack";
export * from "./writeQueue";
export * from "./trackFieldWrites";
