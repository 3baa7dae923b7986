// The columns chooser of the catalogue table: presets, per-view switches and the field order.
// Other features import this folder only through this file.
export * from "./columnPresets";
export { ColumnsChooser, requestColumnsChooser } from "./ColumnsChooser";
