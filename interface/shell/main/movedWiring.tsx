// The main window's side of moved folders: the bar above the track list while the files
// check has left tracks moved (until "Later", for as long as the interface stays loaded), the
// folder question, the dialog, and the track card's way into it.

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { setCardFindMoved } from "../../files/filespanel";
import { countMovedTracks, MovedFoldersBar, MovedFoldersDialog, useMovedFolderSearch, type MovedSource } from "../../files/moved";
import { pickFolder } from "../../services/backups";
import { translate } from "../texts";
import type { MainState, MainStore } from "./mainStore";

// "Later" holds until the interface is loaded again.
let laterPressed = false;

export function resetMovedFoldersForTests(): void {
  laterPressed = false;
}

export function useMovedFolders(store: MainStore, state: MainState) {
  const db = state.opened ? state.db : null;
  const moved = useMemo(() => countMovedTracks(state.tracks), [state.tracks]);
  const [later, setLater] = useState(laterPressed);
  const [shown, setShown] = useState<{ id: number; source: MovedSource } | null>(null);
  const serial = useRef(0);
  const { search, start } = useMovedFolderSearch(db, moved);

  const show = useCallback((source: MovedSource) => setShown({ id: ++serial.current, source }), []);
  const askFolder = useCallback(() => {
    pickFolder(translate("Where are the moved folders?")).then(
      (path) => path && show({ kind: "folder", path }),
      () => store.toast(translate("Could not open that folder.")),
    );
  }, [show, store]);

  // The card's "Find" on a track: the chosen folder, with that track treated as moved.
  useEffect(() => {
    if (!db) return;
    setCardFindMoved((folder, trackId) => {
      show({ kind: "folder", path: folder, also: [trackId] });
      return true;
    });
    return () => setCardFindMoved(null);
  }, [db, show]);

  const bar =
    db && moved > 0 && !later && state.view === "lib" ? (
      <MovedFoldersBar
        lost={moved}
        search={search}
        onFind={start}
        onReview={(read) => show({ kind: "read", ...read })}
        onFindFiles={askFolder}
        onLater={() => {
          laterPressed = true;
          setLater(true);
        }}
      />
    ) : null;

  const dialog =
    shown && db ? (
      <MovedFoldersDialog
        key={shown.id}
        db={db}
        source={shown.source}
        onClose={() => setShown(null)}
        onChanged={store.onFilesChanged}
        onScheduleUndo={store.onScheduleUndo}
        onFlash={store.toast}
        onFindFiles={askFolder}
      />
    ) : null;

  return { bar, dialog };
}
