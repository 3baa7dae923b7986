// The tabs that belong to the shell itself. Importing the settings entry registers them.

import { ShortcutsSettings } from "../shortcuts";
import { AboutTab } from "./about/AboutTab";
import { AppearanceTab } from "./AppearanceTab";
import { PlatformsSettings } from "./PlatformsSettings";
import "./PlatformsSettings.css";
import { registerSettingsTab } from "./settingsTabs";
import { YourDetailsTab } from "./YourDetailsTab";

export function registerShellTabs(): void {
  registerSettingsTab("you", () => <YourDetailsTab />);
  registerSettingsTab("appearance", () => <AppearanceTab />);
  registerSettingsTab("platforms", (c) => (
    <PlatformsSettings db={c.db} onChanged={c.onChanged} onFlash={c.onFlash} onScheduleUndo={c.onScheduleUndo} askConfirm={c.askConfirm} dataVersion={c.dataVersion} />
  ));
  registerSettingsTab("shortcuts", (c) => <ShortcutsSettings askConfirm={c.askConfirm} />);
  registerSettingsTab("about", (c) => <AboutTab version={c.version} db={c.db} onFlash={c.onFlash} />);
}

registerShellTabs();
