// Insights: the catalogue summed up. So far the platform coverage figures.
// Other features import this folder only through this file.
export * from "./platformCoverage";
