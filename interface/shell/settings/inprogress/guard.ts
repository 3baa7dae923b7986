// The tab's one rule for writes: a failed write reloads the editor (so the rows show what is
// stored), is logged and is shown in the settings window. Undo and redo reload and re-raise,
// so the undo machinery reports the failure.

import { errorText } from "../../../catalogue/changes";
import { translate } from "../../texts";

export interface Guard {
  write(run: () => Promise<unknown>): Promise<boolean>;
  undoWrite<T>(run: () => Promise<T>): Promise<T>;
}

export function makeGuard(reload: () => Promise<unknown>, onFlash: (text: string) => void): Guard {
  return {
    async write(run) {
      try {
        await run();
        return true;
      } catch (e) {
        await reload().catch(() => undefined);
        console.error("in progress settings: write failed —", e);
        onFlash(translate("Couldn’t save — {error}", { error: errorText(e) }));
        return false;
      }
    },
    async undoWrite(run) {
      try {
        return await run();
      } catch (e) {
        await reload().catch(() => undefined);
        throw e;
      }
    },
  };
}

// Loads that only keep the newest answer.
export function newestOnly() {
  let n = 0;
  return async <T,>(load: () => Promise<T>, apply: (value: T) => void): Promise<void> => {
    const me = ++n;
    const value = await load();
    if (me === n) apply(value);
  };
}
