// The files check: deciding what changed on the disks (`computeFileChanges`, and in slices
// that let the interface run, `computeFileChangesInSlices`), applying it with
// a guard and undo (`applyFileChanges`), the passes and the one-run-at-a-time queue
// (`runCheckPasses`, `runFilesCheck`), the automatic checks (`startFilesCheck`) and the
// one-time reading of linked tracks by the current rule (`rereadLinkedTracks`).
// Other features import this folder only through this file.
export { computeFileChanges, computeFileChangesInSlices, type FileChange, type FilesState, type PlaceMovedChange } from "./compute";
export { applyFileChanges, type AudioReader, type CheckResult } from "./apply";
export {
  classifyVolumeChange,
  FOCUS_CHECK_MS,
  runCheckPasses,
  runFilesCheck,
  resetFilesCheckForTests,
  startFilesCheck,
  type ChangeCallback,
  type CheckOperations,
  type CheckOutcome,
  type FilesCheckOptions,
} from "./run";
export { computeRereadChanges, rereadLine, rereadLinkedTracks, RULE_READ_KEY, type RereadChange, type RereadNotice } from "./reread";
