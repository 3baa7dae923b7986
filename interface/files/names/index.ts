// Name analysis of music files: the words of names, where a track's name sits in a file
// name, version labels and keys, stems, platforms, kinds, folder classes and titles.
// Pure and synchronous. Other features import this folder only through this file.
export { normaliseName, compactName, splitWords, splitStem, containsWords, bareName, cleanName, type WordSplit } from "./words";
export {
  carriesName,
  endsCleanly,
  fileTitle,
  findNameSpan,
  isVersionTail,
  isVersionWords,
  nameStarts,
  titleSpanOfFile,
  type NameSpan,
} from "./spans";
export {
  formatLength,
  labelFromWords,
  lengthInSeconds,
  marketplaceLabel,
  parseMarketplaceName,
  versionRank,
  type MarketplaceName,
  type MarketplaceType,
} from "./labels";
export { NameSet, nameSet, nameSetOfTitles, type VersionKey } from "./nameSet";
export { isStemFile, versionKey, versionLabel } from "./versions";
export {
  builtInPlatforms,
  currentPlatformWords,
  inPlatformFolder,
  isPlatformWord,
  platformAliases,
  platformWords,
  setPlatformWords,
  type PlatformName,
} from "./platforms";
export {
  fileKind,
  folderTitle,
  hasBackupSegment,
  isBackupName,
  isCopyName,
  isInStems,
  isLibraryPath,
  isNumberRange,
  isRecordingFolder,
  isStemsArchive,
  isStemsFolderName,
  isStemsFolderWord,
  projectAppName,
  stemsFolderTitle,
  withoutCopySuffix,
} from "./kinds";
export { displayTitle, meaningfulFolderName, projectKey, projectTitle, titleOfName, withoutDatePrefix } from "./titles";
export {
  authorTitlePattern,
  backupNamePattern,
  dateProjectPattern,
  datePrefixPattern,
  genericFolderNames,
  genericRenderNames,
  leadingVersionWords,
  libraryFolderNames,
  neutralWords,
  notPlatformWords,
  previewPattern,
  projectExtensions,
  projectSuffixPattern,
  recordingFolderNames,
  samplePartWords,
  stemPartWords,
  stemsWordPattern,
  versionWords,
} from "./vocabulary";
