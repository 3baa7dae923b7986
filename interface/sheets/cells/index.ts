// Readers of sheet cells: folded headers, dates, numbers, status, tick and stage words,
// titles (from web addresses too) and the identity of a row.

export * from "./dates";
export * from "./header";
export * from "./identity";
export * from "./titles";
export * from "./words";
