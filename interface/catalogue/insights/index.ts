// Insights: the catalogue summed up — its figures, the chart of tracks written and the
// coverage of each platform. Other features import this folder only through this file.
export * from "./platformCoverage";
export * from "./insightsChart";
export { InsightsView, type InsightsViewProps } from "./InsightsView";
