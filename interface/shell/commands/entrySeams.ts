// The entries into features that arrive later (Add track, the list editor, the import and
// folder entries, export, the duplicates panel, the player). Each feature registers its
// entry here; until it does, the command that leads there does nothing and no control for
// it is shown.

import type { CommandEntries } from "./appCommands";

const nothing = () => {};

let entries: CommandEntries = {
  openAddTrack: nothing,
  closeAddTrack: nothing,
  newList: nothing,
  startImport: nothing,
  scanFolder: nothing,
  exportAll: nothing,
  showDuplicatesPanel: nothing,
  togglePlayer: nothing,
};

const registered = new Set<keyof CommandEntries>();

export function setCommandEntries(next: Partial<CommandEntries>): void {
  entries = { ...entries, ...next };
  for (const key of Object.keys(next) as (keyof CommandEntries)[]) registered.add(key);
}

// Whether a feature registered the entry, for controls shown only once it leads somewhere.
export function hasCommandEntry(name: keyof CommandEntries): boolean {
  return registered.has(name);
}

// Whether a feature registered its entry: controls leading there are drawn only then.
export function commandEntryReady(name: keyof CommandEntries): boolean {
  return entries[name] !== nothing;
}

// Read at each call, so an entry registered after the window mounted still counts.
export const commandEntries: CommandEntries = {
  openAddTrack: (origin) => entries.openAddTrack(origin),
  closeAddTrack: () => entries.closeAddTrack(),
  newList: () => entries.newList(),
  startImport: () => entries.startImport(),
  scanFolder: () => entries.scanFolder(),
  exportAll: () => entries.exportAll(),
  showDuplicatesPanel: () => entries.showDuplicatesPanel(),
  togglePlayer: () => entries.togglePlayer(),
};
