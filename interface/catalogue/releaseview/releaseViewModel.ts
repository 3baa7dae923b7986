// What the releases view shows, apart from drawing: the "Released by" chips, the releases a
// search and a chip let through, a release's tracks in order, and the link's short forms.

import { translate } from "../../shell/texts";
import { autoReleaseKind, type Release, type ReleaseLink } from "../releases";

export const NO_PLATFORM = "__none";

export interface ReleaseChip {
  id: string;
  label: string;
  count: number;
  // A platform that no list uses has no column in the catalogue.
  unlisted: boolean;
}

// A release whose platform isn't among the visible ones counts as "No platform".
export function platformOf(release: Release, visible: ReadonlySet<string>): string {
  return release.releasedBy && visible.has(release.releasedBy) ? release.releasedBy : NO_PLATFORM;
}

// One chip per platform that released something, most releases first, then by label; "No
// platform" last. "All" is drawn by the view with the number of releases.
export function releaseChips(
  releases: readonly Release[],
  platforms: readonly { id: string; name: string }[],
  usedPlatformIds: ReadonlySet<string>,
): ReleaseChip[] {
  const visible = new Set(platforms.map((p) => p.id));
  const counts = new Map<string, number>();
  for (const r of releases) {
    const id = platformOf(r, visible);
    counts.set(id, (counts.get(id) ?? 0) + 1);
  }
  const chips: ReleaseChip[] = platforms
    .filter((p) => counts.has(p.id))
    .map((p) => ({ id: p.id, label: p.name, count: counts.get(p.id)!, unlisted: !usedPlatformIds.has(p.id) }));
  chips.sort((a, b) => b.count - a.count || a.label.localeCompare(b.label));
  const none = counts.get(NO_PLATFORM);
  if (none) chips.push({ id: NO_PLATFORM, label: translate("No platform"), count: none, unlisted: false });
  return chips;
}

export function shownInView(
  releases: readonly Release[],
  search: string,
  chip: string | null,
  platforms: readonly { id: string }[],
): Release[] {
  const visible = new Set(platforms.map((p) => p.id));
  const wanted = search.trim().toLowerCase();
  return releases.filter((r) => {
    if (chip !== null && platformOf(r, visible) !== chip) return false;
    if (!wanted) return true;
    return r.title.toLowerCase().includes(wanted) || (r.upc ?? "").toLowerCase().includes(wanted);
  });
}

// The release's links in position order.
export function linksOf(releaseId: string, links: readonly ReleaseLink[]): ReleaseLink[] {
  return links.filter((l) => l.releaseId === releaseId).sort((a, b) => a.position - b.position);
}

// The kind the tracks give, or the stored kind when they give none.
export function automaticKind(release: Release, links: readonly ReleaseLink[], lengthOf: (trackId: string) => number | null) {
  return autoReleaseKind(linksOf(release.id, links).map((l) => lengthOf(l.trackId))) ?? release.kind;
}

const SCHEME = /^https?:\/\//i;

// The link as shown: without "http://" or "https://" and a "www." right after it.
export function linkShown(link: string): string {
  return link.trim().replace(SCHEME, "").replace(/^www\./i, "");
}

// The link's host: the shown form up to the first "/", "?" or "#".
export function linkHost(link: string): string {
  return linkShown(link).split(/[/?#]/)[0];
}

// What is opened: the trimmed link, with "https://" in front when it has no web scheme.
export function linkToOpen(link: string): string {
  const trimmed = link.trim();
  return SCHEME.test(trimmed) ? trimmed : `https://${trimmed}`;
}
