// The import wizard: the main window's import entry (`startImport`, `pickImportFile`), the
// dialog (`ImportWizard`) and the finish with its undo entry (`finishImport`).
export { ImportWizard, type ImportWizardProps } from "./ImportWizard";
export { finishImport, pickImportFile, setImportIntroOpener, startImport, type FinishHost, type ImportHost, type WelcomeStart } from "./importFlow";
export { importButtonLabel, importMessage, importKind } from "./wizardModel";
