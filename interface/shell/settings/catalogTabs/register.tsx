import { registerSettingsTab } from "../settingsTabs";
import { ChecksSettings } from "./ChecksSettings";
import { FieldsSettings } from "./FieldsSettings";
import { VocabularySettings } from "./VocabularySettings";

export function registerCatalogTabs(): void {
  registerSettingsTab("vocab", (c) => (
    <VocabularySettings db={c.db} onChanged={c.onChanged} onFlash={c.onFlash} askConfirm={c.askConfirm} dataVersion={c.dataVersion} />
  ));
  registerSettingsTab("fields", (c) => <FieldsSettings db={c.db} onChanged={c.onChanged} onFlash={c.onFlash} askConfirm={c.askConfirm} />);
  registerSettingsTab("checks", (c) => (
    <ChecksSettings db={c.db} onChanged={c.onChanged} onFlash={c.onFlash} askConfirm={c.askConfirm} onScheduleUndo={c.onScheduleUndo} />
  ));
}
