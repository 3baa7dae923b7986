// The notice for a failed paste, by the code the paste failed with.

import { translate } from "../../shell/texts";

export function fillErrorText(code: string, app: string | null | undefined): string {
  if (code === "no-target") return translate("Click the field you want to fill in your browser first, then click a value here.");
  if (code === "no-focus") {
    return translate("Couldn't switch back to {app}. Click its field again, then the value.", { app: app ? app : translate("that app") });
  }
  return translate("Couldn't paste that. Try again, or copy it with the icon.");
}
