// What the open-error dialog makes of the texts it is given: the copies it offers, the data
// folder, and the user's sentences for an open failure and a restore failure.

import { translate } from "../../../shell/texts";
import type { BackupEntry } from "../commands";

// Intact copies, one per time (this computer's copy preferred), newest first.
export function recoveryCopies(entries: readonly BackupEntry[]): BackupEntry[] {
  const byWhen = new Map<number, BackupEntry>();
  for (const e of entries) {
    if (!e.intact) continue;
    const kept = byWhen.get(e.when);
    if (!kept || (e.place === "local" && kept.place !== "local")) byWhen.set(e.when, e);
  }
  return [...byWhen.values()].sort((a, b) => b.when - a.when);
}

// The folder that holds the catalogue file: the text before the last "/" (the whole path
// when there is none, or when it is the first character).
export function dataFolderOf(path: string): string {
  const at = path.lastIndexOf("/");
  return at > 0 ? path.slice(0, at) : path;
}

const has = (text: string, words: readonly string[]) => {
  const lower = text.toLowerCase();
  return words.some((w) => lower.includes(w));
};

// The schema runner refuses a catalogue whose recorded steps this program doesn't know.
export function isNewerCatalogError(text: string): boolean {
  return has(text, ["previously applied", "resolved migrations", "checksum mismatch"]);
}

export function openErrorCause(text: string): string {
  if (isNewerCatalogError(text)) return translate("This catalog was made by a newer version of tunewell.");
  if (has(text, ["unable to open", "permission", "denied", "not permitted"])) return translate("tunewell couldn’t read the catalog file.");
  if (has(text, ["not a database", "file is not", "malformed", "corrupt", "not a tunewell"])) {
    return translate("The file couldn’t be read as a catalog.");
  }
  return translate("The catalog file couldn’t be opened.");
}

// A failed restore in the user's words. A copy that fails SQLite's integrity check ("the file
// is damaged", "malformed") is no usable copy either; a locked catalogue falls to the last
// rule, which carries the host's sentence (with where the old catalogue was saved) as it is.
export function restoreErrorText(error: string): string {
  if (has(error, ["permission denied", "not permitted"])) {
    return translate("Couldn’t restore — tunewell can’t change the catalog file. Restart your computer, then open tunewell again.");
  }
  if (has(error, ["no such file", "not found", "cannot find", "isn’t there", "isn't there"])) {
    return translate("Couldn’t restore — that copy isn’t there any more. Try another copy below.");
  }
  if (has(error, ["not a database", "file is not", "not a tunewell", "only part of", "isn’t a tunewell", "damaged", "malformed"])) {
    return translate("Couldn’t restore — that file isn’t a usable catalog copy. Try another copy below.");
  }
  return translate("Couldn’t restore that copy. Try another copy below, or restart your computer. ({raw})", { raw: error });
}
