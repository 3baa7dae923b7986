// Platforms: the records, their names and order.
// Other features import this folder only through this file.
export * from "./platforms";
