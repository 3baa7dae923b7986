// The plan's targets turned into column indexes, creating on the way what the mapping asks
// for: text fields, checks and vocabulary lists (saved to the settings at once) and
// platforms (created at the end of the first platform group).

import type { Database } from "../../shell/host";
import {
  loadChecks, loadTrackFields, loadVocabLists, newCheck, newTrackField, newVocabList, saveChecks, saveTrackFields,
  saveVocabLists, trackColumnLists,
} from "../../catalogue/fields";
import { catalogCodeOf, codeFromName, listAllPlatforms, listPlatformGroups } from "../../catalogue/platforms";
import type { TrackKey } from "../columns";
import type { ImportColumns, ImportPlan } from "./types";

// Track keys whose column fills a `tracks` column of its own.
const PLAIN_KEYS: Partial<Record<TrackKey, string>> = {
  catalogNumber: "catalog_no",
  bpm: "bpm",
  musicalKey: "musical_key",
  description: "description",
  notes: "notes",
  isrc: "isrc",
  iswc: "iswc",
  duplicateFlag: "duplicate_flag",
  folderPath: "folder_path",
  projectFolder: "project_folder",
  projectFile: "project_file",
  stemsFolder: "stems_folder",
};

type IndexKey =
  | "numberIndex" | "dateIndex" | "yearIndex" | "durationsIndex" | "stemsIndex" | "releaseIndex" | "upcIndex"
  | "stageIndex" | "boardStageIndex" | "versionsIndex";

const INDEX_KEYS: Partial<Record<TrackKey, IndexKey>> = {
  catalogNumber: "numberIndex",
  date: "dateIndex",
  year: "yearIndex",
  durations: "durationsIndex",
  stems: "stemsIndex",
  release: "releaseIndex",
  upc: "upcIndex",
  stage: "stageIndex",
  boardStage: "boardStageIndex",
  versions: "versionsIndex",
};

// Finds platforms by id, by this run's cache or by name ignoring case, and creates the
// missing ones.
class PlatformResolver {
  private byName = new Map<string, string>();
  private groupId: string | undefined;
  private loaded = false;

  constructor(
    private db: Database,
    private created: string[],
  ) {}

  async resolve(name: string, platformId?: string): Promise<string> {
    if (platformId) return platformId;
    const key = name.trim().toLowerCase();
    if (!this.loaded) {
      for (const p of await listAllPlatforms(this.db)) {
        const k = p.name.trim().toLowerCase();
        if (!this.byName.has(k)) this.byName.set(k, p.id);
      }
      this.loaded = true;
    }
    const known = this.byName.get(key);
    if (known) return known;
    const groupId = await this.firstGroup();
    const id = crypto.randomUUID();
    const trimmed = name.trim();
    await this.db.execute(
      "INSERT INTO platforms (id, name, code, sort_order, group_id, hidden) VALUES " +
        "(?, ?, ?, (SELECT COALESCE(MAX(sort_order) + 1, 0) FROM platforms WHERE group_id = ?), ?, 0)",
      [id, trimmed, catalogCodeOf(trimmed) ?? codeFromName(trimmed), groupId, groupId],
    );
    this.created.push(id);
    this.byName.set(key, id);
    return id;
  }

  private async firstGroup(): Promise<string> {
    if (this.groupId) return this.groupId;
    const [first] = await listPlatformGroups(this.db);
    if (first) return (this.groupId = first.id);
    const id = crypto.randomUUID();
    await this.db.execute("INSERT INTO platform_groups (id, name, sort_order, list_id) VALUES (?, 'Platforms', 0, NULL)", [id]);
    return (this.groupId = id);
  }
}

