// Hints: whether they are on, the tours already finished, the tours and the layer that runs
// them.
// Other features import this folder only through this file.
export * from "./hintSettings";
export * from "./hintTours";
export * from "./hintGeometry";
export * from "./HintsLayer";
export * from "./ShowHintsSetting";
