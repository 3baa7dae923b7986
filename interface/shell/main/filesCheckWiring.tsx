// The main window's side of the files check: the automatic checks run while a catalogue is
// open; a change reloads, tells the player and (with a summary) pushes a routine undo entry;
// the one-time re-read of linked tracks shows its line above the track list.

import { useCallback, useEffect, useMemo, useState } from "react";
import { player } from "../../files/player";
import { startFilesCheck, type RereadNotice } from "../../files/filescheck";
import { translate } from "../texts";
import type { MainState, MainStore } from "./mainStore";

const withoutFullStop = (text: string) => text.replace(/\.\s*$/, "");

function tellPlayer(touched: readonly string[]): void {
  if (touched.length === 0) void player.recheck().catch(() => undefined);
  else for (const id of touched) void player.filesChanged(id).catch(() => undefined);
}

export function useFilesCheck(store: MainStore, state: MainState) {
  const db = state.db;
  const opened = state.opened;
  const [notice, setNotice] = useState<RereadNotice | null>(null);
  const [showing, setShowing] = useState(false);

  const reload = useCallback(() => store.reloadCatalog().catch((e) => console.warn("reload failed:", e)), [store]);

  useEffect(() => {
    if (!db || !opened) return;
    return startFilesCheck({
      db,
      onChanged: (summary, touched, undo, redo) => {
        void reload().then(() => tellPlayer(touched));
        if (summary === null) return;
        store.onScheduleUndo(
          withoutFullStop(summary),
          async () => {
            await undo();
            await reload();
          },
          "routine",
          {
            redo: async () => {
              await redo();
              await reload();
            },
          },
        );
      },
      onReread: (n) => {
        void reload().then(() => tellPlayer([]));
        setShowing(false);
        setNotice(n);
      },
    });
  }, [db, opened, store, reload]);

  const rereadIds = useMemo(() => (notice && showing ? new Set(notice.trackIds) : null), [notice, showing]);

  const undoReread = useCallback(async () => {
    if (!notice) return;
    setNotice(null);
    setShowing(false);
    try {
      await notice.undo();
      await reload();
      store.toast(translate("The tracks are as they were."));
    } catch {
      store.toast(translate("Couldn’t put the tracks back. Try again."));
    }
  }, [notice, reload, store]);

  const bar =
    notice && state.view === "lib" ? (
      <div className="launch-bar reread-bar" role="status">
        {notice.line}
        <button type="button" className="launch-bar-why" onClick={() => setShowing((s) => !s)}>
          {showing ? translate("Show all tracks") : translate("Show them")}
        </button>
        <button type="button" className="launch-bar-why" onClick={() => void undoReread()}>
          {translate("Undo")}
        </button>
        <button
          type="button"
          className="launch-bar-why"
          onClick={() => {
            setNotice(null);
            setShowing(false);
          }}
        >
          {translate("OK")}
        </button>
      </div>
    ) : null;

  return { bar, rereadIds };
}
