// Platform words: the compact names of the catalogue's platforms and their aliases. A
// folder named after one holds a delivery to that platform, not the track's own files.
// The set is process-wide; the catalogue replaces it each time it loads its platforms.

import { foldersBetween } from "../paths";
import { compactName } from "./words";
import { notPlatformWords } from "./vocabulary";

export interface PlatformName {
  name: string;
  code?: string | null;
}

// Used while the catalogue has no platforms.
export const builtInPlatforms: readonly PlatformName[] = [
  "Envato / AudioJungle",
  "Envato Elements",
  "Pond5|P5",
  "MotionArray|MA",
  "Artlist",
  "Epidemic Sound",
  "Storyblocks",
  "Soundstripe",
  "Uppbeat",
  "PremiumBeat|PB",
  "Shutterstock Music",
  "Musicbed",
  "Music Vine",
  "Melodie",
  "audiocrowd",
  "vFine",
  "Pixabay",
  "Jamendo",
].map((entry) => {
  const [name, code] = entry.split("|");
  return { name, code: code ?? null };
});

export const platformAliases: ReadonlyMap<string, readonly string[]> = new Map([
  ["envato", ["audiojungle", "aj", "envatoelements", "elements", "envatomarket"]],
  ["audiojungle", ["envato", "aj"]],
  ["envatoaudiojungle", ["envato", "audiojungle", "aj"]],
  ["motionarray", ["ma"]],
  ["pond5", ["p5"]],
  ["premiumbeat", ["pb"]],
  ["shutterstock", ["shutterstockmusic"]],
  ["shutterstockmusic", ["shutterstock"]],
  ["epidemicsound", ["epidemic"]],
  ["adobestock", ["adobe"]],
]);

const HAS_LETTER = /\p{L}/u;

export function platformWords(platforms: readonly PlatformName[]): Set<string> {
  const out = new Set<string>();
  const add = (word: string) => {
    if (word.length >= 2 && HAS_LETTER.test(word) && !notPlatformWords.has(word)) out.add(word);
  };
  for (const platform of platforms) {
    const name = (platform.name ?? "").replace(/\([^)]*\)/g, " ");
    const candidates = [compactName(name), ...name.split(/[\\/|,&+]/).map(compactName)];
    for (const candidate of candidates) {
      add(candidate);
      for (const alias of platformAliases.get(candidate) ?? []) add(alias);
    }
    if (platform.code) add(compactName(platform.code));
  }
  return out;
}

let current: ReadonlySet<string> | null = null;

// Replaces the process-wide set; an empty list brings back the built-in platforms.
export function setPlatformWords(platforms: readonly PlatformName[]): void {
  current = platformWords(platforms.length > 0 ? platforms : builtInPlatforms);
}

export function currentPlatformWords(): ReadonlySet<string> {
  current ??= platformWords(builtInPlatforms);
  return current;
}

export function isPlatformWord(folderName: string, words: ReadonlySet<string> = currentPlatformWords()): boolean {
  return words.has(compactName(folderName));
}

// One of the folders between the root and the file is named after a platform.
export function inPlatformFolder(path: string, root: string, words: ReadonlySet<string> = currentPlatformWords()): boolean {
  return foldersBetween(path, root).some((folder) => isPlatformWord(folder, words));
}
