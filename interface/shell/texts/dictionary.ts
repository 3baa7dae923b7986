// The Russian dictionary: English wording → Russian text, or for a plural key
// ("singular|plural") the three forms one, few, many. The groups only organise the source
// (roughly by where a text first appeared); they are merged in this order into one table.
// The additions hold the interface's other texts; they never repeat a key of a group.
// A key missing from every table shows its English wording.

import { textAdditions } from "./russian/additions";
import { base } from "./russian/base";
import { catalog } from "./russian/catalog";
import { files } from "./russian/files";
import { importExport } from "./russian/importExport";
import { settings } from "./russian/settings";
import { shell } from "./russian/shell";
import { track } from "./russian/track";
import { windows } from "./russian/windows";

export type DictionaryValue = string | readonly [string, string, string];
export type TextGroup = Readonly<Record<string, DictionaryValue>>;

export const textGroupOrder = [
  "base",
  "settings",
  "files",
  "catalog",
  "importExport",
  "track",
  "shell",
  "windows",
] as const;

export const textGroups: Record<(typeof textGroupOrder)[number], TextGroup> = {
  base,
  settings,
  files,
  catalog,
  importExport,
  track,
  shell,
  windows,
};

export { textAdditions };

export function buildDictionary(
  groups: Record<string, TextGroup> = textGroups,
  extra: TextGroup = textAdditions,
): Map<string, DictionaryValue> {
  const out = new Map<string, DictionaryValue>();
  for (const name of textGroupOrder) {
    for (const [key, value] of Object.entries(groups[name] ?? {})) out.set(key, value);
  }
  for (const [key, value] of Object.entries(extra)) if (!out.has(key)) out.set(key, value);
  return out;
}
