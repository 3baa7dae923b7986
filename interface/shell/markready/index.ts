// Mark ready and back to in progress: the questions, the filing dialog, the numbering order
// and the change with its undo entry.
// Other features import this folder only through this file.
export * from "./markReady";
export { FileIntoListDialog, type FileIntoListDialogProps } from "./FileIntoListDialog";
