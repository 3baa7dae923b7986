// The rules for a track's list of lengths when its files are written: lengths compare within
// one second, a list written under "never shrink" only grows, and the lengths of a track's
// versions come in the versions' own order.

import { splitDurations } from "../../catalogue/store";
import { parseDuration } from "../../catalogue/releases";
import { formatLength, versionLabel, versionRank } from "../names";
import { baseName } from "../paths";
import { currentLocale } from "../../shell/texts";

export type TrackFileKind = "version" | "stem" | "master" | "duplicate";

// A file to write as one of a track's rows.
export interface TrackFile {
  path: string;
  size: number | null;
  durationSecs: number | null;
  kind: string;
  kindManual?: boolean;
  // A cloud placeholder whose length is unknown.
  cloud?: boolean;
}

// The entries as seconds where they convert, else as texts: numbers within 1 s of an earlier
// kept number drop out; the distinct texts follow the numbers.
export function durationValues(text: string | null | undefined): (number | string)[] {
  const numbers: number[] = [];
  const texts: string[] = [];
  for (const entry of splitDurations(text)) {
    const secs = parseDuration(entry);
    if (secs === null) {
      if (!texts.includes(entry)) texts.push(entry);
    } else if (!numbers.some((n) => Math.abs(n - secs) <= 1)) {
      numbers.push(secs);
    }
  }
  return [...numbers, ...texts];
}

function matches(a: number | string, b: number | string): boolean {
  if (typeof a === "number" && typeof b === "number") return Math.abs(a - b) <= 1;
  return a === b;
}

export function sameDurations(a: string | null | undefined, b: string | null | undefined): boolean {
  const va = durationValues(a);
  const vb = durationValues(b);
  return va.every((x) => vb.some((y) => matches(x, y))) && vb.every((y) => va.some((x) => matches(x, y)));
}

// Under "never shrink" a new list replaces the old one only when it has no fewer values.
export function lengthsGrow(oldText: string | null | undefined, newText: string | null | undefined): boolean {
  const fresh = durationValues(newText);
  if (fresh.length === 0 || sameDurations(oldText, newText)) return false;
  return fresh.length >= durationValues(oldText).length;
}

// How many stored lengths a new list replaces (the track card reports it).
export function countReplacedLengths(oldText: string | null | undefined, newText: string | null | undefined): number {
  if (durationValues(newText).length === 0 || sameDurations(oldText, newText)) return 0;
  return splitDurations(oldText).length;
}

interface Ranked<T> {
  file: T;
  label: string;
  rank: number;
}

function rankedVersions<T extends { path: string; kind: string }>(files: readonly T[], names: readonly string[]): Ranked<T>[] {
  const collator = new Intl.Collator(currentLocale());
  return files
    .filter((f) => f.kind === "version")
    .map((file) => {
      const label = versionLabel(baseName(file.path), names);
      return { file, label, rank: versionRank(label) };
    })
    .sort((a, b) => a.rank - b.rank || collator.compare(a.label, b.label));
}

// The versions in their rank order, then every other kind in its given order.
export function orderTrackFiles<T extends { path: string; kind: string }>(files: readonly T[], names: readonly string[]): T[] {
  return [...rankedVersions(files, names).map((r) => r.file), ...files.filter((f) => f.kind !== "version")];
}

// The versions' lengths in version order as "m:ss" joined by ", "; empty when any version is
// a cloud placeholder, whose length nobody knows.
export function lengthsOfVersions(
  files: readonly { path: string; kind: string; durationSecs: number | null; cloud?: boolean }[],
  names: readonly string[],
): string {
  const versions = files.filter((f) => f.kind === "version");
  if (versions.some((f) => f.cloud)) return "";
  const out: string[] = [];
  for (const { file } of rankedVersions(versions, names)) {
    const secs = file.durationSecs === null ? null : Math.round(file.durationSecs);
    if (secs === null || !Number.isFinite(secs) || secs <= 0) continue;
    const text = formatLength(secs);
    if (text) out.push(text);
  }
  return out.join(", ");
}
