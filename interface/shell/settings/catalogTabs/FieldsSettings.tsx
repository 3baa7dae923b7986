// The Fields tab: the text fields a track carries, renamed, switched and added here;
// deleting a custom field takes its text off every track, with no undo.

import { useState } from "react";
import { builtinTrackFields, columnKeyOfField, loadTrackFields, newTrackField, orderByLayout, saveTrackFields, type TrackField } from "../../../catalogue/fields";
import { deleteListValues } from "../../../catalogue/store";
import { translate } from "../../texts";
import { AddField } from "../InlineFields";
import type { SettingsTabContext } from "../settingsTabs";
import { EntryRow, failureText, shownName } from "./shared";

const DESCRIPTIONS: Record<string, string> = {
  description: "The text that goes with the track when you upload it. Copy it from the track card in one click.",
  tags: "Every word on the track: the ones you pick in genre, mood and the other lists, plus any you type. Copy them all as one line.",
  notes: "Anything you want to remember about the track. For you, not for upload forms.",
};

type Props = Pick<SettingsTabContext, "db" | "onChanged" | "onFlash" | "askConfirm">;

export function FieldsSettings({ db, onChanged, onFlash, askConfirm }: Props) {
  const [fields, setFields] = useState<TrackField[]>(loadTrackFields);

  const save = (next: TrackField[]) => {
    saveTrackFields(next);
    setFields(next);
    onChanged();
  };

  const remove = async (field: TrackField, name: string) => {
    const yes = await askConfirm({
      title: translate("Delete field"),
      message: translate("Delete “{name}”? Its text is removed from every track.", { name }),
      confirmLabel: translate("Delete"),
      danger: true,
    });
    if (!yes) return;
    try {
      await deleteListValues(db, field.id);
    } catch (e) {
      onFlash(failureText("delete that field", e));
      return;
    }
    save(fields.filter((f) => f.id !== field.id));
  };

  return (
    <div className="catalog-tab">
      <p className="settings-hint">
        {translate(
          "Fields are what you type on a track. Description, Tags and Notes come with the app. Add your own for anything else you keep track of — a client, a brief, a reference. Turn one off to hide it everywhere. The order they appear in is set in Columns, above the catalog, together with the lists and platforms.",
        )}
      </p>
      <ul className="catalog-tab-rows">
        {orderByLayout(fields, columnKeyOfField).map((f) => {
          const name = shownName(f, builtinTrackFields, f.id);
          const description = f.builtin ? DESCRIPTIONS[f.id] : undefined;
          return (
            <EntryRow
              key={f.id}
              name={name}
              enabled={f.enabled}
              custom={!f.builtin}
              description={description && translate(description)}
              deleteTitle={translate("Delete field")}
              onRename={async (text) => {
                save(fields.map((x) => (x.id === f.id ? { ...x, name: text } : x)));
                return true;
              }}
              onEnable={(on) => save(fields.map((x) => (x.id === f.id ? { ...x, enabled: on } : x)))}
              onDelete={f.builtin ? undefined : () => void remove(f, name)}
            />
          );
        })}
      </ul>
      <AddField
        className="catalog-tab-add"
        button={translate("New field")}
        placeholder={translate("Field name…")}
        label={translate("New field name")}
        onAdd={(text) => save([...fields, newTrackField(text, fields)])}
      />
    </div>
  );
}
