// Track folder resolution: inside one music folder, which folders and files are a track's
// versions, stems, project and masters, read from path texts and names alone.
// Other features import this folder only through this file.
export { matchNames, placeIndexView, trackNameSet, type MatchTrack, type NamedIndex, type PlaceIndexView } from "./view";
export {
  folderCarriesTrack,
  folderOrder,
  holdsOtherSongs,
  inBackupFolder,
  isPlainTitleFile,
  isTrackFolder,
  nearestTrackFolder,
  numberPrefixCovers,
  topTrackFolder,
} from "./folderNames";
export { chooseVersionsFolder, folderRank, keepBestCopies, splitHits, type FolderRank } from "./versions";
export {
  chooseProjectFile,
  extraVersionsByFolderName,
  mastersFolder,
  resolveTrackFiles,
  type FolderReason,
  type SizedPath,
  type TiedName,
  type TrackFiles,
} from "./resolve";
