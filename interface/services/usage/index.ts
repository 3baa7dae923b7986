// The interface side of usage: the remembered consent and recording, the command wrappers,
// the daily report and its schedule, the consent prompt and the About tab's Usage data
// block (`registerUsageDataBlock`, which the main window calls as it starts). Other features
// import this folder only through this file.
export * from "./usage";
export * from "./reports";
export { UsageConsentPrompt, WHATS_SENT } from "./UsageConsentPrompt";
export { UsageDataBlock, registerUsageDataBlock } from "./UsageDataBlock";
