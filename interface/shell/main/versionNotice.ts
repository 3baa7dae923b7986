// The program version seen at this start against the one seen at the last: it settles
// whether hints are on for a first start and answers the "Updated to" notice when the
// version changed.

import { readStored as read, writeStored as write } from "../../lib/storedValues";
import { translate } from "../texts";

// Where storage refuses the write, the notice shows again next time.
export function settleVersion(version: string): string | null {
  const previous = read("kt.lastVersion");
  write("kt.lastVersion", version);
  // Hints start on for a new user, off for one updating from an older version.
  if (read("kt.hints") === null) write("kt.hints", previous === null ? "1" : "0");
  if (previous !== null && previous !== version) {
    return translate("Updated to {version}. What’s new — Settings → About", { version });
  }
  return null;
}
