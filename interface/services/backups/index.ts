// The interface side of backups: the command wrappers, the backups list's rows, the Backups
// tab of the settings window with the restore flow, and the dialog shown when the catalogue
// doesn't open. Other features import this folder only through this file.
export * from "./commands";
export * from "./rows";
export * from "./openError/openErrorText";
export { CatalogOpenError } from "./openError/CatalogOpenError";
export * from "./backupNow";
export * from "./restoreFlow";
export { BackupsSettings, proposedBackupName } from "./BackupsSettings";
export { CatalogRoutes } from "./CatalogRoutes";
export { RestartNeeded, RestoreBackupConfirm, RestoredWithoutSafetyCopy } from "./RestoreDialogs";
import "./tab";
