// The import run: rows of a sheet become tracks. New tracks and their rows are buffered and
// written in multi-row statements every 250 tracks; rows that fill a stored track (a
// catalogue track or an earlier row's) are gathered and written after the buffers, a batch
// at a time, each batch's statements committing together. The result lists everything
// written, whether the run ends, stops or fails.

import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import { createList } from "../../catalogue/lists";
import { incrementCatalogNo, nextCatalogNo } from "../../catalogue/store";
import { insertBatched } from "../../catalogue/statuses";
import { orderedId } from "../../lib/orderedId";
import { addStage, loadColumnOrder, loadStages, renumberColumn, type Stage } from "../../catalogue/board";
import { importReleases } from "../../catalogue/releases";
import { dateOrder, decideStage, identitiesAgree, mergeIdentity, rowIdentity, rowTitle, type RowIdentity } from "../cells";
import { emptyFilled, fillBlanksOf, filledAnything, loadTagCache, type FillJob, type TagCache } from "./fillBlanks";
import { linkListPlatforms, mapImportTargets } from "./mapTargets";
import { dataRowsOf, readRowValues, releaseRowOf, titleColumnsOf, yearsFromDividers, type RowReading } from "./rows";
import type { ImportColumns, ImportOptions, ImportPlan, ImportResult, ReleaseRow, RowValues } from "./types";

const FLUSH_EVERY = 250;
const FILLS_EVERY = 250;
const PROGRESS_EVERY = 25;

const yieldToInterface = () => new Promise<void>((resolve) => setTimeout(resolve, 0));
const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

type Value = string | number | null;

// The new-track statement's columns after the fixed ones.
function valueColumns(cols: ImportColumns): string[] {
  const out: string[] = [];
  const add = (c: string) => {
    if (!out.includes(c)) out.push(c);
  };
  for (const c of [...cols.trackCols.entries()].sort((a, b) => a[0] - b[0])) add(c[1]);
  for (const c of [...cols.vocabCols.entries()].sort((a, b) => a[0] - b[0])) add(c[1]);
  for (const c of ["durations", "stems", "catalog_no"]) add(c);
  return out;
}

const FIXED = ["id", "list_id", "stage", "title", "catalog_date", "catalog_date_precision", "year", "wip_stage_id", "wip_sort", "added_at", "touched_at"];

// Rows waiting to be written, with the ids that become real once their statement succeeds.
class Buffers {
  tracks: Value[][] = [];
  trackIds: string[] = [];
  tags: Value[][] = [];
  tagIds: string[] = [];
  statuses: Value[][] = [];
  tagLinks: Value[][] = [];
  attrs: Value[][] = [];
  versions: Value[][] = [];

  constructor(
    private db: Database,
    private columns: string[],
    private result: ImportResult,
  ) {}

  get pending(): number {
    return this.tracks.length;
  }

  async flush(): Promise<void> {
    const { db } = this;
    const tracks = this.tracks.splice(0);
    const trackIds = this.trackIds.splice(0);
    const tags = this.tags.splice(0);
    const tagIds = this.tagIds.splice(0);
    const statuses = this.statuses.splice(0);
    const tagLinks = this.tagLinks.splice(0);
    const attrs = this.attrs.splice(0);
    const versions = this.versions.splice(0);
    const group = `(?, ?, ?, ?, ?, ?, ?, ?, ?, datetime('now'), datetime('now')${", ?".repeat(this.columns.length)})`;
    await insertBatched(db, `INSERT INTO tracks (${[...FIXED, ...this.columns].join(", ")}) VALUES`, group, 9 + this.columns.length, tracks);
    this.result.trackIds.push(...trackIds);
    this.result.inserted += trackIds.length;
    await insertBatched(db, "INSERT INTO tags (id, name) VALUES", "(?, ?)", 2, tags);
    this.result.createdTagIds.push(...tagIds);
    await insertBatched(db, "INSERT INTO track_platform_status (id, track_id, platform_id, status, name_on_platform) VALUES", "(?, ?, ?, ?, ?)", 5, statuses);
    await insertBatched(db, "INSERT OR IGNORE INTO track_tags (track_id, tag_id) VALUES", "(?, ?)", 2, tagLinks);
    await insertBatched(db, "INSERT OR IGNORE INTO track_attributes (track_id, list_id, value) VALUES", "(?, ?, ?)", 3, attrs);
    await insertBatched(db, "INSERT INTO track_versions (id, track_id, label, duration, sort_order) VALUES", "(?, ?, ?, ?, ?)", 5, versions);
  }
}

