// The settings window's In progress tab: stages, the untouched mark and to-do templates.
// Importing this folder registers the tab.
import "./inprogress.css";
import { createElement } from "react";
import { registerSettingsTab } from "../settingsTabs";
import { InProgressTab } from "./InProgressTab";
export { InProgressTab, UntouchedSetting } from "./InProgressTab";
export { StageSettings, NameBox, neighbourOf, type EditorProps } from "./StageSettings";
export { TemplateSettings } from "./TemplateSettings";
export { ColourPanel, placeColourPanel } from "./ColourPanel";

registerSettingsTab("inprogress", (c) =>
  createElement(InProgressTab, { db: c.db, dataVersion: c.dataVersion, onChanged: c.onChanged, onScheduleUndo: c.onScheduleUndo, onFlash: c.onFlash }),
);
