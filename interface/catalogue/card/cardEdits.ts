// What each edit of the card writes, with its undo text. The two edits that don't go
// through the save rule (a status and deleting a former name) are here too.

import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import { restoreRows, setMetadata, type ScheduleUndo } from "../changes";
import {
  deleteHistoryRow,
  readHistoryRow,
  readTouchedOne,
  restoreFormerName,
  restoreFormerTitle,
  setCheck,
  setNameOnPlatform,
  setTouchedOne,
  setTrackAttribute,
  setTrackTags,
  TAGS_OFF,
  touchTracks,
  type TitleHistoryEntry,
} from "../store";
import { restoreStatuses, setTrackStatus, snapshotStatuses, statusLabels, type Status, type StatusPatch } from "../statuses";
import type { CardSaves } from "./cardSaves";

export type Categories = { genre: string[]; subgenre: string[]; mood: string[]; theme: string[] };
export const categoryKeys = ["genre", "subgenre", "mood", "theme"] as const;

export interface EditDeps {
  db: Database;
  trackId: string;
  title: string;
  saves: CardSaves;
  schedule?: ScheduleUndo;
  notice(text: string): void;
  reload(): void;
  onStatusChanged?(): void;
  onStatusPatched?(patch: StatusPatch): void;
  onChecksPatched?(patch: { trackIds: string[]; checkId: string; done: boolean }): void;
}

const same = (a: readonly string[], b: readonly string[]) => a.length === b.length && a.every((v, i) => v === b[i]);

export function cardEdits(d: EditDeps) {
  const { db, trackId: id, saves } = d;
  return {
    nameOnPlatform(platformId: string, platform: string, stored: string | null, text: string) {
      if (text.trim() === (stored ?? "").trim()) return Promise.resolve(true);
      return saves.saveWithUndo("name", translate("Changed the name on {platform}", { platform }), () => setNameOnPlatform(db, id, platformId, text));
    },
    restoreName(platformId: string, platform: string, entry: TitleHistoryEntry) {
      return saves.saveWithUndo("name", translate("Brought back a past name on {platform}", { platform }), () =>
        restoreFormerName(db, id, platformId, entry.id, entry.oldTitle),
      );
    },
    restoreTitle(entry: TitleHistoryEntry) {
      return saves.saveWithUndo("history", translate("Brought back a past title"), () => restoreFormerTitle(db, id, entry.id, entry.oldTitle));
    },
    // The four categories are saved together; the undo text names the lists that changed.
    categories(before: Categories, after: Categories, names: Record<string, string>) {
      const changed = categoryKeys.filter((k) => !same(before[k], after[k])).map((k) => names[k]);
      if (changed.length === 0) return Promise.resolve(true);
      return saves.saveWithUndo("categories", translate("Changed {name}", { name: changed.join(", ") }), () => setMetadata(db, id, after));
    },
    attribute(listId: string, name: string, values: string[], action = translate("Changed {name}", { name })) {
      return saves.saveWithUndo("value", action, () => setTrackAttribute(db, id, listId, values));
    },
    tags(before: readonly string[], after: string[], name: string, action = translate("Changed {name}", { name })) {
      if (same(before, after)) return Promise.resolve(true);
      return saves.saveWithUndo("tags", action, () => setTrackTags(db, id, after));
    },
    tagsOff(before: readonly string[], after: string[], name: string) {
      if (same(before, after)) return Promise.resolve(true);
      return saves.saveWithUndo("tags", translate("Changed {name}", { name }), () => setTrackAttribute(db, id, TAGS_OFF, after));
    },
    check(checkId: string, name: string, done: boolean) {
      const action = translate(done ? "Marked {name} done" : "Marked {name} not done", { name });
      return saves
        .saveWithUndo("the check", action, () => setCheck(db, [id], checkId, done))
        .then((ok) => {
          if (ok) d.onChecksPatched?.({ trackIds: [id], checkId, done });
          return ok;
        });
    },

    // A status is written at once, outside the queue, with its own quiet undo entry.
    status(platformId: string, platform: string | null, status: Status) {
      return saves.guardedSave("status", async () => {
        const before = await snapshotStatuses(db, [id], [platformId]);
        await setTrackStatus(db, id, platformId, status);
        const old = before.find((e) => e.platformId === platformId)?.status ?? "not_marked";
        const patch = (s: Status): StatusPatch => ({ trackIds: [id], platformIds: [platformId], status: s });
        if (old !== status) {
          const after = await snapshotStatuses(db, [id], [platformId]);
          d.schedule?.(
            translate("Set {status} on {where} for “{title}”", {
              status: translate(statusLabels[status].english),
              where: platform ?? translate("a platform"),
              title: d.title.trim() || translate("this track"),
            }),
            async () => {
              await restoreStatuses(db, before);
              d.onStatusPatched?.(patch(old));
            },
            "routine",
            {
              quiet: true,
              redo: async () => {
                await restoreStatuses(db, after);
                d.onStatusPatched?.(patch(status));
              },
            },
          );
        }
        d.onStatusPatched?.(patch(status));
      });
    },

    // Deleting a former title or name: a destructive entry whose undo puts the row back.
    async deleteHistory(entry: TitleHistoryEntry) {
      const row = await readHistoryRow(db, entry.id).catch(() => null);
      const touchedBefore = await readTouchedOne(db, id).catch(() => null);
      const ok = await saves.guardedSave("history", () => deleteHistoryRow(db, entry.id));
      if (!ok) return false;
      await touchTracks(db, [id]).catch((e) => console.warn("stamping the last own edit failed —", e));
      const touchedAfter = await readTouchedOne(db, id).catch(() => null);
      d.reload();
      d.onStatusChanged?.();
      if (row) {
        const snapshot = { tables: [{ table: "track_title_history", rows: [{ ...row }] }] };
        d.schedule?.(
          translate("Past name removed"),
          async () => {
            await restoreRows(db, snapshot);
            await setTouchedOne(db, id, touchedBefore);
            d.reload();
            d.onStatusChanged?.();
          },
          "destructive",
          {
            redo: async () => {
              await deleteHistoryRow(db, entry.id);
              if (touchedAfter) await setTouchedOne(db, id, touchedAfter);
              else await touchTracks(db, [id]);
              d.reload();
              d.onStatusChanged?.();
            },
          },
        );
      }
      return true;
    },
  };
}

export type CardEdits = ReturnType<typeof cardEdits>;
