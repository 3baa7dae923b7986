// Benchmark (not a test): a 10,000-row workbook (title, number, date, BPM, genre, tags, 20
// platform columns and a platform-list column; 500 repeated titles; 1,000 titles already in
// a 10,000-track catalogue) read through the real host, analysed, imported under `fill`
// and undone. Anchor in the same run: the same new rows (tracks, statuses, tag links)
// written by bare `insertBatched` through the same bridge, beside the import of the new
// rows alone. Goals: new tracks only within 2× the anchor; the full mix under 10 s;
// `analyseSheet` under 300 ms; undo under 5 s. Run with bench/import_engine.sh.
import path from "node:path";
import { it } from "vitest";

import { Database, setTransport } from "../shell/host";
import { TestHost } from "../testing/testhost";
import { insertBatched } from "../catalogue/statuses";
import { writeXlsx } from "../sheets/reading/xlsxFixture";
import { readSheet } from "../sheets/reading";
import { analyseSheet, type ImportTarget, type MapContext } from "../sheets/columns";
import { applyImport, undoImport, type ImportPlan } from "../sheets/importengine";

const CATALOGUE = 10_000;
const ROWS = 10_000;
const EXISTING = 1_000;
const REPEATED = 500;
const PLATFORMS = 20;
const WORDS = ["yes", "no", "review", "", "rejected"];

const platformIds = Array.from({ length: PLATFORMS }, (_, p) => `p${p}`);
const platformName = (p: number) => `Outlet ${p}`;

async function furnish(db: Database): Promise<void> {
  await insertBatched(db, "INSERT INTO platforms (id, name, code, sort_order, group_id) VALUES", "(?, ?, ?, ?, 'default-group')", 4,
    platformIds.map((id, p) => [id, platformName(p), `O${p}`, p]));
  await insertBatched(db, "INSERT INTO list_platforms (list_id, platform_id, sort_order) VALUES", "('stocks', ?, ?)", 2, platformIds.map((id, p) => [id, p]));
  await insertBatched(db, "INSERT INTO tracks (id, list_id, title, catalog_no, added_at) VALUES", "(?, 'stocks', ?, ?, '2024-01-01')", 3,
    Array.from({ length: CATALOGUE }, (_, t) => [`c${t}`, `Catalogue ${t}`, String(t + 1)]));
  await insertBatched(db, "INSERT INTO track_platform_status (id, track_id, platform_id, status) VALUES", "(?, ?, ?, 'not_marked')", 3,
    Array.from({ length: CATALOGUE * PLATFORMS }, (_, k) => [`s${k}`, `c${Math.floor(k / PLATFORMS)}`, platformIds[k % PLATFORMS]]));
}

// Rows 0 … 999 name catalogue tracks; the last 500 repeat earlier new titles with the same
// tempo (they fold into them); the rest are new.
function sheetRows(): string[][] {
  const header = ["Title", "#", "Date", "BPM", "Genre", "Tags", ...platformIds.map((_, p) => platformName(p)), "Platforms"];
  const rows: string[][] = [header];
  for (let r = 0; r < ROWS; r++) {
    const n = r < EXISTING ? -1 : r >= ROWS - REPEATED ? EXISTING + (r - (ROWS - REPEATED)) : r;
    const title = n < 0 ? `Catalogue ${r}` : `New ${n}`;
    rows.push([
      title, n < 0 ? "" : `N-${n}`, `0${1 + (n & 7)}.05.2023`, String(80 + (Math.abs(n) % 60)), ["Ambient", "Rock", "Lo-fi"][Math.abs(n) % 3],
      `calm, tag${r % 40}`, ...platformIds.map((_, p) => WORDS[(r + p) % WORDS.length]), `${platformName(r % PLATFORMS)} - review, ${platformName((r + 7) % PLATFORMS)}`,
    ]);
  }
  return rows;
}

function targetsFor(): ImportTarget[] {
  const t = (key: "title" | "catalogNumber" | "date" | "bpm" | "tags"): ImportTarget => ({ kind: "track", key });
  return [
    t("title"), t("catalogNumber"), t("date"), t("bpm"), { kind: "vocab", listId: "genre" }, t("tags"),
    ...platformIds.map((id, p): ImportTarget => ({ kind: "platform", name: platformName(p), platformId: id })),
    { kind: "platformList", assumed: "uploaded" },
  ];
}

const time = async <T>(body: () => T | Promise<T>): Promise<[T, number]> => {
  const started = performance.now();
  const value = await body();
  return [value, performance.now() - started];
};
const ms = (v: number) => `${v.toFixed(0)} ms`;

