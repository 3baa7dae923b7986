// Which findings are which catalogue tracks: by title, by title without blanks, by a longer
// name the finding's files carry, and, loosely, by the finding's other titles.

import type { Finding, ScanFindings } from "../findings";
import { endsCleanly, nameStarts, normaliseName, splitStem } from "../names";
import { stemName } from "../paths";
import { findingKeys, trackNames } from "./common";
import type { ScanTrack } from "./types";

export interface TrackMatch {
  trackId: string;
  finding: Finding | null;
  asked: boolean;
  options: Finding[];
}

const BRACKET_TAIL = /\s*[([{][^()[\]{}]*[)\]}]\s*$/;
const SPACED_DASH = /\s[-–]\s/;

// The finding's other titles: without trailing bracketed groups, and the part after the
// first spaced dash of that; normalised, those equal to the full title left out.
export function otherTitles(finding: Finding): string[] {
  let text = finding.title;
  for (let prev = ""; prev !== text; ) {
    prev = text;
    text = text.replace(BRACKET_TAIL, "");
  }
  const out: string[] = [normaliseName(text)];
  const dash = SPACED_DASH.exec(text);
  if (dash) out.push(normaliseName(text.slice(dash.index + dash[0].length)));
  const own = findingKeys(finding).key;
  return [...new Set(out)].filter((t) => t !== "" && t !== own);
}

function push<K, V>(map: Map<K, V[]>, key: K, value: V): void {
  const list = map.get(key);
  if (list) list.push(value);
  else map.set(key, [value]);
}

// Lookups over one list of findings for the names of one list of tracks, built once per
// pair of lists.
export class FindingLookup {
  readonly byKey = new Map<string, Finding[]>();
  readonly byCompact = new Map<string, Finding[]>();
  readonly byOther = new Map<string, Finding[]>();
  // Track name → findings whose project file or a version carries it.
  readonly carriers = new Map<string, Finding[]>();

  constructor(findings: readonly Finding[], tracks: readonly ScanTrack[]) {
    for (const f of findings) {
      const { key, compact } = findingKeys(f);
      push(this.byKey, key, f);
      push(this.byCompact, compact, f);
      for (const other of otherTitles(f)) push(this.byOther, other, f);
    }
    const names = new Set<string>();
    let longest = 0;
    for (const t of tracks) {
      for (const n of trackNames(t)) {
        names.add(n);
        longest = Math.max(longest, n.split(" ").length);
      }
    }
    for (const f of findings) {
      const stems = f.files.versions.map((v) => stemName(v.path));
      if (f.files.projectFile !== null) stems.push(stemName(f.files.projectFile));
      const seen = new Set<string>();
      for (const stem of stems) {
        const split = splitStem(stem);
        for (const start of nameStarts(split.words)) {
          let run = "";
          for (let end = start + 1; end <= Math.min(split.words.length, start + longest); end++) {
            run = end === start + 1 ? split.words[start] : `${run} ${split.words[end - 1]}`;
            if (names.has(run) && !seen.has(run) && endsCleanly(split, start, end)) {
              seen.add(run);
              push(this.carriers, run, f);
            }
          }
        }
      }
    }
  }

  // Findings by title, else by title without blanks, else carrying a longer name.
  direct(names: readonly string[]): Finding[] {
    const out = new Set<Finding>();
    for (const n of names) for (const f of this.byKey.get(n) ?? []) out.add(f);
    if (out.size > 0) return [...out];
    for (const n of names) for (const f of this.byCompact.get(n.replace(/ /g, "")) ?? []) out.add(f);
    if (out.size > 0) return [...out];
    for (const n of names) {
      const words = n.split(" ").length;
      for (const f of this.carriers.get(n) ?? []) if (words > findingKeys(f).key.split(" ").length) out.add(f);
    }
    return [...out];
  }
}

const lookups = new WeakMap<readonly Finding[], { tracks: readonly ScanTrack[]; lookup: FindingLookup }>();

export function findingLookup(findings: readonly Finding[], tracks: readonly ScanTrack[]): FindingLookup {
  const known = lookups.get(findings);
  if (known && known.tracks === tracks) return known.lookup;
  const lookup = new FindingLookup(findings, tracks);
  lookups.set(findings, { tracks, lookup });
  return lookup;
}

export function matchFindingsToTracks(scan: ScanFindings, tracks: readonly ScanTrack[]): { tracks: TrackMatch[]; fresh: Finding[] } {
  const lookup = findingLookup(scan.findings, tracks);
  const nameCount = new Map<string, number>();
  for (const t of tracks) for (const n of trackNames(t)) nameCount.set(n, (nameCount.get(n) ?? 0) + 1);
  const claimed = new Set<string>();
  const out: TrackMatch[] = [];
  for (const track of tracks) {
    const names = trackNames(track);
    let candidates = lookup.direct(names);
    let loose = false;
    if (candidates.length === 0) {
      const found = new Set<Finding>();
      for (const n of names) for (const f of lookup.byOther.get(n) ?? []) if (!claimed.has(f.id)) found.add(f);
      candidates = [...found];
      loose = candidates.length > 0;
    }
    const distinct = [...new Map(candidates.map((c) => [c.id, c])).values()];
    for (const c of distinct) claimed.add(c.id);
    const shared = names.some((n) => (nameCount.get(n) ?? 0) > 1);
    const sure = distinct.length === 1 && !shared && !loose;
    out.push({ trackId: track.id, finding: sure ? distinct[0] : null, asked: !sure && distinct.length > 0, options: distinct });
  }
  const fresh = scan.findings.filter((f) => !claimed.has(f.id) && !f.draft);
  return { tracks: out, fresh };
}

const PLACEHOLDER = /^(\d+|(beat|untitled|idea|song|demo|sketch|track|jam|new song|loop idea|project|session)\s*\d*)$/;

// The finding of a folder that is this track, and whether the user must be asked.
export function findingForTrack(scan: ScanFindings, track: ScanTrack): { finding: Finding | null; asked: boolean } {
  const found = new FindingLookup(scan.findings, [track]).direct(trackNames(track));
  if (found.length === 1) return { finding: found[0], asked: false };
  if (found.length > 1) return { finding: null, asked: true };
  if (scan.findings.length === 1) {
    const only = scan.findings[0];
    return PLACEHOLDER.test(findingKeys(only).key) ? { finding: only, asked: false } : { finding: null, asked: true };
  }
  return { finding: null, asked: scan.findings.length > 1 };
}
