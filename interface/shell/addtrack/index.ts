// Add track: the dialog and the rules it starts from.
// Other features import this folder only through this file.
export { AddTrackDialog, type AddTrackDialogProps } from "./AddTrackDialog";
export * from "./addTrackRules";