// Stages by name, created on first want, and the next card position of each column.
class Board {
  private positions = new Map<string, number>();

  constructor(
    private db: Database,
    public stages: Stage[],
    private created: string[],
  ) {}

  get names(): string[] {
    return this.stages.map((s) => s.name);
  }

  async stageFor(want: string | undefined): Promise<string | null> {
    const first = this.stages[0]?.id ?? null;
    if (want === undefined) return first;
    const key = want.trim().toLowerCase();
    const known = this.stages.find((s) => s.name.trim().toLowerCase() === key);
    if (known) return known.id;
    const added = await addStage(this.db, want);
    if (typeof added === "string") return first;
    this.stages.push(added);
    this.created.push(added.id);
    return added.id;
  }

  async nextPosition(stageId: string): Promise<number> {
    let top = this.positions.get(stageId);
    if (top === undefined) {
      let cards = await loadColumnOrder(this.db, stageId, this.stages);
      if (cards.some((c) => c.sort === null)) {
        await renumberColumn(this.db, stageId, this.stages);
        cards = await loadColumnOrder(this.db, stageId, this.stages);
      }
      top = Math.max(0, ...cards.map((c) => c.sort ?? 0));
    }
    this.positions.set(stageId, top + 1);
    return top + 1;
  }
}

// Generated numbers pass over every number the catalogue holds or the run has given
// (trimmed, lower-cased), so a new track never takes a number already in use.
class Numbering {
  constructor(
    private next: string,
    private taken: Set<string>,
  ) {}

  static async load(db: Database): Promise<Numbering> {
    const rows = await db.select<{ catalog_no: string }>(
      "SELECT catalog_no FROM tracks WHERE catalog_no IS NOT NULL AND TRIM(catalog_no) <> ''",
    );
    return new Numbering(await nextCatalogNo(db), new Set(rows.map((r) => r.catalog_no.trim().toLowerCase())));
  }

  generate(): string {
    for (let i = 0; i <= this.taken.size && this.taken.has(this.next.trim().toLowerCase()); i++) this.next = incrementCatalogNo(this.next);
    const number = this.next;
    this.taken.add(number.trim().toLowerCase());
    this.next = incrementCatalogNo(number);
    return number;
  }

  keep(number: string): string {
    this.taken.add(number.trim().toLowerCase());
    this.next = incrementCatalogNo(number);
    return number;
  }
}

