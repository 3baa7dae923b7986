// The interface side of diagnostics: the ring of recent actions and the support addresses.
// Other features import this folder only through this file.
export * from "./actions";
export * from "./support";
