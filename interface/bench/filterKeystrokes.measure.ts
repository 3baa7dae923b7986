// Benchmark (not a test): the catalogue table's work on each key of a query typed letter by
// letter over 10,000 tracks on 30 platforms with two facets set (a genre value and a status
// on one platform): the query's normal form, the filter test on every track, and the order
// and counts of the results. Prints the time per keystroke. Run with bench/filter_keystrokes.sh.
import { it } from "vitest";

import { fakeTrack, source } from "../testing/tableFixtures";
import { emptyFilterState, normalizeQuery, orderSearchResults, passesNormalized, type FilterState } from "../catalogue/search";
import type { Status } from "../catalogue/statuses";
import type { Track } from "../catalogue/store";

const TRACKS = 10_000;
const PLATFORMS = 30;
const STATUSES: Status[] = ["uploaded", "not_uploaded", "pending", "rejected", "not_marked"];
const WORDS = ["night", "drive", "blue", "hour", "morning", "light", "city", "rain", "summer", "echo", "dark", "waters", "glass", "river", "neon"];
const GENRES = ["House", "Ambient", "Pop", "Cinematic", "Lo-Fi Hip Hop", "Techno"];
const QUERY = "night drive";
const ROUNDS = 6;

const word = (i: number) => WORDS[i % WORDS.length];

function catalogue(): Track[] {
  return Array.from({ length: TRACKS }, (_, i) => {
    const statusByPlatform: Record<string, Status> = {};
    for (let p = 0; p < PLATFORMS; p++) statusByPlatform[`p${p}`] = STATUSES[(i + p) % 5];
    const title = `${word(i)} ${word(i * 7 + 1)} ${i}`;
    return fakeTrack(
      `t${i}`,
      { title, catalogNo: String(i + 1), genre: `${GENRES[i % GENRES.length]}, ${GENRES[(i + 2) % GENRES.length]}`, statusByPlatform },
      [
        source("on Platform 1", `${word(i + 1)} ${word(i + 5)}`, "name", "names"),
        source("on Platform 2", `${word(i + 2)} ${word(i + 9)} mix`, "name", "names"),
        source("tag", word(i + 4), "text", "tags"),
        source("tag", word(i + 8), "text", "tags"),
        source("genre", GENRES[i % GENRES.length], "text", "metadata"),
        source("in description", `a ${word(i + 3)} track for ${word(i + 6)} scenes, with a slow ${word(i + 11)} build and a long tail`, "text", "descriptions"),
        source("in notes", `check the ${word(i + 12)} mix before sending`, "text", "notes"),
        source("ISRC", `QZ-ABC-24-${String(i).padStart(5, "0")}`, "code", "codes"),
      ],
    );
  });
}

it("filtering and ordering per keystroke, 10,000 tracks × 30 platforms, two facets", () => {
  const tracks = catalogue();
  const facets: FilterState = { ...emptyFilterState(), listVals: { genre: ["House"] }, platformIds: ["p3"], statuses: ["pending", "rejected"] };
  const dups = new Set<string>();
  const perKey: number[][] = [];
  let shown = 0;
  for (let round = 0; round < ROUNDS; round++) {
    const times: number[] = [];
    for (let n = 1; n <= QUERY.length; n++) {
      const started = performance.now();
      const q = normalizeQuery(QUERY.slice(0, n));
      const passing = tracks.filter((t) => passesNormalized(t, q, facets, dups));
      const r = q ? orderSearchResults(passing, q, null) : null;
      shown = r ? r.rows.length : passing.length;
      times.push(performance.now() - started);
    }
    perKey.push(times);
  }
  const warm = perKey.slice(1).flat().sort((a, b) => a - b);
  const cold = perKey[0];
  const median = warm[Math.floor(warm.length / 2)];
  const ms = (v: number) => `${v.toFixed(2)} ms`;
  const lines = [
    `filter and order per keystroke — ${TRACKS.toLocaleString("en-US")} tracks × ${PLATFORMS} platforms, genre House and two statuses on one platform`,
    `query typed letter by letter: "${QUERY}" (${QUERY.length} keys), ${ROUNDS - 1} warm rounds after one cold round; last key shows ${shown} rows`,
    `cold round:  ${cold.map((v) => v.toFixed(1)).join(" ")} ms (worst ${ms(Math.max(...cold))})`,
    `warm median: ${ms(median)}   (goal under 8 ms)`,
    `warm worst:  ${ms(warm[warm.length - 1])}   (goal under 16 ms)`,
  ];
  console.log("\n" + lines.join("\n") + "\n");
});
