// The catalogue store: opening the catalogue, its shared settings, loading the tracks and
// the track record (numbers, names and their history, tags and values, the touched time).
// Other features import this folder only through this file, with two faces of their own:
// `catalogStore` (shared settings) and `touched` (the touched time) import nothing of the
// catalogue, so fields and statuses, which loading itself needs, take them from there
// without a circle through this file.
export * from "./catalogNumbers";
export * from "./catalogStore";
export * from "./names";
export * from "./tagsAndValues";
export * from "./touched";
export * from "./tracks";
export * from "./trackFiles";
export * from "./trackLoad";
export * from "./tagLine";
