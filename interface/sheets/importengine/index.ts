// The import engine: a sheet's rows written into the catalogue by a settled plan
// (`applyImport`), the result that lists everything written, and its undo (`undoImport`);
// plus the pure pieces the wizard shows beforehand (divider years, new stages, releases).
// Other features import this folder only through this file.
export * from "./types";
export { applyImport } from "./applyImport";
export { undoImport } from "./undoImport";
export { linkListPlatforms, mapImportTargets } from "./mapTargets";
export { fillImportBlanks, findOrCreateTag, loadTagCache, type TagCache } from "./fillBlanks";
export { dataRowsOf, previewNewStages, previewReleases, readRowValues, releaseRowOf, titleColumnsOf, yearsFromDividers } from "./rows";
