// What the user sees of usage reports: the consent prompt and the About tab's Usage data
// block (`registerUsageDataBlock`, which the main window calls as it starts). Kept apart from
// services/usage, which every feature that records an event imports, so that recording
// pulls in no part of the settings window.
// Other features import this folder only through this file.
export { UsageConsentPrompt, WHATS_SENT } from "./UsageConsentPrompt";
export { UsageDataBlock, registerUsageDataBlock } from "./UsageDataBlock";
