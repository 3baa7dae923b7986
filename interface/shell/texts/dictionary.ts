// The Russian dictionary: English wording → Russian text, or for a plural key
// ("singular|plural") the three forms one, few, many. The groups are merged in this order.
// The entries arrive with the text dictionary; until then every group is empty and
// Russian falls back to the English wording, as it does for any missing key.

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
  base: {},
  settings: {},
  files: {},
  catalog: {},
  importExport: {},
  track: {},
  shell: {},
  windows: {},
};

export function buildDictionary(
  groups: Record<string, TextGroup> = textGroups,
): Map<string, DictionaryValue> {
  const out = new Map<string, DictionaryValue>();
  for (const name of textGroupOrder) {
    for (const [key, value] of Object.entries(groups[name] ?? {})) out.set(key, value);
  }
  return out;
}
