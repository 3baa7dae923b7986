// The main window's side of the side window: opening, switching and closing it, sending it
// a snapshot after every relevant change, and carrying out its requests. Only the main
// window writes the catalogue.

import { useCallback, useEffect, useRef } from "react";
import { setFocusList } from "../../side/focus";
import { closeSideWindow, openSideWindow, sideWindowExists, SIDE_LABEL, packSideData, type SideMode, type SideStatusChange } from "../../side/window";
import { catalogTracks } from "./catalogData";
import { listen } from "../host";
import { errorText, type MainState, type MainStore } from "./mainStore";
import { unbuiltSeams } from "./seams";
import { translate } from "../texts";
import { emitTo, showWindow } from "../frame";

const SHOW_DELAY_MS = 900;


export function useSideWindowLink(store: MainStore, state: MainState) {
  const showTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => {
    let live = true;
    sideWindowExists().then(
      (exists) => live && exists && store.setSideMode("focus"),
      () => {},
    );
    const stops = [
      listen<{ label?: string }>("window-destroyed", ({ payload }) => {
        if (payload?.label === SIDE_LABEL) store.setSideMode(null);
      }),
      listen("side:hello", () => {
        store.sideHello();
        showWindow(SIDE_LABEL).catch(() => {});
      }),
      listen<SideStatusChange>("side:set", ({ payload }) => void store.setStatusFromSide(payload)),
      listen("side:edit-you", () => unbuiltSeams.openSettingsWindow("you")),
    ];
    return () => {
      live = false;
      stops.forEach((stop) => stop());
      if (showTimer.current !== null) clearTimeout(showTimer.current);
    };
  }, [store]);

  const { sideMode, tracks, lists, listPlatformMap, platforms, releases, releaseLinks, selectedTrackId, hello, focusRequest } =
    state;
  useEffect(() => {
    if (!sideMode) return;
    const payload = packSideData({
      mode: sideMode,
      tracks: catalogTracks(tracks),
      lists,
      listPlatformMap,
      platforms,
      releases,
      releaseLinks,
      selectedTrackId,
      focusRequest,
    });
    emitTo(SIDE_LABEL, "side:data", payload).catch(() => {});
  }, [sideMode, tracks, lists, listPlatformMap, platforms, releases, releaseLinks, selectedTrackId, hello, focusRequest]);

  const switchSideWindow = useCallback(
    async (mode: SideMode) => {
      if (store.getState().sideMode === mode) {
        store.setSideMode(null);
        await closeSideWindow().catch(() => {});
        return;
      }
      try {
        await openSideWindow(mode);
        store.setSideMode(mode);
        if (showTimer.current !== null) clearTimeout(showTimer.current);
        showTimer.current = setTimeout(() => showWindow(SIDE_LABEL).catch(() => {}), SHOW_DELAY_MS);
      } catch (e) {
        store.toast(translate("Couldn’t open that window — {error}", { error: errorText(e) }));
        store.setSideMode(null);
      }
    },
    [store],
  );

  const focusOnList = useCallback(
    (listId: string) => {
      setFocusList(listId);
      store.setFocusRequest({ listId, n: Date.now() });
      if (store.getState().sideMode !== "focus") void switchSideWindow("focus");
    },
    [store, switchSideWindow],
  );

  return { switchSideWindow, focusOnList };
}
