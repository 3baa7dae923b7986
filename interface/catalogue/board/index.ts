// The board: stages, their cards and the rules that place a track on them, moves between
// stages, and what a new catalogue's board starts with.
// Other features import this folder only through this file.
export * from "./board";
export * from "./boardPlacing";
export * from "./boardSeed";
export * from "./boardMoves";
export * from "./stages";
