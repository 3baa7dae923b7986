// Paths on screen: crumbs, short forms that tell paths apart, names of drives and folders,
// the common folder, music-folder presence, the table's path cells and opening a path.
// Other features import this folder only through this file.
export * from "./crumbs";
export { FittedPath, fittedTexts, type FittedPathProps } from "./FittedPath";
export * from "./pathCell";
