// The program version seen at this start against the one seen at the last: it settles
// whether hints are on for a first start and answers the "Updated to" notice when the
// version changed.

import { translate } from "../texts";
import { settleHintsDefault } from "../hints";

const LAST_VERSION = "kt.lastVersion";

// Storage that can't be read decides nothing (no hints default, no notice); storage that
// can't be written leaves the hints default for a start that can store the version.
export function settleVersion(version: string): string | null {
  let previous: string | null;
  try {
    previous = localStorage.getItem(LAST_VERSION);
  } catch {
    return null;
  }
  let stored = true;
  try {
    localStorage.setItem(LAST_VERSION, version);
  } catch {
    stored = false;
  }
  if (stored) settleHintsDefault(previous);
  if (previous !== null && previous !== version) {
    return translate("Updated to {version}. What’s new — Settings → About", { version });
  }
  return null;
}
