// Track-file storage: music folders, file answers, the folder inbox, the tracks' file rows
// and columns, the lengths rules and the log of music-folder moves that undo follows.
// Other features import this folder only through this file.
export * from "./lengths";
export * from "./moveLog";
export * from "./places";
export * from "./relink";
export * from "./trackReads";
export * from "./trackWrites";
