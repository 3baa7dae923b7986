// Starting the catalogue over, tracks only or everything.
// Other features import this folder only through this file.
export * from "./resetCatalog";
