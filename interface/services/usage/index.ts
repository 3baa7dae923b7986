// The interface side of usage.
// Other features import this folder only through this file.
export * from "./usage";
