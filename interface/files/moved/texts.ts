// The lines the moved-folders bar, the dialog and the music folders settings share, and the
// count of tracks the files check left moved.

import { currentLanguage, joinList, translate, translatePlural } from "../../shell/texts";
import { folderDisplayName } from "../crumbs";

export const movedFoldersLine = (n: number) =>
  translatePlural(n, "The folders of {n} track are not where they were.", "The folders of {n} tracks are not where they were.");

export const cantOpenLine = (n: number) =>
  n === 1 ? translate("tunewell can’t open some of its files.") : translate("tunewell can’t open some of their files.");

export const foundFoldersLine = (n: number) =>
  translatePlural(n, "Found the new folders of {n} track.", "Found the new folders of {n} tracks.");

// A path's last segment without the leading characters that are neither letters nor digits.
export const displayName = folderDisplayName;

export const isMovedTrack = (t: { filesState: string | null }) => t.filesState === "moved";

export function countMovedTracks(tracks: readonly { filesState: string | null }[]): number {
  let n = 0;
  for (const t of tracks) if (isMovedTrack(t)) n++;
  return n;
}

// "on D and E" after drives were read.
export const onDrivesText = (names: readonly string[]) => translate("on {names}", { names: joinList(names) });

// Where matches come from when no drive was read: one music folder by name, or all of them.
export function cachedWhereText(roots: readonly string[]): string {
  return roots.length === 1 ? translate("in “{name}”", { name: displayName(roots[0]) }) : translate("in your music folders");
}

const SPELLED = [
  "Found in no places",
  "Found in one place",
  "Found in two places",
  "Found in three places",
  "Found in four places",
  "Found in five places",
  "Found in six places",
  "Found in seven places",
  "Found in eight places",
  "Found in nine places",
] as const;

// The reason a check row gives when the finder had several folders to offer.
export function placesText(n: number): string {
  const head = n < SPELLED.length ? translate(SPELLED[n]) : translatePlural(n, "Found in {n} place", "Found in {n} places");
  return `${head}.`;
}

export function reasonText(why: string | null, options: number): string {
  if (why === "number") return translate("The folder has a new number.");
  if (why === "name") return translate("The folder has a new name.");
  if (why === "archive") return translate("An archive’s name fits another track too.");
  return placesText(options);
}

// The check group's tab: "Check" in English; the Russian dictionary keeps its own word for
// the group apart from the verb.
export const checkGroupLabel = () => (currentLanguage() === "en" ? translate("Check") : translate("Check group"));

// The bar's review button: a short "Review" in English, which in Russian would read as the
// status word, so the Russian interface names what is reviewed.
export const reviewLabel = () => (currentLanguage() === "ru" ? translate("Review moved folders") : translate("Review"));
