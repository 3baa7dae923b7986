// Benchmark (not a test): the CSV export of a catalogue of 10,000 tracks on 30 platforms,
// preset "Everything", through the real bridge. Prints, for a first (cold) run and then the
// min and median of three runs: `loadExportData`, `buildExportTable`, `writeCsv` with the
// guard on, and the whole export (those three and `save_text_file`), beside Python's csv
// module writing the same rows (same separator, CR LF) in the same run. Goals: `writeCsv`
// no slower than Python's writer; the whole export under 2 s. Run with bench/export_csv.sh.
import { spawnSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { loadavg } from "node:os";
import path from "node:path";
import { it } from "vitest";

import { Database, invoke, setTransport } from "../shell/host";
import { TestHost } from "../testing/testhost";
import { insertBatched } from "../catalogue/statuses";
import { fieldLayout } from "../catalogue/fields";
// The export's logic without its dialog (whose imports need the application's build).
import { loadExportData } from "../sheets/export/exportData";
import {
  buildExportTable,
  defaultExportSettings,
  exportFieldList,
  exportPresets,
  presetFields,
  presetPlatforms,
  type ExportSettings,
} from "../sheets/export/exportTable";
import { writeCsv } from "../sheets/export/csvWriter";

const TRACKS = 10_000;
const PLATFORMS = 30;
const RUNS = 3;
const STATUSES = ["uploaded", "not_uploaded", "pending", "rejected", "not_marked"];

// Times the writer of Python's csv module on the rows of a JSON file, `runs` times, after
// one untimed run; prints one time in ms per line, then the text written by the last run.
const PYTHON = `
import csv, io, json, sys, time
rows = json.load(open(sys.argv[1], encoding="utf-8"))
delimiter, runs = sys.argv[2], int(sys.argv[3])
def write():
    out = io.StringIO()
    csv.writer(out, delimiter=delimiter, lineterminator="\\r\\n").writerows(rows)
    return out.getvalue()
write()
for _ in range(runs):
    started = time.perf_counter()
    text = write()
    print((time.perf_counter() - started) * 1000)
open(sys.argv[4], "w", encoding="utf-8", newline="").write(text)
`;

const sorted = (v: number[]) => [...v].sort((a, b) => a - b);
const median = (v: number[]) => sorted(v)[Math.floor(v.length / 2)];
const figure = (v: number[]) => `min ${sorted(v)[0].toFixed(1)} ms, median ${median(v).toFixed(1)} ms`;

async function furnish(db: Database): Promise<void> {
  const platforms = Array.from({ length: PLATFORMS }, (_, i) => [`p${i}`, `Platform ${i}`, i % 10 === 9 ? 1 : 0]);
  await insertBatched(db, "INSERT INTO platforms (id, name, hidden) VALUES", "(?, ?, ?)", 3, platforms);
  await insertBatched(db, "INSERT INTO lists (id, name) VALUES", "(?, ?)", 2, [["l1", "Library, main"], ["l2", "Briefs"]]);
  const tracks = Array.from({ length: TRACKS }, (_, i) => [
    `t${i}`,
    i % 97 === 0 ? `=Track ${i}` : `Track "${i}"`,
    i % 3 === 0 ? null : `l${(i % 2) + 1}`,
    String(i + 1),
    `2024-01-${String((i % 28) + 1).padStart(2, "0")}`,
    "Ambient, House",
    "Calm",
    "2:31, 0:30",
    i % 5 === 0 ? "First line\nsecond line" : "A note",
    "USRC17607839",
    i % 4 === 0 ? "catalog" : i % 4 === 1 ? "catalog" : i % 4 === 2 ? "catalog" : "in_progress",
  ]);
  await insertBatched(
    db,
    "INSERT INTO tracks (id, title, list_id, catalog_no, catalog_date, genre, mood, durations, notes, isrc, stage) VALUES",
    "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
    11,
    tracks,
  );
  const statuses: (string | null)[][] = [];
  for (let t = 0; t < TRACKS; t++) {
    for (let p = 0; p < PLATFORMS; p++) statuses.push([`s${t}-${p}`, `t${t}`, `p${p}`, STATUSES[(t + p) % 5], (t + p) % 7 === 0 ? `Alias ${t}` : null]);
  }
  await insertBatched(db, "INSERT INTO track_platform_status (id, track_id, platform_id, status, name_on_platform) VALUES", "(?, ?, ?, ?, ?)", 5, statuses);
  await insertBatched(db, "INSERT INTO tags (id, name) VALUES", "(?, ?)", 2, Array.from({ length: 50 }, (_, i) => [`g${i}`, `tag${i}`]));
  const links: string[][] = [];
  for (let t = 0; t < TRACKS; t++) for (let k = 0; k < 3; k++) links.push([`t${t}`, `g${(t + k * 7) % 50}`]);
  await insertBatched(db, "INSERT INTO track_tags (track_id, tag_id) VALUES", "(?, ?)", 2, links);
  const values: string[][] = [];
  for (let t = 0; t < TRACKS; t++) values.push([`t${t}`, "energy", "High"], [`t${t}`, "era", "Modern"]);
  await insertBatched(db, "INSERT INTO track_attributes (track_id, list_id, value) VALUES", "(?, ?, ?)", 3, values);
  const releases = Array.from({ length: TRACKS / 10 }, (_, i) => [`r${i}`, `Release ${i}`, `0000000${i}`]);
  await insertBatched(db, "INSERT INTO releases (id, title, upc) VALUES", "(?, ?, ?)", 3, releases);
  await insertBatched(db, "INSERT INTO release_tracks (release_id, track_id, position) VALUES", "(?, ?, ?)", 3, Array.from({ length: TRACKS }, (_, t) => [`r${Math.floor(t / 10)}`, `t${t}`, t % 10]));
  const todos: (string | number)[][] = [];
  const fixes: (string | number)[][] = [];
  for (let t = 3; t < TRACKS; t += 4) {
    todos.push([`td${t}`, `t${t}`, "Fix the intro", 0, 1], [`te${t}`, `t${t}`, "Master", 1, 2]);
    fixes.push([`f${t}`, `t${t}`, 95.5, "Too loud", 0]);
  }
  await insertBatched(db, "INSERT INTO track_todos (id, track_id, text, done, sort_order) VALUES", "(?, ?, ?, ?, ?)", 5, todos);
  await insertBatched(db, "INSERT INTO track_fixes (id, track_id, at_sec, text, done) VALUES", "(?, ?, ?, ?, ?)", 5, fixes);
  await db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
}

it("CSV export of 10,000 tracks × 30 platforms, preset Everything", async () => {
  const host = new TestHost();
  setTransport(host.transport());
  const db = await Database.load("sqlite:korlem-tracks.db");
  await furnish(db);
  const fields = exportFieldList(fieldLayout());
  const file = path.join(host.dataDir, "export.csv");

  const settingsFor = (data: Awaited<ReturnType<typeof loadExportData>>): ExportSettings => {
    const everything = exportPresets.find((p) => p.id === "everything")!;
    return {
      ...defaultExportSettings(fields, data.platforms),
      includeInProgress: true,
      fields: presetFields(everything, fields),
      platformIds: presetPlatforms(everything, data.platforms),
    };
  };
  const scope = { viewIds: null, selectionIds: [] };
  const time = async <T>(body: () => T | Promise<T>): Promise<[T, number]> => {
    const started = performance.now();
    const value = await body();
    return [value, performance.now() - started];
  };

  // The whole export as the dialog runs it once the path is chosen (the data is read when
  // the dialog opens; the save dialog waits for the user and is left out).
  const wholeExport = async () => {
    const data = await loadExportData(db);
    const settings = settingsFor(data);
    const table = buildExportTable(data, settings, scope, fields);
    await invoke("save_text_file", { path: file, contents: writeCsv(table, settings) });
    return table;
  };
  const [, coldWhole] = await time(wholeExport);

  const loads: number[] = [];
  const builds: number[] = [];
  const writes: number[] = [];
  const wholes: number[] = [];
  let table = { header: [] as string[], rows: [] as string[][], ambiguous: 0 };
  let settings: ExportSettings | null = null;
  let text = "";
  for (let run = 0; run < RUNS; run++) {
    const [data, loadMs] = await time(() => loadExportData(db));
    settings = settingsFor(data);
    const s = settings;
    const [built, buildMs] = await time(() => buildExportTable(data, s, scope, fields));
    const [written, writeMs] = await time(() => writeCsv(built, s));
    const [, wholeMs] = await time(wholeExport);
    loads.push(loadMs);
    builds.push(buildMs);
    writes.push(writeMs);
    wholes.push(wholeMs);
    table = built;
    text = written;
  }
  if (table.rows.length !== TRACKS) throw new Error(`exported ${table.rows.length} rows`);
  if (readFileSync(file, "utf8") !== text) throw new Error("the saved file differs from the written text");

  // Python's writer on the same rows. Without the guard and the mark, and with its final
  // line end taken off, our writer must give the same text: the two do the same work.
  const rowsFile = path.join(host.dataDir, "rows.json");
  const pythonOut = path.join(host.dataDir, "python.csv");
  writeFileSync(rowsFile, JSON.stringify([table.header, ...table.rows]));
  const python = spawnSync("python3", ["-c", PYTHON, rowsFile, settings!.delimiter, String(RUNS), pythonOut], { encoding: "utf8" });
  if (python.status !== 0) throw new Error(`python3 failed: ${python.stderr}`);
  const pythonMs = python.stdout.trim().split("\n").map(Number);
  const plain = writeCsv(table, { ...settings!, guard: false, bom: false });
  if (readFileSync(pythonOut, "utf8") !== plain + "\r\n") throw new Error("Python's csv module wrote other text than writeCsv without the guard");
  await host.stop();

  const columns = table.header.length;
  const lines = [
    `CSV export, ${TRACKS} tracks × ${PLATFORMS} platforms, preset Everything: ${columns} columns, ${(Buffer.byteLength(text) / 1e6).toFixed(1)} MB; load average ${loadavg().map((l) => l.toFixed(2)).join(" ")}`,
    `first (cold) whole export: ${coldWhole.toFixed(1)} ms; then ${RUNS} runs each:`,
    `loadExportData through the bridge: ${figure(loads)}`,
    `buildExportTable: ${figure(builds)}`,
    `writeCsv, guard on: ${figure(writes)}`,
    `  Python csv.writer, same rows, separator and CR LF: ${figure(pythonMs)}`,
    `  ratio of medians writeCsv / Python ${(median(writes) / median(pythonMs)).toFixed(2)} (goal ≤ 1)`,
    `whole export (load, table, writeCsv, save_text_file): ${figure(wholes)} (goal < 2000 ms)`,
  ];
  console.log(lines.join("\n"));
}, 300_000);
