// The program version seen at this start against the one seen at the last: it settles
// whether hints are on for a first start and answers the "Updated to" notice when the
// version changed.

import { readStored as read, writeStored as write } from "../../lib/storedValues";
import { translate } from "../texts";
import { settleHintsDefault } from "../hints";

// Where storage refuses the write, the notice shows again next time.
export function settleVersion(version: string): string | null {
  const previous = read("kt.lastVersion");
  write("kt.lastVersion", version);
  settleHintsDefault(previous);
  if (previous !== null && previous !== version) {
    return translate("Updated to {version}. What’s new — Settings → About", { version });
  }
  return null;
}
