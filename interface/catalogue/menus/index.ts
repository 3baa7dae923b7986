// The shared context menu and searchable pick list, and the catalogue table's menus and bulk
// bar built on them.
// Other features import this folder only through this file.
export * from "./ContextMenu";
export * from "./SearchPicker";
export * from "./menuPlacement";
export * from "./menuSpecs";
export { BulkBar, applyText, whereText, type BulkBarProps } from "./BulkBar";
export { useTableMenus, pickRelease, type TableMenusProps } from "./useTableMenus";
export { copyText, openPathOrSay } from "./menuActions";
