// The settings window's In progress tab: the stages of the board, the untouched mark's
// delay and the to-do templates. Changes apply at once; there is no Save button.

import { useState } from "react";
import { readUntouchedSetting, writeUntouchedSetting, type UntouchedSetting } from "../../../catalogue/board";
import { translate } from "../../texts";
import { StageSettings, type EditorProps } from "./StageSettings";
import { TemplateSettings } from "./TemplateSettings";

const CHOICES: { value: UntouchedSetting; label: string }[] = [
  { value: 1, label: "1 week" },
  { value: 2, label: "2 weeks" },
  { value: 4, label: "4 weeks" },
  { value: "off", label: "Off" },
];

export function UntouchedSetting() {
  const [setting, setSetting] = useState(readUntouchedSetting);
  return (
    <section className="ip-block ip-untouched" role="group" aria-labelledby="ip-untouched-head">
      <h3 id="ip-untouched-head">{translate("Untouched")}</h3>
      <div className="setting-row">
        <div className="setting-text">
          <div className="setting-label">{translate("Mark as untouched after")}</div>
          <div className="setting-desc">{translate("A track you have not edited for this long shows the weeks on its card.")}</div>
        </div>
        <div className="setting-control ip-choices" role="group" aria-label={translate("Mark as untouched after")}>
          {CHOICES.map((c) => (
            <button
              key={String(c.value)}
              type="button"
              aria-pressed={setting === c.value}
              onClick={() => {
                writeUntouchedSetting(c.value);
                setSetting(c.value);
                window.dispatchEvent(new Event("kt-untouched"));
              }}
            >
              {translate(c.label)}
            </button>
          ))}
        </div>
      </div>
    </section>
  );
}

export function InProgressTab(props: EditorProps) {
  return (
    <div className="ip-tab">
      <p className="settings-hint">{translate("The stages a track goes through on the In progress board, and the to-do lists you reuse. Changes apply at once.")}</p>
      <StageSettings {...props} />
      <UntouchedSetting />
      <TemplateSettings {...props} />
    </div>
  );
}
