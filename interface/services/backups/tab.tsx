// The Backups tab joins the settings window.

import { registerSettingsTab, tabContent } from "../../shell/settings";
import { BackupsSettings } from "./BackupsSettings";

// The explainer's switch to Import & export is offered once that tab is there.
registerSettingsTab("backups", (c) => (
  <BackupsSettings db={c.db} onToast={c.onFlash} onGoExchange={tabContent("exchange") ? () => c.goTab("exchange") : undefined} />
));
