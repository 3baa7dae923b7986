// The catalogue table: its rows, status dots, status picker, paint brush, layout and hooks.
// Other features import this folder only through this file.
export * from "./CatalogTable";
export * from "./columnVisibility";
export * from "./tableSeams";
export * from "./duplicateNames";
export { DotFace, StatusDot, type StatusDotProps } from "./StatusDot";
export { useStatusPicker, type StatusPickerApi } from "./StatusPicker";
export { connectTablePlayer, type TablePlayer } from "./playerLink";
