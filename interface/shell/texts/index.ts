// Texts in the interface's languages, and tips.
// Other features import this folder only through this file.
export * from "./texts";
export * from "./tips";
