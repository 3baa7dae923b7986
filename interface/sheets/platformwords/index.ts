// Platforms behind the words of headers and cells, and the statuses a row gives them.

export * from "./lookup";
export * from "./words";
