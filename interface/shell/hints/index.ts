// Hints: whether they are on, and the tours already finished.
// Other features import this folder only through this file.
export * from "./hintSettings";
