// The list dialog (a new list or an existing one: name, colour, platforms) and the
// confirmation that deletes a list.
// Other features import this folder only through this file.
import "./listDialog.css";
export * from "./ListDialog";
export * from "./DeleteListConfirm";
export * from "./ColourPopover";
export * from "./useListDialogs";
