// The interface side of updates: the schedule and the held update (with the seam the usage
// consent prompt reports through), the installation, the update dialog and the About tab's
// Updates block (registered on import). Other features import this folder only through
// this file.
export * from "./schedule";
export * from "./install";
export * from "./format";
export { UpdateDialog, type UpdateDialogState } from "./UpdateDialog";
export { UpdatesBlock } from "./UpdatesBlock";
export { useUpdateOffer, UpdateOffer } from "./offer";
