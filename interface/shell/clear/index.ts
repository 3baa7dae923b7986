// Clearing the catalogue: the Import & export tab that leads there, the dialog that picks
// the scope, and the main window's flow.
// Other features import this folder only through this file.
export * from "./ClearCatalogDialog";
export * from "./clearFlow";
export * from "./ExchangeTab";
