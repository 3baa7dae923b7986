// The interface side of usage: the remembered consent and recording, the command wrappers,
// and the daily report and its schedule (the prompt and the About block are in
// services/usageviews). Other features import this folder only through this file.
export * from "./usage";
export * from "./reports";
