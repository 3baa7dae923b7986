// The main window's folder entries: the folder command (also the sidebar's add-from-folder
// entry and the empty catalogue's door) and a folder dropped alone on the window open the
// found dialog on that folder. After it applied, the window shows the catalogue and offers
// to keep watching a folder that lies in no music folder.

import { useEffect, useRef, useState } from "react";
import { pickFolder } from "../../services/backups";
import { dropOnFilesZone } from "../../files/filespanel";
import { FoundDialog } from "../../files/found";
import { pathsExist } from "../../files/disk";
import { isOutsidePlaces } from "../../files/paths";
import { addPlace, loadPlaces } from "../../files/storage";
import { invoke, listen, type Database } from "../host";
import { translate } from "../texts";
import { setCommandEntries } from "../commands";
import { ALL } from "./catalogData";
import { askConfirm, confirmOpen } from "./confirm";
import type { MainState, MainStore } from "./mainStore";
import { UNFILED } from "../../catalogue/lists";

let opener: ((path: string | null) => void) | null = null;

setCommandEntries({ scanFolder: () => opener?.(null) });

// Folders the user answered "Not now" for, until the program ends.
const declined = new Set<string>();

// A path is a folder when "path/." exists as well: only a folder has itself inside.
export async function isFolder(path: string): Promise<boolean> {
  const sep = path.includes("\\") && !path.includes("/") ? "\\" : "/";
  const [whole, inside] = await pathsExist([path, `${path.replace(/[\\/]+$/, "")}${sep}.`]).catch(() => [false, false]);
  return whole === true && inside === true;
}

interface VolumeAnswer {
  uuid: string | null;
  name?: string;
  root: string;
}

export async function offerKeepWatching(db: Database, folder: string, toast: (t: string) => void): Promise<void> {
  const places = await loadPlaces(db).catch(() => null);
  if (places === null || !isOutsidePlaces(folder, places, declined)) return;
  const yes = await askConfirm({
    title: translate("Keep watching this folder?"),
    message: translate("tunewell then shows new renders from it. It also tells you when its drive is not connected."),
    confirmLabel: translate("Keep watching"),
    cancelLabel: translate("Not now"),
    danger: false,
  });
  if (!yes) {
    declined.add(folder);
    return;
  }
  try {
    const volume = await invoke<VolumeAnswer | null>("volume_of", { path: folder });
    await addPlace(db, { path: folder, volumeUuid: volume?.uuid ?? null, volumeName: volume?.name ?? null, volumeRoot: volume?.root ?? null });
  } catch {
    toast(translate("Couldn’t add that folder. Check the drive is connected, then try again in Settings → Files."));
  }
}

// The list new tracks go to: the one shown, else the first list.
function shownListId(state: MainState): string | null {
  const active = state.activeList;
  if (active !== ALL && active !== UNFILED && state.lists.some((l) => l.id === active)) return active;
  return state.lists.find((l) => !l.archived)?.id ?? null;
}

export function useFoundDialog(store: MainStore, state: MainState) {
  const [request, setRequest] = useState<{ id: number; path: string; listId: string | null } | null>(null);
  const openNow = useRef(false);
  openNow.current = request !== null;

  useEffect(() => {
    let n = 0;
    const show = (path: string) => setRequest({ id: ++n, path, listId: shownListId(store.getState()) });
    opener = (given) => {
      if (given) return show(given);
      pickFolder(translate("Choose the folder your tracks live in")).then(
        (path) => path && show(path),
        () => store.toast(translate("Couldn’t open the folder window. Try again.")),
      );
    };
    const stop = listen<{ paths?: string[]; position?: { x: number; y: number } }>("drag-drop", (e) => {
      const paths = e.payload?.paths ?? [];
      if (paths.length === 0 || openNow.current || confirmOpen() || !store.getState().db) return;
      // A drop on a track card's Files zone belongs to that card.
      if (dropOnFilesZone(e.payload?.position)) return;
      void (async () => {
        if (paths.length === 1 && (await isFolder(paths[0]))) show(paths[0]);
        else store.toast(translate("Drop a file on a track’s card. A folder dropped here shows what tunewell finds in it."));
      })();
    });
    return () => {
      opener = null;
      stop();
    };
  }, [store]);

  if (!request || !state.db) return null;
  const db = state.db;
  const folder = request.path;
  return (
    <FoundDialog
      key={request.id}
      db={db}
      scope="folder"
      path={folder}
      lists={state.lists}
      defaultListId={request.listId}
      onClose={() => setRequest(null)}
      onChanged={store.onFilesChanged}
      onScheduleUndo={store.onScheduleUndo}
      onFlash={store.toast}
      onDone={({ newIds, linked }) => {
        if (newIds.length > 0 || linked > 0) store.setView("lib");
        void offerKeepWatching(db, folder, store.toast);
      }}
    />
  );
}