export async function applyImport(
  db: Database,
  rows: readonly (readonly string[])[],
  plan: ImportPlan,
  options: ImportOptions = {},
): Promise<ImportResult> {
  const dataRows = dataRowsOf(rows, plan.headerRow);
  if (!plan.targets.some((t) => t?.kind === "track" && t.key === "title")) throw new Error(translate("No column is mapped to Title."));
  const newListName = (plan.newListName ?? "").trim();
  if (!plan.listId && newListName === "") throw new Error(translate("No list was chosen for these tracks."));

  const result: ImportResult = {
    rowsInFile: rows.length,
    trackRows: 0,
    inserted: 0,
    skipped: 0,
    updated: 0,
    trackIds: [],
    createdPlatformIds: [],
    createdVocabIds: [],
    createdFieldIds: [],
    createdCheckIds: [],
    createdReleaseIds: [],
    releaseLinks: [],
    createdTagIds: [],
    createdStageIds: [],
    filled: [],
    statusConflicts: 0,
    aborted: false,
  };

  let listId = plan.listId;
  if (!listId) {
    listId = await createList(db, newListName, null);
    result.createdListId = listId;
  }
  const cols = await mapImportTargets(db, plan);
  result.createdPlatformIds = cols.createdPlatformIds;
  result.createdVocabIds = cols.createdVocabIds;
  result.createdFieldIds = cols.createdFieldIds;
  result.createdCheckIds = cols.createdCheckIds;

  const chosen = [...new Set([...cols.statusCols.values(), ...[...cols.wordIds.values()].filter((id): id is string => id !== undefined)])];
  const listPlatforms = await linkListPlatforms(db, listId, chosen);

  const catalogueTitles = new Map<string, string>();
  if (plan.onDuplicate !== "add") {
    for (const t of await db.select<{ id: string; title: string | null }>("SELECT id, title FROM tracks ORDER BY rowid")) {
      const key = (t.title ?? "").trim().toLowerCase();
      if (key !== "" && !catalogueTitles.has(key)) catalogueTitles.set(key, t.id);
    }
  }

  const titleColumns = titleColumnsOf(plan.targets, plan.titleFrom);
  const years = yearsFromDividers(dataRows, titleColumns, cols.numberIndex);
  const reading: RowReading = {
    cols,
    titleColumns,
    dateOrder: cols.dateIndex === undefined ? "dmy" : dateOrder(dataRows.map((r) => r[cols.dateIndex as number] ?? "")),
    context: plan.mapContext?.platforms ?? [],
  };
  const numbering = await Numbering.load(db);
  const tags: TagCache = await loadTagCache(db, result.createdTagIds);
  const board = new Board(db, await loadStages(db), result.createdStageIds);

  const columns = valueColumns(cols);
  const buffers = new Buffers(db, columns, result);
  const releaseRows: ReleaseRow[] = [];
  const twins = new Map<string, { id: string; identity: RowIdentity }[]>();
  const total = dataRows.length;
  const fills: FillJob[] = [];
  // The records of rows that fill catalogue tracks, listed in the result when they wrote.
  const listed = new Set<FillJob["record"]>();

  // New tracks first: a fill may be for one of them (an earlier row's track).
  const writePending = async () => {
    const jobs = fills.splice(0);
    try {
      await buffers.flush();
      await fillBlanksOf(db, jobs, tags);
    } finally {
      for (const job of jobs) if (listed.has(job.record) && filledAnything(job.record)) result.filled.push(job.record);
    }
  };

  try {
    for (let index = 0; index < total; index++) {
      if (options.shouldAbort?.()) {
        result.aborted = true;
        break;
      }
      if (index % PROGRESS_EVERY === 0) {
        options.onProgress?.(index, total);
        await yieldToInterface();
      }
      const row = dataRows[index];
      const title = rowTitle(row, titleColumns);
      if (title === "") continue;
      result.trackRows++;
      const key = title.trim().toLowerCase();
      const match = plan.onDuplicate === "add" ? undefined : catalogueTitles.get(key);
      const identity = rowIdentity(row, plan.targets);
      const twin = match === undefined ? twins.get(key)?.find((t) => identitiesAgree(t.identity, identity)) : undefined;
      if (match !== undefined && plan.onDuplicate === "skip") {
        result.skipped++;
        continue;
      }
      const values = readRowValues(row, reading, years[index]);
      const noteRelease = (trackId: string) => {
        const r = releaseRowOf(row, cols, trackId, title);
        if (r) releaseRows.push(r);
      };

      if (twin) {
        fills.push({ trackId: twin.id, values, record: emptyFilled(twin.id), done: () => (result.merged = (result.merged ?? 0) + 1) });
        mergeIdentity(twin.identity, identity);
        noteRelease(twin.id);
        if (fills.length >= FILLS_EVERY) await writePending();
        continue;
      }
      if (match !== undefined) {
        const record = emptyFilled(match);
        fills.push({ trackId: match, values, record, done: () => result.updated++ });
        listed.add(record);
        noteRelease(match);
        if (fills.length >= FILLS_EVERY) await writePending();
        continue;
      }

      const id = orderedId();
      await bufferNewTrack(id, title, row, values);
      noteRelease(id);
      let group = twins.get(key);
      if (!group) twins.set(key, (group = []));
      group.push({ id, identity });
      if (buffers.pending >= FLUSH_EVERY) await writePending();
    }
    await writePending();

    if (!result.aborted && releaseRows.length > 0) {
      await importReleases(db, releaseRows, {
        out: { createdReleaseIds: result.createdReleaseIds, links: result.releaseLinks },
        between: async (done, all) => {
          options.onProgress?.(done, all, "releases");
          await yieldToInterface();
          if (done < all && options.shouldAbort?.()) {
            result.aborted = true;
            return true;
          }
          return false;
        },
      });
    }
  } catch (e) {
    result.failed = errorText(e);
  }
  options.onProgress?.(total, total);
  return result;

  async function bufferNewTrack(id: string, title: string, row: readonly string[], values: RowValues): Promise<void> {
    const stageCell = cols.stageIndex === undefined ? "" : (row[cols.stageIndex] ?? "");
    const boardCell = cols.boardStageIndex === undefined ? "" : (row[cols.boardStageIndex] ?? "");
    const { stage, want } = decideStage(boardCell, stageCell, board.names);

    const numberCell = cols.numberIndex === undefined ? "" : (row[cols.numberIndex] ?? "").trim();
    let number: string | null = null;
    if (stage === "catalog" || numberCell !== "") {
      number =
        cols.numberIndex === undefined || plan.onNumberCollision === "renumber" || numberCell === ""
          ? numbering.generate()
          : numbering.keep(numberCell);
    }

    let wipStage: string | null = null;
    let position: number | null = null;
    if (stage === "in_progress" || want !== undefined) {
      wipStage = await board.stageFor(want);
      if (stage === "in_progress" && wipStage !== null) position = await board.nextPosition(wipStage);
    }

    const date = values.date;
    const trackRow: Value[] = [
      id, listId as string, stage, title,
      date?.iso ?? null, date && date.precision !== "day" ? date.precision : null, date?.year ?? null,
      wipStage, position,
    ];
    for (const column of columns) {
      if (column === "stems") trackRow.push(values.stems ? 1 : 0);
      else if (column === "catalog_no") trackRow.push(number);
      else if (column === "durations") trackRow.push(values.durations ?? null);
      else trackRow.push(values.cols.get(column) ?? null);
    }
    buffers.tracks.push(trackRow);
    buffers.trackIds.push(id);

    if (values.conflict) result.statusConflicts++;
    const statuses = new Map<string, { status: string; name: string | null }>();
    for (const p of listPlatforms) statuses.set(p, { status: "not_marked", name: null });
    for (const [platformId, status] of values.statuses) {
      const name = values.aliases.find((a) => a.platformId === platformId)?.name ?? null;
      statuses.set(platformId, { status, name });
    }
    const statusPlatforms = new Set(cols.statusCols.values());
    for (const { platformId, name } of values.aliases) {
      if (statusPlatforms.has(platformId)) continue;
      const entry = statuses.get(platformId);
      if (entry) entry.name = name;
      else statuses.set(platformId, { status: "not_marked", name });
    }
    for (const [platformId, s] of statuses) buffers.statuses.push([orderedId(), id, platformId, s.status, s.name]);

    for (const name of values.tags) {
      let tagId = tags.ids.get(name);
      if (!tagId) {
        tagId = crypto.randomUUID();
        tags.ids.set(name, tagId);
        buffers.tags.push([tagId, name]);
        buffers.tagIds.push(tagId);
      }
      buffers.tagLinks.push([id, tagId]);
    }
    for (const [attrList, list] of values.attrs) for (const value of list) buffers.attrs.push([id, attrList, value]);
    if (values.versions) {
      for (const [i, label] of values.versions.entries()) {
        buffers.versions.push([orderedId(), id, label, values.lengths[i] ?? null, i]);
      }
    }
  }
}
