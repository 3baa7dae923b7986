// The Backups tab joins the settings window.

import { registerSettingsTab } from "../../shell/settings";
import { BackupsSettings } from "./BackupsSettings";

// The Import & export tab arrives with its own feature; until then the explainer's switch to
// it isn't offered (`onGoExchange` stays unset).
registerSettingsTab("backups", (c) => <BackupsSettings db={c.db} onToast={c.onFlash} />);
