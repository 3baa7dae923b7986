// Column recognition: the header row of a sheet and a proposed target for every column.

export * from "./analyse";
export * from "./columnType";
export * from "./counts";
export * from "./disco";
export * from "./header";
export * from "./suggest";
export * from "./targets";