it("import of a 10,000-row workbook into a 10,000-track catalogue, and its undo", async () => {
  const host = new TestHost();
  const inner = host.transport();
  const spent = new Map<string, [number, number]>();
  let timing = false;
  setTransport({
    async request(cmd, args) {
      const started = performance.now();
      const answer = await inner.request(cmd, args);
      if (timing && typeof args.query === "string") {
        const key = args.query.slice(0, 60);
        const [n, total] = spent.get(key) ?? [0, 0];
        spent.set(key, [n + 1, total + performance.now() - started]);
      }
      return answer;
    },
  });
  const db = await Database.load("sqlite:korlem-tracks.db");
  await furnish(db);
  const file = path.join(host.dataDir, "import.xlsx");
  writeXlsx(file, [{ name: "Tracks", rows: sheetRows() }]);

  const [sheet, readMs] = await time(() => readSheet(file, "Tracks"));
  const context: MapContext = {
    platforms: platformIds.map((id, p) => ({ id, name: platformName(p), code: `O${p}` })),
    vocabLists: [{ id: "genre", name: "Genre" }], textFields: [], checks: [], stageNames: [],
  };
  const [, analyseMs] = await time(() => analyseSheet(sheet.rows, context, 0));
  const listWords = Object.fromEntries(platformIds.map((id, p) => [`outlet ${p}`, { name: platformName(p), platformId: id }]));
  const plan: ImportPlan = {
    targets: targetsFor(), listId: "stocks", onDuplicate: "fill", onNumberCollision: "keep", headerRow: 0, listWords, mapContext: context,
  };

  // New tracks only: the distinct new rows, then the same rows written bare.
  const newRows = [sheet.rows[0], ...sheet.rows.slice(1 + EXISTING, 1 + ROWS - REPEATED)];
  const [fresh, newMs] = await time(() => applyImport(db, newRows, plan));
  const statusRows = await db.select<unknown[]>("SELECT id, track_id, platform_id, status, name_on_platform FROM track_platform_status WHERE track_id IN (SELECT id FROM tracks WHERE catalog_no LIKE 'N-%')", [], );
  const trackRows = await db.select<Record<string, unknown>>("SELECT * FROM tracks WHERE catalog_no LIKE 'N-%'");
  const tagLinks = await db.select<{ track_id: string; tag_id: string }>("SELECT track_id, tag_id FROM track_tags");
  const tags = await db.select<{ id: string; name: string }>("SELECT id, name FROM tags");
  await undoImport(db, fresh);
  const columns = Object.keys(trackRows[0]);
  const [, anchorMs] = await time(async () => {
    await insertBatched(db, `INSERT INTO tracks (${columns.join(", ")}) VALUES`, `(${columns.map(() => "?").join(", ")})`, columns.length,
      trackRows.map((r) => columns.map((c) => r[c] as string | number | null)));
    await insertBatched(db, "INSERT INTO tags (id, name) VALUES", "(?, ?)", 2, tags.map((g) => [g.id, g.name]));
    await insertBatched(db, "INSERT INTO track_platform_status (id, track_id, platform_id, status, name_on_platform) VALUES", "(?, ?, ?, ?, ?)", 5,
      statusRows.map((r) => Object.values(r as object) as (string | null)[]));
    await insertBatched(db, "INSERT OR IGNORE INTO track_tags (track_id, tag_id) VALUES", "(?, ?)", 2, tagLinks.map((l) => [l.track_id, l.tag_id]));
  });
  await undoImport(db, fresh);

  timing = true;
  const [full, fullMs] = await time(() => applyImport(db, sheet.rows, plan));
  const [, undoMs] = await time(() => undoImport(db, full));
  timing = false;
  // The statements that took longest, for the reader of the figures.
  const slowest = [...spent].sort((a, b) => b[1][1] - a[1][1]).slice(0, 8);
  const inBridge = [...spent.values()].reduce((sum, [, total]) => sum + total, 0);
  const calls = [...spent.values()].reduce((sum, [n]) => sum + n, 0);

  console.log(
    [
      `read the workbook (${ROWS} rows × ${sheet.rows[0].length} columns): ${ms(readMs)}`,
      `analyseSheet: ${ms(analyseMs)} (goal under 300 ms)`,
      `new tracks only (${fresh.inserted}): ${ms(newMs)}; bare insertBatched of the same rows: ${ms(anchorMs)}; ratio ${(newMs / anchorMs).toFixed(2)} (goal within 2×)`,
      `full mix (inserted ${full.inserted}, updated ${full.updated}, merged ${full.merged ?? 0}): ${ms(fullMs)} (goal under 10 s)`,
      `undo of the full mix: ${ms(undoMs)} (goal under 5 s)`,
      `waiting on the bridge during the full mix and its undo: ${ms(inBridge)} in ${calls} calls`,
      "slowest statements of the full mix and its undo (count, total):",
      ...slowest.map(([q, [n, total]]) => `  ${q} … ×${n}, ${ms(total)}`),
    ].join("\n"),
  );
  await host.stop();
});