export async function mapImportTargets(db: Database, plan: ImportPlan): Promise<ImportColumns> {
  const cols: ImportColumns = {
    tagIndexes: [],
    trackCols: new Map(),
    vocabCols: new Map(),
    attrCols: new Map(),
    attrIsField: new Set(),
    attrIsCheck: new Set(),
    trackColIsField: new Set(),
    statusCols: new Map(),
    aliasCols: [],
    listCols: new Map(),
    wordIds: new Map(),
    createdPlatformIds: [],
    createdVocabIds: [],
    createdFieldIds: [],
    createdCheckIds: [],
  };
  const platforms = new PlatformResolver(db, cols.createdPlatformIds);
  const checksMadeHere = new Map<string, string>();
  const asField = (col: number, id: string) => {
    cols.attrCols.set(col, id);
    cols.attrIsField.add(col);
  };
  const asCheck = (col: number, id: string) => {
    cols.attrCols.set(col, id);
    cols.attrIsCheck.add(col);
  };

  for (const [col, target] of plan.targets.entries()) {
    if (!target) continue;
    switch (target.kind) {
      case "skip":
        break;
      case "track": {
        const key = target.key;
        if (key === "title") {
          cols.titleIndex ??= col;
          break;
        }
        if (key === "tags") {
          cols.tagIndexes.push(col);
          break;
        }
        const index = INDEX_KEYS[key];
        if (index) cols[index] = col;
        const column = PLAIN_KEYS[key];
        if (column) cols.trackCols.set(col, column);
        break;
      }
      case "vocab":
        if (trackColumnLists.includes(target.listId)) cols.vocabCols.set(col, target.listId);
        else cols.attrCols.set(col, target.listId);
        break;
      case "field":
        if (target.fieldId === "notes" || target.fieldId === "description") {
          cols.trackCols.set(col, target.fieldId);
          cols.trackColIsField.add(col);
        }
        else if (target.fieldId === "tags") cols.tagIndexes.push(col);
        else asField(col, target.fieldId);
        break;
      case "check":
        asCheck(col, target.checkId);
        break;
      case "newField": {
        const fields = loadTrackFields();
        const field = newTrackField(target.name.trim(), fields);
        saveTrackFields([...fields, field]);
        cols.createdFieldIds.push(field.id);
        asField(col, field.id);
        break;
      }
      case "newCheck": {
        const key = target.name.trim().toLowerCase();
        let id = checksMadeHere.get(key);
        if (!id) {
          const checks = loadChecks();
          const check = newCheck(target.name.trim(), checks);
          saveChecks([...checks, check]);
          cols.createdCheckIds.push(check.id);
          checksMadeHere.set(key, check.id);
          id = check.id;
        }
        asCheck(col, id);
        break;
      }
      case "newVocab": {
        const lists = loadVocabLists();
        const list = newVocabList(target.name.trim(), lists);
        saveVocabLists([...lists, list]);
        cols.createdVocabIds.push(list.id);
        cols.attrCols.set(col, list.id);
        break;
      }
      case "platform":
        cols.statusCols.set(col, await platforms.resolve(target.name, target.platformId));
        break;
      case "alias":
        for (const p of [target, ...target.also]) cols.aliasCols.push([col, await platforms.resolve(p.name, p.platformId)]);
        break;
      case "platformList":
        cols.listCols.set(col, target.assumed);
        break;
    }
  }

  if (cols.listCols.size > 0) {
    for (const [key, choice] of Object.entries(plan.listWords ?? {})) {
      cols.wordIds.set(key, choice ? await platforms.resolve(choice.name, choice.platformId) : undefined);
    }
  }
  return cols;
}

// Links the platforms the list lacks after its own, in the order given; answers every
// platform of the list, old ones first.
export async function linkListPlatforms(db: Database, listId: string, platformIds: readonly string[]): Promise<string[]> {
  const rows = await db.select<{ platform_id: string; sort_order: number }>(
    "SELECT platform_id, sort_order FROM list_platforms WHERE list_id = ? ORDER BY sort_order, rowid",
    [listId],
  );
  const all = rows.map((r) => r.platform_id);
  const linked = new Set(all);
  let next = rows.length ? Math.max(...rows.map((r) => Number(r.sort_order))) + 1 : 0;
  for (const id of platformIds) {
    if (linked.has(id)) continue;
    await db.execute("INSERT OR IGNORE INTO list_platforms (list_id, platform_id, sort_order) VALUES (?, ?, ?)", [listId, id, next++]);
    linked.add(id);
    all.push(id);
  }
  return all;
}
