// Matching files to tracks by name: which tracks a file carries the name of, and each
// track's files across the indexes of several music folders.
// Other features import this folder only through this file.
export { matchFilesToTracks, nameIndex, ownsNameHere, pathPointsToTrack, type MatchResult, type NameEntry, type NameIndex } from "./matchFiles";
export { allMatchNames, findTrackFiles, projectByName, stemsFolderByName, stemsFoldersByName } from "./findTrackFiles";
