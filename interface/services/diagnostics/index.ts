// The interface side of diagnostics: the ring of recent actions, the support addresses and
// form, the report and its copying, the About tab's Support block and the open-error
// dialog's support buttons. Other features import this folder only through this file.
export * from "./actions";
export * from "./support";
export * from "./copyText";
export { CopyButton } from "./CopyButton";
export * from "./report";
export * from "./openError";
export { SupportBlock } from "./SupportBlock";
