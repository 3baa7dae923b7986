// Taking an import back out by its result: what it filled in, the releases it made or
// linked, its tracks, and what it created (stages, tags, platforms, vocabulary lists, text
// fields, checks, the list). Every statement binds fewer values than SQLite allows, so an
// import of any size can be undone. The fills are taken out a batch of statements at a
// time, each call's statements committing together.

import type { Database } from "../../shell/host";
import { placeholders, sliced } from "../../lib/batches";
import { deleteTracks } from "../../catalogue/changes";
import { undoImportReleases } from "../../catalogue/releases";
import { deleteList } from "../../catalogue/lists";
import { deletePlatform } from "../../catalogue/platforms";
import { loadChecks, loadTrackFields, loadVocabLists, saveChecks, saveTrackFields, saveVocabLists } from "../../catalogue/fields";
import { StatementBatch } from "./statementBatch";
import type { FilledValues, ImportResult } from "./types";

const TAG_SLICE = 400;

function undoFilled(batch: StatementBatch, f: FilledValues): void {
  // Column names come from the import's fixed table of mapped columns.
  const sets = f.cols.flatMap((c) => (c === "catalog_date" ? ["catalog_date", "catalog_date_precision", "year"] : [c])).map((c) => `${c} = NULL`);
  if (f.stems) sets.push("stems = 0");
  if (sets.length > 0) batch.add(`UPDATE tracks SET ${sets.join(", ")} WHERE id = ?`, [f.trackId]);
  if (f.versions.length > 0) batch.add("DELETE FROM track_versions WHERE track_id = ?", [f.trackId]);
  if (f.statuses.length > 0) {
    batch.add(
      `UPDATE track_platform_status SET status = 'not_marked', updated_at = datetime('now') WHERE track_id = ? AND platform_id IN (${placeholders(f.statuses.length)})`,
      [f.trackId, ...f.statuses],
    );
  }
  if (f.aliases.length > 0) {
    batch.add(
      `UPDATE track_platform_status SET name_on_platform = NULL WHERE track_id = ? AND platform_id IN (${placeholders(f.aliases.length)})`,
      [f.trackId, ...f.aliases],
    );
  }
  if (f.tagIds.length > 0) {
    batch.add(`DELETE FROM track_tags WHERE track_id = ? AND tag_id IN (${placeholders(f.tagIds.length)})`, [f.trackId, ...f.tagIds]);
  }
  if (f.attrs.length > 0) {
    batch.add(
      `DELETE FROM track_attributes WHERE track_id = ? AND (list_id, value) IN (VALUES ${f.attrs.map(() => "(?, ?)").join(", ")})`,
      [f.trackId, ...f.attrs.flatMap((a) => [a.listId, a.value])],
    );
  }
}

async function deleteAttributesOf(db: Database, listIds: readonly string[]): Promise<void> {
  for (const id of listIds) await db.execute("DELETE FROM track_attributes WHERE list_id = ?", [id]);
}

export async function undoImport(db: Database, result: ImportResult): Promise<void> {
  const fills = new StatementBatch();
  for (const f of result.filled) undoFilled(fills, f);
  await fills.commit(db);
  await undoImportReleases(db, { createdReleaseIds: result.createdReleaseIds, links: result.releaseLinks });
  await deleteTracks(db, result.trackIds);

  for (const stageId of result.createdStageIds) {
    await db.execute("DELETE FROM wip_stages WHERE id = ? AND NOT EXISTS (SELECT 1 FROM tracks WHERE wip_stage_id = ?)", [stageId, stageId]);
  }
  for (const ids of sliced(result.createdTagIds, TAG_SLICE)) {
    await db.execute(
      `DELETE FROM tags WHERE id IN (${placeholders(ids.length)}) AND NOT EXISTS (SELECT 1 FROM track_tags WHERE track_tags.tag_id = tags.id)`,
      ids,
    );
  }
  for (const platformId of result.createdPlatformIds) await deletePlatform(db, platformId);

  if (result.createdVocabIds.length > 0) {
    const gone = new Set(result.createdVocabIds);
    saveVocabLists(loadVocabLists().filter((l) => !gone.has(l.id)));
    await deleteAttributesOf(db, result.createdVocabIds);
  }
  if (result.createdFieldIds.length > 0) {
    const gone = new Set(result.createdFieldIds);
    saveTrackFields(loadTrackFields().filter((f) => !gone.has(f.id)));
    await deleteAttributesOf(db, result.createdFieldIds);
  }
  if (result.createdCheckIds.length > 0) {
    const gone = new Set(result.createdCheckIds);
    saveChecks(loadChecks().filter((c) => !gone.has(c.id)));
    await deleteAttributesOf(db, result.createdCheckIds);
  }
  if (result.createdListId) await deleteList(db, result.createdListId);
}
