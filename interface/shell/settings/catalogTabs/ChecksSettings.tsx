// The Checks tab: the done-or-not boxes of every track. Deleting a check takes its marks
// off the tracks; its undo marks the same tracks again and brings the check back.

import { useState } from "react";
import { columnKeyOfCheck, loadChecks, newCheck, orderByLayout, saveChecks, type TrackCheck } from "../../../catalogue/fields";
import { deleteListValues, setCheck, tracksWithValue } from "../../../catalogue/store";
import { translate, translatePlural } from "../../texts";
import { AddField } from "../InlineFields";
import type { SettingsTabContext } from "../settingsTabs";
import { EntryRow, failureText } from "./shared";

type Props = Pick<SettingsTabContext, "db" | "onChanged" | "onFlash" | "askConfirm" | "onScheduleUndo">;

export function ChecksSettings({ db, onChanged, onFlash, askConfirm, onScheduleUndo }: Props) {
  const [checks, setChecks] = useState<TrackCheck[]>(loadChecks);

  const save = (next: TrackCheck[]) => {
    saveChecks(next);
    setChecks(next);
    onChanged();
  };

  const remove = async (check: TrackCheck) => {
    let marked: string[];
    try {
      marked = await tracksWithValue(db, check.id);
    } catch (e) {
      onFlash(failureText("read that check", e));
      return;
    }
    const n = marked.length;
    const yes = await askConfirm({
      title: translate("Delete check"),
      message:
        n > 0
          ? translate("Delete “{name}”? It is marked done on {n} {tracks}, and those marks go with it.", { name: check.name, n, tracks: translatePlural(n, "track", "tracks") })
          : translate("Delete “{name}”? No track has it marked yet.", { name: check.name }),
      confirmLabel: translate("Delete"),
      danger: true,
    });
    if (!yes) return;
    const before = loadChecks();
    try {
      await deleteListValues(db, check.id);
    } catch (e) {
      onFlash(failureText("delete that check", e));
      return;
    }
    const after = before.filter((c) => c.id !== check.id);
    save(after);
    onScheduleUndo(
      translate("Deleted “{name}”.", { name: check.name }),
      async () => {
        if (marked.length > 0) await setCheck(db, marked, check.id, true);
        saveChecks(before);
        setChecks(before);
        onChanged();
      },
      n > 0 ? "destructive" : "routine",
      {
        redo: async () => {
          await deleteListValues(db, check.id);
          saveChecks(after);
          setChecks(after);
          onChanged();
        },
      },
    );
  };

  return (
    <div className="catalog-tab">
      <p className="settings-hint">
        {translate(
          "Checks are for things that are either done or not — mastered, stems exported, sent to the client. Each one becomes a box on every track and a column in the catalog. The order they appear in is set in Columns, above the catalog.",
        )}
      </p>
      <ul className="catalog-tab-rows">
        {orderByLayout(checks, columnKeyOfCheck).map((c) => (
          <EntryRow
            key={c.id}
            name={c.name}
            enabled={c.enabled}
            deleteTitle={translate("Delete check")}
            onRename={async (text) => {
              save(checks.map((x) => (x.id === c.id ? { ...x, name: text } : x)));
              return true;
            }}
            onEnable={(on) => save(checks.map((x) => (x.id === c.id ? { ...x, enabled: on } : x)))}
            onDelete={() => void remove(c)}
          />
        ))}
      </ul>
      <AddField
        className="catalog-tab-add"
        button={translate("New check")}
        placeholder={translate("Check name…")}
        label={translate("New check name")}
        onAdd={(text) => save([...checks, newCheck(text, checks)])}
      />
    </div>
  );
}
