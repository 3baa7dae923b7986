// CSV export: the export's data, its table and file, and the dialog that drives it.
// Other features import this folder only through this file.
export * from "./csvWriter";
export * from "./exportData";
export * from "./exportTable";
export * from "./ExportDialog";
