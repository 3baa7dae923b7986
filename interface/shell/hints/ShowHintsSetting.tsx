// "Show hints" in the Appearance tab.

import { useEffect, useState } from "react";
import { SettingRow, SettingSwitch, setAppearanceExtras } from "../settings";
import { translate } from "../texts";
import { HINTS_EVENT, hintsOn, setHints } from "./hintSettings";

export function ShowHintsSetting() {
  const [on, setOn] = useState(hintsOn);
  useEffect(() => {
    const reread = () => setOn(hintsOn());
    window.addEventListener(HINTS_EVENT, reread);
    return () => window.removeEventListener(HINTS_EVENT, reread);
  }, []);
  return (
    <SettingRow label={translate("Show hints")} description={translate("A short tour of the window, and the pictures at the start of the import.")}>
      <SettingSwitch on={on} label={translate("Show hints")} onChange={(next) => setHints(next)} />
    </SettingRow>
  );
}

setAppearanceExtras(() => <ShowHintsSetting />);
