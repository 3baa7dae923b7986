// How far each platform is covered: of the tracks the platform counts for, how many are
// live there.

import type { Track } from "../store";

export interface CoverageRow {
  id: string;
  name: string;
  uploaded: number;
  total: number;
  pct: number;
  val: string;
}

// A track with a list counts for its list's platforms; one without a list for every
// platform. Rows go most uploaded first; equal rows keep the platform order.
export function platformCoverage(
  tracks: readonly Pick<Track, "listId" | "statusByPlatform">[],
  platforms: readonly { id: string; name: string }[],
  listPlatformMap: Readonly<Record<string, readonly string[]>>,
): CoverageRow[] {
  const rows = platforms.map((p) => {
    let total = 0;
    let uploaded = 0;
    for (const t of tracks) {
      if (t.listId !== null && !(listPlatformMap[t.listId] ?? []).includes(p.id)) continue;
      total += 1;
      if (t.statusByPlatform[p.id] === "uploaded") uploaded += 1;
    }
    return { id: p.id, name: p.name, uploaded, total, pct: total === 0 ? 0 : Math.round((uploaded / total) * 100), val: `${uploaded} / ${total}` };
  });
  return rows.map((r, i) => [r, i] as const).sort((a, b) => b[0].uploaded - a[0].uploaded || a[1] - b[1]).map(([r]) => r);
}
