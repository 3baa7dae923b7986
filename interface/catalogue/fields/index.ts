// Fields of a track: built-in and custom fields, vocabulary lists and the one field layout.
// Other features import this folder only through this file.
export * from "./fieldLayout";
export * from "./fields";
