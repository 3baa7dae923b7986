// Reading a picked spreadsheet file, and the CSV text rules of import and export.

export * from "./csv";
export * from "./files";
