// What the row menus and the bulk bar run themselves: a status for many tracks, a check for
// many tracks, copying a value, hiding a platform and resetting the columns. Moving,
// releases, stages, duplicating, deleting and exporting belong to the main window.

import type { Database } from "../../shell/host";
import { invoke } from "../../shell/host";
import { translate } from "../../shell/texts";
import { checkChange, errorText, pushUndo, statusCellChange, statusManyChange, type ScheduleUndo } from "../changes";
import { resetFieldOrder } from "../fields";
import { setPlatformHidden, type Platform } from "../platforms";
import { readStatuses, statusLabels, type Status, type StatusPatch } from "../statuses";
import { buildTagLine, htmlToText, loadTrackTags, readTrackAttributes, tagLineText, TAGS_OFF, type Track } from "../store";
import type { TableContext } from "../table";
import type { CheckInfo } from "./menuSpecs";

export interface ActionDeps {
  db: Database;
  onBulkApplied(patch?: StatusPatch): void;
  onChecksPatched(patch: { trackIds: string[]; checkId: string; done: boolean }): void;
  onScheduleUndo: ScheduleUndo;
  onToast(text: string): void;
  onReload(): void;
}

// One platform, the given tracks, one status. One track: a notice and a quiet one-cell
// entry; several: a destructive entry with its toast.
export async function setMany(deps: ActionDeps, platform: Platform, ids: readonly string[], status: Status): Promise<void> {
  const { db } = deps;
  const reportCell = async () => {
    const now = await readStatuses(db, ids, platform.id);
    deps.onBulkApplied({ trackIds: [ids[0]], platformIds: [platform.id], status: now.get(ids[0]) ?? "not_marked" });
  };
  try {
    if (ids.length === 1) {
      const entry = await statusCellChange(db, { trackId: ids[0], platformId: platform.id, status, platformName: platform.name }, reportCell);
      deps.onBulkApplied({ trackIds: [ids[0]], platformIds: [platform.id], status });
      deps.onToast(`${platform.name}: ${statusLabels[status].label}.`);
      if (entry) pushUndo(deps.onScheduleUndo, entry);
    } else {
      const entry = await statusManyChange(db, ids, [platform.id], status, platform.name, () => deps.onReload());
      deps.onBulkApplied({ trackIds: [...ids], platformIds: [platform.id], status });
      pushUndo(deps.onScheduleUndo, entry);
    }
  } catch (e) {
    deps.onToast(translate("Couldn't save status — {error}", { error: errorText(e) }));
  }
}

// Sets a status on every ticked track × chosen platform (the bulk bar). Failure reloads.
export async function setBulkStatus(
  deps: ActionDeps,
  ids: readonly string[],
  platforms: readonly Platform[],
  status: Status,
  where: string,
): Promise<boolean> {
  try {
    const entry = await statusManyChange(
      deps.db,
      ids,
      platforms.map((p) => p.id),
      status,
      where,
      () => deps.onReload(),
    );
    deps.onBulkApplied({ trackIds: [...ids], platformIds: platforms.map((p) => p.id), status });
    pushUndo(deps.onScheduleUndo, entry);
    return true;
  } catch (e) {
    console.warn("Bulk status change failed:", e);
    deps.onToast(translate("Couldn't set those statuses. Nothing was changed."));
    deps.onReload();
    return false;
  }
}

export async function bulkCheck(deps: ActionDeps, check: CheckInfo, done: boolean, ids: readonly string[]): Promise<void> {
  let entry;
  try {
    entry = await checkChange(deps.db, ids, check, done, () => deps.onReload());
  } catch {
    deps.onToast(translate("Couldn’t save that check. Nothing was changed."));
    deps.onReload();
    return;
  }
  deps.onChecksPatched({ trackIds: [...ids], checkId: check.id, done });
  pushUndo(deps.onScheduleUndo, entry);
}

// Copies trimmed text to the clipboard with the notice "{label} copied"; an empty text
// copies nothing and says nothing.
export async function copyText(
  onToast: (text: string) => void,
  label: string,
  text: () => Promise<string> | string,
  failure?: (error: string) => string,
): Promise<void> {
  let value: string;
  try {
    value = (await text()).trim();
  } catch (e) {
    if (failure) onToast(failure(errorText(e)));
    return;
  }
  if (value === "") return;
  try {
    await navigator.clipboard.writeText(value);
    onToast(translate("{label} copied", { label }));
  } catch {
    onToast(translate("Couldn't copy — clipboard unavailable"));
  }
}

// The track's tag line: its genre, subgenre, mood, use case and vocabulary values, its own
// tags read from the catalogue, without the words switched off.
export async function readTagLine(db: Database, track: Track): Promise<string> {
  const [attributes, tags] = await Promise.all([readTrackAttributes(db, track.id), loadTrackTags(db, track.id)]);
  const values: Record<string, string[]> = { ...attributes };
  const own: [string, string | null][] = [
    ["genre", track.genre],
    ["subgenre", track.subgenre],
    ["mood", track.mood],
    ["theme", track.theme],
  ];
  for (const [list, value] of own) if (value?.trim()) values[list] = [value, ...(values[list] ?? [])];
  return tagLineText(buildTagLine(values, tags, attributes[TAGS_OFF] ?? []));
}

export async function readDescription(db: Database, trackId: string): Promise<string> {
  const rows = await db.select<{ description: string | null }>("SELECT description FROM tracks WHERE id = ?", [trackId]);
  return htmlToText(rows[0]?.description) ?? "";
}

export async function openPathOrSay(path: string, failure: string, onToast: (text: string) => void): Promise<void> {
  try {
    await invoke("open_path", { path });
  } catch {
    onToast(failure);
  }
}

export async function hidePlatform(deps: ActionDeps, platform: Platform): Promise<void> {
  try {
    await setPlatformHidden(deps.db, platform.id, true);
  } catch (e) {
    deps.onToast(translate("Couldn't hide the platform — {error}", { error: errorText(e) }));
    return;
  }
  deps.onReload();
  deps.onToast(translate("{name} hidden — bring it back in Settings → Platforms.", { name: platform.name }));
}

// Back to the default field order and this list's default columns.
export function resetColumns(table: TableContext | null): void {
  resetFieldOrder();
  table?.columns.resetVisibility();
}
